#include "Runtime/Mono/Liveness/ManagedHeapLiveness.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <mono/metadata/profiler.h>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/CollectorSettings.h"

// Exported by the runtime library but left out of its installed headers. Unlike
// mono_field_static_get_value it never runs a class constructor, which would run managed code in
// the middle of the pass.
extern "C" void* mono_vtable_get_static_field_data(MonoVTable* vtable);

namespace
{
enum : uint32_t
{
    kFieldAttributeStatic = 0x10,
    kFieldAttributeLiteral = 0x40,
    kTypeAttributeInterface = 0x20,
    kTypeAttributeAbstract = 0x80
};

enum : int
{
    kElementString = 0x0e,
    kElementValueType = 0x11,
    kElementClass = 0x12,
    kElementVar = 0x13,
    kElementArray = 0x14,
    kElementGenericInst = 0x15,
    kElementTypedByRef = 0x16,
    kElementObject = 0x1c,
    kElementSzArray = 0x1d,
    kElementMVar = 0x1e
};

// Field offsets count the object header, also for the fields of a value type laid out without one.
constexpr size_t kObjectHeaderSize = sizeof(MonoObject);

struct LivenessClassInfo
{
    bool hasReferences;
    bool isArray;
    // Arrays only.
    MonoClass* elementClass;
    bool elementIsValueType;
    int32_t elementSize;
    int filterResult;
};

std::unordered_set<MonoClass*>& MarkedClasses()
{
    static std::unordered_set<MonoClass*> classes;
    return classes;
}

void* gEmbeddingHook = nullptr;

bool IsValueTypeClassOfType(MonoType* type)
{
    MonoClass* klass = mono_class_from_mono_type(type);
    return klass != nullptr && mono_class_is_valuetype(klass);
}

// The reference-holding field test: value types (other than enumerations) are walked, reference
// types followed, strings and constants never.
bool FieldMayHoldReferences(MonoClassField* field)
{
    MonoType* type = mono_field_get_type(field);
    const int elementType = mono_type_get_type(type);
    if (!mono_type_is_byref(type))
    {
        if (elementType == kElementTypedByRef)
            return true;
        if (elementType == kElementValueType || (elementType == kElementGenericInst && IsValueTypeClassOfType(type)))
        {
            MonoClass* klass = mono_class_from_mono_type(type);
            if (klass != nullptr && !mono_class_is_enum(klass))
                return true;
        }
    }
    if (mono_field_get_flags(field) & kFieldAttributeLiteral)
        return false;
    switch (elementType)
    {
    case kElementString:
        return false;
    case kElementClass:
    case kElementArray:
    case kElementObject:
    case kElementSzArray:
        return true;
    case kElementGenericInst:
        return !IsValueTypeClassOfType(type);
    default:
        return false;
    }
}

bool IsWalkedValueTypeField(MonoClassField* field, MonoClass*& fieldClass)
{
    MonoType* type = mono_field_get_type(field);
    if (mono_type_is_byref(type))
        return false;
    const int elementType = mono_type_get_type(type);
    if (elementType != kElementValueType && elementType != kElementGenericInst)
        return false;
    fieldClass = mono_class_from_mono_type(type);
    return fieldClass != nullptr && mono_class_is_valuetype(fieldClass) && !mono_class_is_enum(fieldClass);
}

bool InstanceFieldsMayHoldReferences(MonoClass* klass)
{
    for (MonoClass* c = klass; c != nullptr; c = mono_class_get_parent(c))
    {
        void* iterator = nullptr;
        while (MonoClassField* field = mono_class_get_fields(c, &iterator))
            if ((mono_field_get_flags(field) & kFieldAttributeStatic) == 0 && FieldMayHoldReferences(field))
                return true;
    }
    return false;
}

// The classes with a vtable, per domain, in the order the runtime made them. Vtables are made on
// any thread that first uses a class.
struct LoadedClassRecord
{
    std::mutex mutex;
    std::unordered_map<MonoDomain*, std::vector<MonoClass*>> classes;
    bool started = false;
};

LoadedClassRecord& LoadedClasses()
{
    static LoadedClassRecord record;
    return record;
}

void OnVTableLoaded(MonoProfiler*, MonoVTable* vtable)
{
    LoadedClassRecord& record = LoadedClasses();
    std::lock_guard<std::mutex> lock(record.mutex);
    record.classes[mono_vtable_domain(vtable)].push_back(mono_vtable_class(vtable));
}

void OnDomainUnloading(MonoProfiler*, MonoDomain* domain)
{
    LoadedClassRecord& record = LoadedClasses();
    std::lock_guard<std::mutex> lock(record.mutex);
    record.classes.erase(domain);
}

std::vector<MonoClass*> ClassesWithVTables(MonoDomain* domain)
{
    LoadedClassRecord& record = LoadedClasses();
    std::lock_guard<std::mutex> lock(record.mutex);
    auto found = record.classes.find(domain);
    return found != record.classes.end() ? found->second : std::vector<MonoClass*>();
}
}

struct LivenessPass
{
    size_t reportStart;
    std::vector<MonoObject*> visited;
    MonoClass* filter;
    std::vector<MonoObject*> processStack;
    void* userData;
    LivenessCallback callback;

    std::unordered_set<MonoObject*> visitedSet;
    std::unordered_map<MonoClass*, LivenessClassInfo> classes;
};

namespace
{
int FilterResultForClass(LivenessPass& pass, MonoClass* klass)
{
    if (MarkedClasses().count(klass) != 0)
        return kLivenessMarkedClass;
    if (pass.filter == nullptr || klass == pass.filter || mono_class_is_subclass_of(klass, pass.filter, false))
        return kLivenessMatch;
    return kLivenessNoMatch;
}

const LivenessClassInfo& ClassInfoOf(LivenessPass& pass, MonoClass* klass)
{
    auto found = pass.classes.find(klass);
    if (found != pass.classes.end())
        return found->second;

    LivenessClassInfo info{};
    info.filterResult = FilterResultForClass(pass, klass);
    info.isArray = mono_class_get_rank(klass) > 0;
    if (info.isArray)
    {
        info.elementClass = mono_class_get_element_class(klass);
        info.elementIsValueType = mono_class_is_valuetype(info.elementClass);
        info.elementSize = mono_array_element_size(klass);
        info.hasReferences = info.elementIsValueType ? InstanceFieldsMayHoldReferences(info.elementClass) : true;
    }
    else
        info.hasReferences = InstanceFieldsMayHoldReferences(klass);
    return pass.classes.emplace(klass, info).first->second;
}

void AddObject(MonoObject* object, LivenessPass& pass)
{
    if (object == nullptr || pass.visitedSet.count(object) != 0)
        return;
    const LivenessClassInfo& info = ClassInfoOf(pass, mono_object_get_class(object));
    if (!info.hasReferences && info.filterResult == kLivenessNoMatch)
        return;
    pass.visited.push_back(object);
    pass.visitedSet.insert(object);
    if (info.hasReferences)
        pass.processStack.push_back(object);
}

void WalkFields(uint8_t* address, bool isValueType, MonoClass* klass, LivenessPass& pass)
{
    uint8_t* base = isValueType ? address - kObjectHeaderSize : address;
    for (MonoClass* c = klass; c != nullptr; c = mono_class_get_parent(c))
    {
        void* iterator = nullptr;
        while (MonoClassField* field = mono_class_get_fields(c, &iterator))
        {
            if ((mono_field_get_flags(field) & kFieldAttributeStatic) != 0 || !FieldMayHoldReferences(field))
                continue;
            const int offset = mono_field_get_offset(field);
            MonoClass* fieldClass = nullptr;
            if (IsWalkedValueTypeField(field, fieldClass))
                WalkFields(base + offset, true, fieldClass, pass);
            else
            {
                MonoObject* value;
                std::memcpy(&value, base + offset, sizeof(value));
                AddObject(value, pass);
            }
        }
    }
}

void Process(LivenessPass& pass);

void ProcessArray(MonoArray* array, const LivenessClassInfo& info, LivenessPass& pass)
{
    if (!info.hasReferences)
        return;
    MonoClass* elementClass = info.elementClass;
    const int32_t elementSize = info.elementSize;
    const bool valueElements = info.elementIsValueType;
    const uintptr_t length = mono_array_length(array);
    for (uintptr_t i = 0; i < length; ++i)
    {
        uint8_t* element = reinterpret_cast<uint8_t*>(mono_array_addr_with_size(array, elementSize, i));
        if (valueElements)
            WalkFields(element, true, elementClass, pass);
        else
        {
            MonoObject* value;
            std::memcpy(&value, element, sizeof(value));
            AddObject(value, pass);
        }
        // Large arrays would otherwise fill the stack with everything they hold before any of it
        // is scanned.
        if ((i + 1) % kLivenessBatchSize == 0)
            Process(pass);
    }
}

void Process(LivenessPass& pass)
{
    while (!pass.processStack.empty())
    {
        MonoObject* object = pass.processStack.back();
        pass.processStack.pop_back();
        const LivenessClassInfo& info = ClassInfoOf(pass, mono_object_get_class(object));
        if (info.isArray)
            ProcessArray(reinterpret_cast<MonoArray*>(object), info, pass);
        else
            WalkFields(reinterpret_cast<uint8_t*>(object), false, mono_object_get_class(object), pass);
    }
}

void Report(LivenessPass& pass)
{
    void* batch[kLivenessBatchSize];
    int count = 0;
    for (size_t i = pass.reportStart; i < pass.visited.size(); ++i)
    {
        MonoObject* object = pass.visited[i];
        const int match = ClassInfoOf(pass, mono_object_get_class(object)).filterResult;
        if (match == kLivenessNoMatch)
            continue;
        uintptr_t entry = reinterpret_cast<uintptr_t>(object);
        if (match == kLivenessMarkedClass)
            entry |= 1u;
        batch[count++] = reinterpret_cast<void*>(entry);
        if (count == kLivenessBatchSize)
        {
            pass.callback(batch, count, pass.userData);
            count = 0;
        }
    }
    if (count != 0)
        pass.callback(batch, count, pass.userData);
    pass.reportStart = pass.visited.size();
}

void WalkStaticsOfClass(MonoDomain* domain, MonoClass* klass, LivenessPass& pass)
{
    bool any = false;
    void* iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
        if ((mono_field_get_flags(field) & kFieldAttributeStatic) != 0 && mono_field_get_offset(field) != uint32_t(-1) &&
            FieldMayHoldReferences(field))
        {
            any = true;
            break;
        }
    if (!any)
        return;
    MonoVTable* vtable = mono_class_vtable(domain, klass);
    if (vtable == nullptr)
        return;
    uint8_t* data = static_cast<uint8_t*>(mono_vtable_get_static_field_data(vtable));
    if (data == nullptr)
        return;
    iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
    {
        if ((mono_field_get_flags(field) & kFieldAttributeStatic) == 0 || !FieldMayHoldReferences(field))
            continue;
        const int offset = mono_field_get_offset(field);
        if (offset == -1)
            continue;
        MonoClass* fieldClass = nullptr;
        if (IsWalkedValueTypeField(field, fieldClass))
            WalkFields(data + offset, true, fieldClass, pass);
        else
        {
            MonoObject* value;
            std::memcpy(&value, data + offset, sizeof(value));
            AddObject(value, pass);
        }
    }
}
}

LivenessPass* liveness_begin(MonoClass* filter, int expectedObjectCount, LivenessCallback callback, void* userData)
{
    LivenessPass* pass = new LivenessPass();
    const size_t capacity = expectedObjectCount > kLivenessMinimumCapacity ? size_t(expectedObjectCount)
                                                                            : size_t(kLivenessMinimumCapacity);
    pass->reportStart = 0;
    pass->visited.reserve(capacity * 4);
    pass->visitedSet.reserve(capacity * 4);
    pass->processStack.reserve(capacity);
    pass->filter = filter;
    pass->callback = callback;
    pass->userData = userData;
    HoldOffCollections();
    return pass;
}

void liveness_from_statics(LivenessPass* pass)
{
    pass->reportStart = pass->visited.size();
    pass->processStack.clear();

    MonoImage* corlib = mono_get_corlib();
    MonoDomain* domain = mono_domain_get();
    // A copy, so that no lock is held while the statics are walked.
    for (MonoClass* klass : ClassesWithVTables(domain))
        if (mono_class_get_image(klass) != corlib)
            WalkStaticsOfClass(domain, klass, *pass);
    Process(*pass);
    Report(*pass);
}

void liveness_record_loaded_classes()
{
    LoadedClassRecord& record = LoadedClasses();
    if (record.started)
        return;
    record.started = true;
    MonoProfilerHandle profiler = mono_profiler_create(nullptr);
    mono_profiler_set_vtable_loaded_callback(profiler, &OnVTableLoaded);
    mono_profiler_set_domain_unloading_callback(profiler, &OnDomainUnloading);
}

void liveness_from_root(MonoObject* root, LivenessPass* pass)
{
    pass->reportStart = pass->visited.size();
    pass->processStack.clear();
    if (root != nullptr)
        pass->processStack.push_back(root);
    Process(*pass);
    Report(*pass);
}

void liveness_end(LivenessPass* pass)
{
    delete pass;
    AllowCollections();
}

int liveness_filter_match(LivenessPass* pass, MonoObject* object)
{
    return ClassInfoOf(*pass, mono_object_get_class(object)).filterResult;
}

void liveness_mark_class(MonoClass* klass)
{
    if (klass != nullptr)
        MarkedClasses().insert(klass);
}

int liveness_recorded_count(const LivenessPass* pass)
{
    return static_cast<int>(pass->visited.size());
}

int liveness_visited_capacity(const LivenessPass* pass)
{
    return static_cast<int>(pass->visited.capacity());
}

bool class_is_interface(MonoClass* klass)
{
    if ((mono_class_get_flags(klass) & kTypeAttributeInterface) != 0)
        return true;
    const int elementType = mono_type_get_type(mono_class_get_type(klass));
    return elementType == kElementVar || elementType == kElementMVar;
}

bool class_is_abstract(MonoClass* klass)
{
    return (mono_class_get_flags(klass) & kTypeAttributeAbstract) != 0;
}

MonoString* embedding_host_name()
{
    static const char* const kHostName = "mono";
    return mono_string_new(mono_domain_get(), kHostName);
}

void write_managed_string_to_stdout(MonoString* text)
{
    if (text == nullptr)
        return;
    char* utf8 = mono_string_to_utf8(text);
    if (utf8 == nullptr)
        return;
    std::fputs(utf8, stdout);
    std::fflush(stdout);
    mono_free(utf8);
}

void* get_embedding_hook()
{
    return gEmbeddingHook;
}

void set_embedding_hook(void* hook)
{
    gEmbeddingHook = hook;
}

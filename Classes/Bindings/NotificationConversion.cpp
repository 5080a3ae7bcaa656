#include "Classes/Bindings/NotificationConversion.h"

#include "Runtime/Mono/ManagedStrings.h"

#include <cmath>
#include <string>

const char* const kInvalidKeyValueType = "Invalid key/value type.";

namespace
{
// The managed calendar holds the years 1 to 9999.
const int64_t kLargestDateTimeTicks = 3155378975999999999;

MonoClass* CorlibClass(const char* nameSpace, const char* name)
{
    return mono_class_from_name(mono_get_corlib(), nameSpace, name);
}

// An interface member run on the object's own implementation of it, public or explicit.
MonoObject* CallInterface(MonoObject* object, MonoClass* interfaceClass, const char* name, void** args, int argCount,
                          bool& failed)
{
    MonoMethod* declared = interfaceClass != nullptr ? mono_class_get_method_from_name(interfaceClass, name, argCount) : nullptr;
    MonoMethod* method = declared != nullptr ? mono_object_get_virtual_method(object, declared) : nullptr;
    if (method == nullptr)
    {
        failed = true;
        return nullptr;
    }
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method, object, args, &exception);
    if (exception != nullptr)
        failed = true;
    return result;
}

bool BoolOf(MonoObject* boxed)
{
    return boxed != nullptr && *static_cast<uint8_t*>(mono_object_unbox(boxed)) != 0;
}

MonoObject* NewCollection(const char* name)
{
    MonoClass* klass = CorlibClass("System.Collections", name);
    if (klass == nullptr)
        return nullptr;
    MonoObject* collection = mono_object_new(mono_domain_get(), klass);
    mono_runtime_object_init(collection);
    return collection;
}

bool AddTo(MonoObject* collection, void** args, int argCount)
{
    MonoMethod* add = mono_class_get_method_from_name(mono_object_get_class(collection), "Add", argCount);
    if (add == nullptr)
        return false;
    MonoObject* exception = nullptr;
    mono_runtime_invoke(add, collection, args, &exception);
    return exception == nullptr;
}

MonoObject* NewDateTime(int64_t ticks)
{
    MonoClass* dateTime = CorlibClass("System", "DateTime");
    MonoMethodDesc* description = mono_method_desc_new(":.ctor(long)", false);
    MonoMethod* constructor = mono_method_desc_search_in_class(description, dateTime);
    mono_method_desc_free(description);
    if (constructor == nullptr)
        return nullptr;
    MonoObject* boxed = mono_object_new(mono_domain_get(), dateTime);
    void* args[] = {&ticks};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(constructor, mono_object_unbox(boxed), args, &exception);
    return exception == nullptr ? boxed : nullptr;
}

MonoObject* NumberObject(const PlatformNumber& number)
{
    MonoDomain* domain = mono_domain_get();
    if (number.typeCode == "c")
    {
        mono_bool value = number.integer != 0;
        return mono_value_box(domain, mono_get_boolean_class(), &value);
    }
    if (number.typeCode == "d")
    {
        double value = number.real;
        return mono_value_box(domain, mono_get_double_class(), &value);
    }
    if (number.typeCode == "f")
    {
        float value = static_cast<float>(number.real);
        return mono_value_box(domain, mono_get_single_class(), &value);
    }
    if (number.typeCode == "i")
    {
        int32_t value = static_cast<int32_t>(number.integer);
        return mono_value_box(domain, mono_get_int32_class(), &value);
    }
    if (number.typeCode == "q")
    {
        int64_t value = number.integer;
        return mono_value_box(domain, mono_get_int64_class(), &value);
    }
    return nullptr;
}

bool ListFromManaged(MonoObject* list, std::optional<PlatformValue>& result)
{
    MonoClass* collection = CorlibClass("System.Collections", "ICollection");
    MonoClass* indexed = CorlibClass("System.Collections", "IList");
    MonoClass* enumerable = CorlibClass("System.Collections", "IEnumerable");
    MonoClass* enumerator = CorlibClass("System.Collections", "IEnumerator");
    bool failed = false;
    MonoObject* countObject = CallInterface(list, collection, "get_Count", nullptr, 0, failed);
    if (failed || countObject == nullptr)
        return false;
    const int32_t count = *static_cast<int32_t*>(mono_object_unbox(countObject));
    MonoObject* first = nullptr;
    if (count > 0)
    {
        int32_t index = 0;
        void* args[] = {&index};
        first = CallInterface(list, indexed, "get_Item", args, 1, failed);
        if (failed)
            return false;
    }
    // A list that starts with a byte is data: every element must then be a byte.
    if (first != nullptr && mono_object_get_class(first) == mono_get_byte_class())
    {
        PlatformData data;
        data.reserve(static_cast<size_t>(count));
        for (int32_t index = 0; index < count; ++index)
        {
            void* args[] = {&index};
            MonoObject* element = CallInterface(list, indexed, "get_Item", args, 1, failed);
            if (failed || element == nullptr || mono_object_get_class(element) != mono_get_byte_class())
                return false;
            data.push_back(*static_cast<uint8_t*>(mono_object_unbox(element)));
        }
        result = PlatformValue(std::move(data));
        return true;
    }
    PlatformArray array;
    MonoObject* walker = CallInterface(list, enumerable, "GetEnumerator", nullptr, 0, failed);
    while (!failed && walker != nullptr)
    {
        MonoObject* more = CallInterface(walker, enumerator, "MoveNext", nullptr, 0, failed);
        if (failed || !BoolOf(more))
            break;
        MonoObject* element = CallInterface(walker, enumerator, "get_Current", nullptr, 0, failed);
        std::optional<PlatformValue> converted;
        if (failed || !PlatformObjectFromManaged(element, converted))
            return false;
        if (converted)
            array.push_back(std::move(*converted));
    }
    if (failed)
        return false;
    result = PlatformValue(std::move(array));
    return true;
}
} // namespace

MonoObject* HashtableFromDictionary(const PlatformDictionary& dictionary, bool& failed)
{
    MonoObject* table = NewCollection("Hashtable");
    if (table == nullptr)
    {
        failed = true;
        return nullptr;
    }
    for (const auto& [key, value] : dictionary)
    {
        const std::string* name = key.As<std::string>();
        if (name == nullptr)
        {
            failed = true;
            return nullptr;
        }
        MonoObject* managedValue = ManagedObjectFromPlatform(value, failed);
        if (failed)
            return nullptr;
        if (managedValue == nullptr)
            continue;
        void* args[] = {NewManagedStringFromStdString(*name), managedValue};
        if (!AddTo(table, args, 2))
        {
            failed = true;
            return nullptr;
        }
    }
    return table;
}

MonoObject* ManagedObjectFromPlatform(const PlatformValue& value, bool& failed)
{
    if (const PlatformDictionary* dictionary = value.As<PlatformDictionary>())
        return HashtableFromDictionary(*dictionary, failed);
    if (const PlatformArray* array = value.As<PlatformArray>())
    {
        MonoObject* list = NewCollection("ArrayList");
        for (const PlatformValue& element : *array)
        {
            MonoObject* managed = ManagedObjectFromPlatform(element, failed);
            if (failed)
                return nullptr;
            void* args[] = {managed};
            if (managed != nullptr && !AddTo(list, args, 1))
                failed = true;
        }
        return failed ? nullptr : list;
    }
    if (const std::string* text = value.As<std::string>())
        return reinterpret_cast<MonoObject*>(NewManagedStringFromStdString(*text));
    if (const PlatformData* data = value.As<PlatformData>())
    {
        MonoObject* list = NewCollection("ArrayList");
        for (uint8_t byte : *data)
        {
            void* args[] = {mono_value_box(mono_domain_get(), mono_get_byte_class(), &byte)};
            if (!AddTo(list, args, 1))
                failed = true;
        }
        return failed ? nullptr : list;
    }
    if (const PlatformDate* date = value.As<PlatformDate>())
    {
        // Dates come from outside: one the managed calendar cannot hold is refused, not wrapped.
        const double ticks = date->secondsSince2001 * double(kTicksPerSecond) + double(kTicksAtPlatformReferenceDate);
        MonoObject* managed = ticks >= 0.0 && ticks <= double(kLargestDateTimeTicks) ? NewDateTime(static_cast<int64_t>(ticks)) : nullptr;
        if (managed == nullptr)
            failed = true;
        return managed;
    }
    if (const PlatformNumber* number = value.As<PlatformNumber>())
        return NumberObject(*number);
    failed = true;
    return nullptr;
}

bool DictionaryFromManagedDictionary(MonoObject* dictionary, PlatformDictionary& result)
{
    MonoClass* enumerable = CorlibClass("System.Collections", "IDictionary");
    MonoClass* enumerator = CorlibClass("System.Collections", "IEnumerator");
    MonoClass* entries = CorlibClass("System.Collections", "IDictionaryEnumerator");
    bool failed = false;
    MonoObject* walker = CallInterface(dictionary, enumerable, "GetEnumerator", nullptr, 0, failed);
    PlatformDictionary converted;
    while (!failed && walker != nullptr)
    {
        MonoObject* more = CallInterface(walker, enumerator, "MoveNext", nullptr, 0, failed);
        if (failed || !BoolOf(more))
            break;
        MonoObject* key = CallInterface(walker, entries, "get_Key", nullptr, 0, failed);
        MonoObject* value = failed ? nullptr : CallInterface(walker, entries, "get_Value", nullptr, 0, failed);
        if (failed || key == nullptr || mono_object_get_class(key) != mono_get_string_class())
            return false;
        std::optional<PlatformValue> platformValue;
        if (!PlatformObjectFromManaged(value, platformValue))
            return false;
        if (platformValue)
            converted.emplace_back(PlatformValue(ManagedStringToEngineString(reinterpret_cast<MonoString*>(key))),
                                   std::move(*platformValue));
    }
    if (failed)
        return false;
    result = std::move(converted);
    return true;
}

bool PlatformObjectFromManaged(MonoObject* object, std::optional<PlatformValue>& result)
{
    result.reset();
    if (object == nullptr)
        return true;
    MonoClass* klass = mono_object_get_class(object);
    if (mono_object_isinst(object, CorlibClass("System.Collections", "IDictionary")) != nullptr)
    {
        PlatformDictionary dictionary;
        if (!DictionaryFromManagedDictionary(object, dictionary))
            return false;
        result = PlatformValue(std::move(dictionary));
        return true;
    }
    if (mono_object_isinst(object, CorlibClass("System.Collections", "IList")) != nullptr)
        return ListFromManaged(object, result);
    if (klass == mono_get_string_class())
    {
        result = PlatformValue(ManagedStringToEngineString(reinterpret_cast<MonoString*>(object)));
        return true;
    }
    MonoClass* dateTime = CorlibClass("System", "DateTime");
    if (klass == dateTime)
    {
        MonoMethod* toUniversal = mono_class_get_method_from_name(dateTime, "ToUniversalTime", 0);
        MonoMethod* getTicks = mono_class_get_method_from_name(dateTime, "get_Ticks", 0);
        if (toUniversal == nullptr || getTicks == nullptr)
            return false;
        MonoObject* exception = nullptr;
        MonoObject* universal = mono_runtime_invoke(toUniversal, mono_object_unbox(object), nullptr, &exception);
        if (exception != nullptr || universal == nullptr)
            return false;
        MonoObject* ticks = mono_runtime_invoke(getTicks, mono_object_unbox(universal), nullptr, &exception);
        if (exception != nullptr || ticks == nullptr)
            return false;
        const int64_t value = *static_cast<int64_t*>(mono_object_unbox(ticks));
        result = PlatformValue(PlatformDate{double(value - kTicksAtPlatformReferenceDate) / double(kTicksPerSecond)});
        return true;
    }
    // Only boxed values may be unboxed; any other object is of a kind the platform cannot hold.
    if (!mono_class_is_valuetype(klass))
        return false;
    void* raw = mono_object_unbox(object);
    if (klass == mono_get_int32_class())
        result = PlatformValue(PlatformInt32(*static_cast<int32_t*>(raw)));
    // This platform's native integer is 64 bits wide, so the whole value is kept.
    else if (klass == mono_get_int64_class())
        result = PlatformValue(PlatformInt64(*static_cast<int64_t*>(raw)));
    else if (klass == mono_get_single_class())
        result = PlatformValue(PlatformFloat(*static_cast<float*>(raw)));
    else if (klass == mono_get_double_class())
        result = PlatformValue(PlatformDouble(*static_cast<double*>(raw)));
    else if (klass == mono_get_boolean_class())
        result = PlatformValue(PlatformBool(*static_cast<uint8_t*>(raw) != 0));
    else
        return false;
    return true;
}

/*
 * Answers questions about managed classes, fields and methods through Mono's reflection calls, and
 * creates and constructs managed objects. Method queries take a ScriptingMethodRecord and read the
 * MonoMethod in it; methods found by enumeration or virtual lookup are turned back into records by
 * the ScriptingMethodCache that the caller passes in. Nothing here holds state of its own. Making
 * an object takes two steps, allocation and then the default constructor, and
 * EnsureManagedFieldInstance joins them for a null reference field.
 */
#include "Runtime/Mono/ManagedClassUtility.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/ScriptingMethodCache.h"
#include "Runtime/Mono/ScriptingTypeCache.h"

// Mono allocates zeroed memory here and runs no constructor; a caller that needs one follows with
// InvokeDefaultConstructor. The object belongs to the calling thread's current domain.
MonoObject* NewManagedObject(MonoClass* klass) { return mono_object_new(mono_domain_get(), klass); }

// The three name getters return strings that belong to the runtime's metadata, so callers must not
// free them.
const char* GetManagedClassName(MonoClass* klass) { return mono_class_get_name(klass); }
const char* GetManagedClassNamespace(MonoClass* klass) { return mono_class_get_namespace(klass); }
const char* GetManagedClassImageName(MonoClass* klass) { return mono_image_get_name(mono_class_get_image(klass)); }

// A class counts as a subclass of itself. Null on either side answers false, so a class table
// entry whose lookup failed can be passed as the parent.
bool ManagedClassIsSubclassOf(MonoClass* klass, MonoClass* parent)
{
    return klass != nullptr && parent != nullptr && mono_class_is_subclass_of(klass, parent, 1) != 0;
}

bool ManagedClassIsEnum(MonoClass* klass) { return mono_class_is_enum(klass) != 0; }
MonoClass* ManagedTypeGetClass(MonoType* type) { return mono_type_get_class(type); }

MonoClass* ManagedClassOfTypeObject(MonoReflectionType* type, ScriptingTypeCache& cache)
{
    return GetManagedClassOfType(type, cache);
}

MonoReflectionType* GetManagedTypeObject(MonoClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    MonoType* type = mono_class_get_type(klass);
    return type != nullptr ? mono_type_get_object(mono_domain_get(), type) : nullptr;
}

// Gives the declared type, not that of the stored value: a field declared as object answers
// System.Object whatever it holds.
MonoClass* ManagedFieldClass(MonoClassField* field) { return mono_class_from_mono_type(mono_field_get_type(field)); }

// Any assembly may define a class named List`1, so the image has to be corlib as well. An
// instantiated List<int> reports the same name as the open generic and therefore matches too.
bool IsGenericListClass(MonoClass* klass)
{
    return klass != nullptr && std::strcmp(mono_class_get_name(klass), "List`1") == 0 &&
           mono_class_get_image(klass) == mono_get_corlib();
}

MonoClassField* GetGenericListItemsField(MonoClass* klass)
{
    if (!IsGenericListClass(klass))
        return nullptr;
    // The field order of List`1 differs between runtime versions; the name does not.
    return mono_class_get_field_from_name(klass, "_items");
}

namespace
{
// Takes ownership of info and frees it, so callers pass the result of a mono_custom_attrs_from_
// call straight in. Null info means that there are no custom attributes.
bool HasAttribute(MonoCustomAttrInfo* info, MonoClass* attribute)
{
    if (info == nullptr)
        return false;
    // The answer is taken before the free, because the check reads info. A null attribute skips
    // the check but still reaches the free.
    const bool has = attribute != nullptr && mono_custom_attrs_has_attr(info, attribute) != 0;
    mono_custom_attrs_free(info);
    return has;
}
} // namespace

bool ManagedClassHasAttribute(MonoClass* klass, MonoClass* attribute)
{
    return HasAttribute(mono_custom_attrs_from_class(klass), attribute);
}

bool ManagedFieldHasAttribute(MonoClass* klass, MonoClassField* field, MonoClass* attribute)
{
    return HasAttribute(mono_custom_attrs_from_field(klass, field), attribute);
}

// The record must not be null, since it is dereferenced at once; a null attribute is fine and
// answers false.
bool ManagedMethodHasAttribute(ScriptingMethodRecord* method, MonoClass* attribute)
{
    return HasAttribute(mono_custom_attrs_from_method(method->method), attribute);
}

// For a field mode of type Game.Big in class Player this gives: Unsupported enum type 'Game.Big'
// used for field 'mode' in class 'Player'. The type name carries its namespace, the class name
// does not.
void FormatEnumTypeNotSupportedError(std::string& out, MonoClassField* field)
{
    char* typeName = mono_type_get_name(mono_field_get_type(field));
    out = std::string("Unsupported enum type '") + (typeName != nullptr ? typeName : "") + "' used for field '" +
          mono_field_get_name(field) + "' in class '" + mono_class_get_name(mono_field_get_parent(field)) + "'";
    // mono_type_get_name allocates its result, unlike the other name calls here; it is released
    // once its text has been copied into out.
    mono_free(typeName);
}

const char* GetManagedMethodName(ScriptingMethodRecord* method) { return mono_method_get_name(method->method); }

// Counts the declared parameters, without the implicit this of an instance method. A signature
// that cannot be read also gives 0, the same answer as for a parameterless method.
int GetManagedMethodParamCount(ScriptingMethodRecord* method)
{
    MonoMethodSignature* signature = mono_method_signature(method->method);
    return signature != nullptr ? static_cast<int>(mono_signature_get_param_count(signature)) : 0;
}

// A void method answers the class System.Void; null means that the signature or its type could not
// be read.
MonoClass* GetManagedMethodReturnClass(ScriptingMethodRecord* method, void*)
{
    MonoMethodSignature* signature = mono_method_signature(method->method);
    MonoType* type = signature != nullptr ? mono_signature_get_return_type(signature) : nullptr;
    return type != nullptr ? mono_class_from_mono_type(type) : nullptr;
}

MonoClass* GetManagedMethodFirstParamClass(ScriptingMethodRecord* method, void*, ScriptingTypeCache& cache)
{
    MonoMethodSignature* signature = mono_method_signature(method->method);
    if (signature == nullptr || mono_signature_get_param_count(signature) == 0)
        return nullptr;
    // The iterator must start as null; the first call then yields the first parameter.
    void* iter = nullptr;
    MonoType* first = mono_signature_get_params(signature, &iter);
    return first != nullptr ? cache.ClassFromHandle(mono_class_from_mono_type(first)) : nullptr;
}

// Covers the methods that klass itself declares, constructors included; inherited ones need a
// further call for the parent class. Records are appended without clearing out, and a method for
// which the cache gives no record is left out.
void CollectClassMethodRecords(MonoClass* klass, ScriptingMethodCache& cache, std::vector<ScriptingMethodRecord*>& out)
{
    void* iter = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iter))
        if (ScriptingMethodRecord* record = cache.GetMethodRecord(method))
            out.push_back(record);
}

// Finds the override that fits the object's real class: given the record of Base.Run and an object
// of a Derived that overrides Run, the answer is the record of Derived.Run. A non-virtual method
// resolves to itself.
ScriptingMethodRecord* ResolveVirtualScriptingMethod(MonoObject* object, ScriptingMethodRecord* method,
                                                     ScriptingMethodCache& cache)
{
    if (object == nullptr || method == nullptr)
        return nullptr;
    MonoMethod* resolved = mono_object_get_virtual_method(object, method->method);
    return resolved != nullptr ? cache.GetMethodRecord(resolved) : nullptr;
}

// The target is null for a static method. A value-type result comes back boxed, a void one as
// null. With a non-null exception pointer, a managed exception is caught and stored there.
MonoObject* InvokeScriptingMethod(ScriptingMethodRecord* method, void* target, void** arguments, MonoObject** exception)
{
    return mono_runtime_invoke(method->method, target, arguments, exception);
}

// Runs the first .ctor without parameters among the methods the class declares itself; the static
// constructor is named .cctor and does not match. The exception stays null when there is no such
// constructor or the thread is unattached, so null does not prove that a constructor ran.
void InvokeDefaultConstructor(MonoObject* object, MonoObject** exception)
{
    *exception = nullptr;
    MonoClass* klass = mono_object_get_class(object);
    void* iter = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iter))
    {
        MonoMethodSignature* signature = mono_method_signature(method);
        // One unreadable signature does not end the search, since a later method may still be the
        // wanted constructor.
        if (signature == nullptr)
        {
            std::string text = std::string("Error looking up signature for method ") + mono_class_get_name(klass) + "." +
                               mono_method_get_name(method);
            LogMessage(text, 0, "", __LINE__, kLogModeError);
            continue;
        }
        if (mono_signature_get_param_count(signature) != 0 || std::strcmp(mono_method_get_name(method), ".ctor") != 0)
            continue;
        if (!CheckThreadAttachedForManagedCall(__LINE__))
            return;
        mono_runtime_invoke(method, object, nullptr, exception);
        return;
    }
}

void InvokeDefaultConstructorLogged(MonoObject* object)
{
    if (object == nullptr)
        return;
    MonoObject* exception = nullptr;
    InvokeDefaultConstructor(object, &exception);
    if (exception != nullptr)
        LogManagedException(exception);
}

// When storeFlag is not 1 the new object is returned but the field stays null, so the next call
// makes another one.
MonoObject* EnsureManagedFieldInstance(MonoClassField* field, const ManagedInstanceRef& instance, int storeFlag)
{
    if (instance.address == nullptr)
        return nullptr;
    // Unboxed value data has no object header in front of it.
    const size_t offset = instance.isObject ? mono_field_get_offset(field) : mono_field_get_offset(field) - sizeof(MonoObject);
    // Mono counts field offsets from the object header even for a value type. With the 16-byte
    // header of a 64-bit build, a struct field at offset 24 lies 8 bytes into the unboxed data.
    MonoObject** slot = reinterpret_cast<MonoObject**>(static_cast<char*>(instance.address) + offset);
    if (*slot != nullptr)
        return *slot;
    MonoObject* created = NewManagedObject(ManagedFieldClass(field));
    InvokeDefaultConstructorLogged(created);
    if (storeFlag == 1)
    {
        // A reference stored into a heap object goes through the write barrier, so that a
        // generational collector learns of it.
        if (instance.isObject)
            mono_gc_wbarrier_set_field(static_cast<MonoObject*>(instance.address), slot, created);
        else
            *slot = created;
    }
    return created;
}

// The type is checked before unboxing because the read takes a raw byte: a boxed int 1 answers
// false instead of being read as a boolean. A null object, such as the result of a void method,
// answers false too.
bool UnboxedBooleanIsTrue(MonoObject* object)
{
    if (object == nullptr)
        return false;
    MonoClass* klass = mono_object_get_class(object);
    if (mono_type_get_type(mono_class_get_type(klass)) != MONO_TYPE_BOOLEAN)
        return false;
    return *static_cast<const unsigned char*>(mono_object_unbox(object)) != 0;
}

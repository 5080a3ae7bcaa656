#pragma once
// Thin operations over managed classes, fields, methods and objects that the dispatch, invocation,
// serialization and binding code share, so that each reads the runtime the same way.

#include <string>
#include <vector>

#include "Runtime/Mono/ScriptingMethodRecord.h"

class ScriptingMethodCache;
class ScriptingTypeCache;

inline MonoClass* ManagedObjectGetClass(MonoObject* object, void* = nullptr) { return mono_object_get_class(object); }
MonoObject* NewManagedObject(MonoClass* klass);

const char* GetManagedClassName(MonoClass* klass);
const char* GetManagedClassNamespace(MonoClass* klass);
const char* GetManagedClassImageName(MonoClass* klass);
inline MonoClass* GetManagedClassParent(MonoClass* klass, void* = nullptr) { return mono_class_get_parent(klass); }
// Implemented interfaces count.
bool ManagedClassIsSubclassOf(MonoClass* klass, MonoClass* parent);
bool ManagedClassIsEnum(MonoClass* klass);
MonoClass* ManagedTypeGetClass(MonoType* type);
MonoClass* ManagedClassOfTypeObject(MonoReflectionType* type, ScriptingTypeCache& cache);
MonoReflectionType* GetManagedTypeObject(MonoClass* klass);
inline MonoReflectionType* GetManagedTypeObjectForward(MonoClass* klass) { return GetManagedTypeObject(klass); }

MonoClass* ManagedFieldClass(MonoClassField* field);
inline bool IsPublicFieldFlags(uint32_t flags) { return (flags & 0xF) == 6; }
bool IsGenericListClass(MonoClass* klass);
// The backing array of a List`1 ("_items"). Null for any other class.
MonoClassField* GetGenericListItemsField(MonoClass* klass);

bool ManagedClassHasAttribute(MonoClass* klass, MonoClass* attribute);
bool ManagedFieldHasAttribute(MonoClass* klass, MonoClassField* field, MonoClass* attribute);
bool ManagedMethodHasAttribute(ScriptingMethodRecord* method, MonoClass* attribute);
void FormatEnumTypeNotSupportedError(std::string& out, MonoClassField* field);

const char* GetManagedMethodName(ScriptingMethodRecord* method);
int GetManagedMethodParamCount(ScriptingMethodRecord* method);
inline bool GetManagedMethodIsInstance(ScriptingMethodRecord* method) { return method->instance; }
MonoClass* GetManagedMethodReturnClass(ScriptingMethodRecord* method, void* = nullptr);
MonoClass* GetManagedMethodFirstParamClass(ScriptingMethodRecord* method, void*, ScriptingTypeCache& cache);
void CollectClassMethodRecords(MonoClass* klass, ScriptingMethodCache& cache, std::vector<ScriptingMethodRecord*>& out);
ScriptingMethodRecord* ResolveVirtualScriptingMethod(MonoObject* object, ScriptingMethodRecord* method,
                                                     ScriptingMethodCache& cache);

// A null argument block passes no arguments.
MonoObject* InvokeScriptingMethod(ScriptingMethodRecord* method, void* target, void** arguments, MonoObject** exception);
// Runs the class's parameterless constructor, when it has one, on an attached thread.
void InvokeDefaultConstructor(MonoObject* object, MonoObject** exception);
inline void InvokeDefaultConstructorForward(MonoObject* object, MonoObject** exception)
{
    InvokeDefaultConstructor(object, exception);
}
void InvokeDefaultConstructorLogged(MonoObject* object);

// The instance that holds a field: a whole managed object, or unboxed value data (no header).
struct ManagedInstanceRef
{
    bool isObject;
    void* address;
};
// The object in a reference-type field, made (and, with storeFlag 1, stored) when the field is null.
MonoObject* EnsureManagedFieldInstance(MonoClassField* field, const ManagedInstanceRef& instance, int storeFlag);

bool UnboxedBooleanIsTrue(MonoObject* object);

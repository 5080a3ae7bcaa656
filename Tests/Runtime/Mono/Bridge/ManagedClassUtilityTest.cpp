/*
 * Exercises the helpers that inspect managed classes, fields and methods, run constructors and
 * create missing field objects. Each test loads the engine and script fixtures, fetches script
 * classes by name and compares the helpers' answers with known facts about those classes, often
 * reading the same object back through plain Mono calls. The last test covers a native function
 * that managed code reaches inside the test program itself. Static fields of script classes
 * outlive a test, so counters are compared as differences.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Runtime/Mono/ManagedClassUtility.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Runtime/Mono/Bridge/BridgeTestSupport.h"

namespace
{
// Uses EXPECT because GoogleTest's ASSERT macros cannot be used in a function that returns a
// value. A missing field is recorded as a failure and null is still returned.
MonoClassField* Field(MonoClass* klass, const char* name)
{
    MonoClassField* field = mono_class_get_field_from_name(klass, name);
    EXPECT_NE(nullptr, field) << name;
    return field;
}

// Only for fields of reference type: Mono writes the object pointer itself into the variable. A
// value type field would have its raw bytes copied there.
MonoObject* FieldValue(MonoObject* object, MonoClassField* field)
{
    MonoObject* value = nullptr;
    mono_field_get_value(object, field, &value);
    return value;
}
} // namespace

TEST(ManagedClassUtility, ClassesFieldsAndAttributes)
{
    ObjectWorld world;
    DataFolder folder;
    MonoManager* manager = LoadStandardAssemblies(folder);
    MonoClass* holder = ScriptClass(*manager, "Holder");
    MonoClass* base = ScriptClass(*manager, "BaseThing");
    MonoClass* derived = ScriptClass(*manager, "DerivedThing");
    MonoClass* serializeField = manager->GetClassTable().GetClass(kManagedSerializeField);
    ASSERT_NE(nullptr, holder);
    ASSERT_NE(nullptr, serializeField);

    EXPECT_STREQ("Holder", GetManagedClassName(holder));
    EXPECT_STREQ("Scripts", GetManagedClassNamespace(holder));
    EXPECT_EQ(base, GetManagedClassParent(derived));
    EXPECT_EQ(base, ManagedFieldClass(Field(holder, "empty")));

    struct SubclassCase
    {
        MonoClass* klass;
        MonoClass* parent;
        bool expected;
    };
    MonoClass* list = ManagedFieldClass(Field(holder, "list"));
    MonoClass* enumerable = mono_class_from_name(mono_get_corlib(), "System.Collections", "IEnumerable");
    // A class counts as its own subclass, an implemented interface counts as a parent, and a null
    // class gives false. The relation does not hold in reverse, from base to derived.
    const SubclassCase subclassCases[] = {
        {derived, base, true}, {base, derived, false}, {derived, derived, true}, {list, enumerable, true}, {nullptr, base, false},
    };
    for (const SubclassCase& c : subclassCases)
        EXPECT_EQ(c.expected, ManagedClassIsSubclassOf(c.klass, c.parent));

    EXPECT_TRUE(IsGenericListClass(list));
    EXPECT_FALSE(IsGenericListClass(base));
    MonoClassField* items = GetGenericListItemsField(list);
    ASSERT_NE(nullptr, items);
    EXPECT_EQ(MONO_TYPE_SZARRAY, mono_type_get_type(mono_field_get_type(items)));
    // A class that is not a generic list gives null rather than some field of its own.
    EXPECT_EQ(nullptr, GetGenericListItemsField(holder));

    struct FieldCase
    {
        const char* name;
        bool isPublic;
        bool serializeFieldAttribute;
    };
    // The cases separate visibility from the attribute: "hidden" is not public but carries
    // SerializeField, and the public ones do not carry it.
    const FieldCase fieldCases[] = {{"hidden", false, true}, {"visible", true, false}, {"empty", true, false}};
    for (const FieldCase& c : fieldCases)
    {
        SCOPED_TRACE(c.name);
        MonoClassField* field = Field(holder, c.name);
        EXPECT_EQ(c.isPublic, IsPublicFieldFlags(mono_field_get_flags(field)));
        EXPECT_EQ(c.serializeFieldAttribute, ManagedFieldHasAttribute(holder, field, serializeField));
    }
    // An attribute on one of the fields must not be taken for an attribute of the class.
    EXPECT_FALSE(ManagedClassHasAttribute(holder, serializeField));
    EXPECT_TRUE(ManagedClassIsEnum(ManagedFieldClass(Field(holder, "mode"))));

    std::string error;
    FormatEnumTypeNotSupportedError(error, Field(holder, "mode"));
    // The enum is named with its namespace, the declaring class without it.
    EXPECT_EQ("Unsupported enum type 'Scripts.Mode' used for field 'mode' in class 'Holder'", error);

    // Goes from class to type object and back, and must end at the same class pointer.
    EXPECT_EQ(holder, ManagedClassOfTypeObject(GetManagedTypeObject(holder), manager->GetTypeCache()));
    EXPECT_EQ(nullptr, GetManagedTypeObject(nullptr));
}

TEST(ManagedClassUtility, MethodsAndVirtualOverrides)
{
    ObjectWorld world;
    DataFolder folder;
    MonoManager* manager = LoadStandardAssemblies(folder);
    MonoClass* base = ScriptClass(*manager, "BaseThing");
    MonoClass* derived = ScriptClass(*manager, "DerivedThing");
    ScriptingMethodCache& cache = manager->GetMethodCache();

    // The last argument is no filter on the parameter count: it is 0 here, yet the method found
    // takes one parameter.
    ScriptingMethodRecord* withParameter = cache.FindMethod(base, "WithParameter", 0);
    ASSERT_NE(nullptr, withParameter);
    EXPECT_STREQ("WithParameter", GetManagedMethodName(withParameter));
    EXPECT_EQ(1, GetManagedMethodParamCount(withParameter));
    EXPECT_TRUE(GetManagedMethodIsInstance(withParameter));
    EXPECT_EQ(mono_get_string_class(), GetManagedMethodReturnClass(withParameter));
    EXPECT_EQ(mono_get_int32_class(), GetManagedMethodFirstParamClass(withParameter, nullptr, manager->GetTypeCache()));
    ScriptingMethodRecord* own = cache.FindMethod(derived, "Own", 0);
    // A method without parameters has no first parameter class, so the answer is null.
    EXPECT_EQ(nullptr, GetManagedMethodFirstParamClass(own, nullptr, manager->GetTypeCache()));

    std::vector<ScriptingMethodRecord*> declared;
    CollectClassMethodRecords(derived, cache, declared);
    std::vector<std::string> names;
    for (ScriptingMethodRecord* record : declared)
        names.push_back(GetManagedMethodName(record));
    // Only what the class itself declares, nothing inherited.
    std::sort(names.begin(), names.end());
    // The names are sorted because the order of collection is not part of the check; ".ctor" comes
    // first as '.' sorts before letters. WithParameter, found on the base above, must not appear.
    EXPECT_EQ(std::vector<std::string>({".ctor", "Name", "Own"}), names);

    MonoObject* instance = NewManagedObject(derived);
    ScriptingMethodRecord* baseName = cache.FindMethod(base, "Name", 0);
    // Starts from the base's record and must yield the override declared by the instance's own
    // class. The returned string "derived" then shows that the override is what runs.
    ScriptingMethodRecord* resolved = ResolveVirtualScriptingMethod(instance, baseName, cache);
    ASSERT_NE(nullptr, resolved);
    EXPECT_EQ(derived, mono_method_get_class(resolved->method));
    MonoObject* exception = nullptr;
    EXPECT_EQ("derived", Utf8(reinterpret_cast<MonoString*>(InvokeScriptingMethod(resolved, instance, nullptr, &exception))));
    EXPECT_EQ(nullptr, exception);
    EXPECT_EQ(nullptr, ResolveVirtualScriptingMethod(nullptr, baseName, cache));

    mono_bool yes = 1, no = 0;
    int32_t one = 1;
    EXPECT_TRUE(UnboxedBooleanIsTrue(mono_value_box(mono_domain_get(), mono_get_boolean_class(), &yes)));
    EXPECT_FALSE(UnboxedBooleanIsTrue(mono_value_box(mono_domain_get(), mono_get_boolean_class(), &no)));
    // A boxed Int32 of 1 is not true: the boxed type counts, not just a nonzero value.
    EXPECT_FALSE(UnboxedBooleanIsTrue(mono_value_box(mono_domain_get(), mono_get_int32_class(), &one)));
    EXPECT_FALSE(UnboxedBooleanIsTrue(nullptr));
}

TEST(ManagedClassUtility, DefaultConstructorsAndFieldInstances)
{
    ObjectWorld world;
    DataFolder folder;
    MonoManager* manager = LoadStandardAssemblies(folder);
    BridgeCapture capture;

    struct ConstructorCase
    {
        const char* className;
        int runsAdded;
        bool throws;
    };
    // A runsAdded of -1 means that the Runs counter is not read for that class. A class without a
    // default constructor is no error: nothing runs and no exception is set.
    const ConstructorCase constructorCases[] = {
        {"Counted", 1, false},
        {"WithoutDefaultConstructor", 0, false},
        {"ThrowingConstructor", -1, true},
    };
    for (const ConstructorCase& c : constructorCases)
    {
        SCOPED_TRACE(c.className);
        MonoClass* klass = ScriptClass(*manager, c.className);
        ASSERT_NE(nullptr, klass);
        // Runs is static in a runtime that lives for the whole process, so its value depends on
        // earlier tests. With 3 before and 4 after, the difference is the expected 1.
        const int before = c.runsAdded >= 0 ? ReadStaticInt(klass, "Runs") : 0;
        MonoObject* object = NewManagedObject(klass);
        // Preset to a non-null value that is no object, so the check fails unless the call itself
        // writes null on success.
        MonoObject* exception = reinterpret_cast<MonoObject*>(1);
        InvokeDefaultConstructor(object, &exception);
        EXPECT_EQ(c.throws, exception != nullptr);
        if (c.runsAdded >= 0)
        {
            EXPECT_EQ(c.runsAdded, ReadStaticInt(klass, "Runs") - before);
        }
    }
    capture.Clear();
    InvokeDefaultConstructorLogged(NewManagedObject(ScriptClass(*manager, "ThrowingConstructor")));
    // A null object is skipped silently, so the two calls together leave exactly one callback.
    InvokeDefaultConstructorLogged(nullptr);
    ASSERT_EQ(1u, capture.callbacks().size());
    EXPECT_EQ(LogType_Exception, capture.callbacks()[0].type);
    EXPECT_EQ("InvalidOperationException: constructor failed", capture.callbacks()[0].message);

    MonoClass* holderClass = ScriptClass(*manager, "Holder");
    MonoObject* holder = NewManagedObject(holderClass);
    InvokeDefaultConstructorLogged(holder);
    MonoClassField* filled = Field(holderClass, "filled");
    MonoClassField* empty = Field(holderClass, "empty");
    // The flag tells how to read the pointer: true for a whole object with its header, false for
    // bare value data as used further down.
    const ManagedInstanceRef whole{true, holder};

    // A field that already holds an object gives back that object and creates nothing.
    EXPECT_EQ(FieldValue(holder, filled), EnsureManagedFieldInstance(filled, whole, 1));
    MonoObject* first = EnsureManagedFieldInstance(empty, whole, 0);
    MonoObject* second = EnsureManagedFieldInstance(empty, whole, 0);
    ASSERT_NE(nullptr, first);
    EXPECT_NE(first, second) << "without storing, every call makes a fresh object";
    EXPECT_EQ(nullptr, FieldValue(holder, empty));
    // With 1 as the last argument the new object is also stored in the field, so the next call
    // finds it and returns the same one.
    MonoObject* stored = EnsureManagedFieldInstance(empty, whole, 1);
    EXPECT_EQ(stored, FieldValue(holder, empty));
    EXPECT_EQ(stored, EnsureManagedFieldInstance(empty, whole, 1));
    EXPECT_EQ(nullptr, EnsureManagedFieldInstance(empty, ManagedInstanceRef{true, nullptr}, 1));

    // Unboxed value data: offsets count from the first field, not from an object header.
    MonoClass* valueClass = ScriptClass(*manager, "HolderValue");
    MonoObject* boxed = NewManagedObject(valueClass);
    // Unboxing gives a pointer into the boxed object, not a copy, so what is stored through it can
    // be read back from boxed.
    void* data = mono_object_unbox(boxed);
    MonoClassField* valueEmpty = Field(valueClass, "empty");
    MonoObject* made = EnsureManagedFieldInstance(valueEmpty, ManagedInstanceRef{false, data}, 1);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(made, FieldValue(boxed, valueEmpty));
    // Starts at -1 so that the 0 must come from the object. On a 64-bit runtime the object header
    // takes 16 bytes; counting it for bare data would put the store 16 bytes too far.
    int32_t number = -1;
    mono_field_get_value(boxed, Field(valueClass, "number"), &number);
    EXPECT_EQ(0, number) << "the neighbouring field is untouched";
}

// C linkage keeps the name unmangled and default visibility allows it to be exported, since the
// runtime looks the function up by name at run time.
extern "C" __attribute__((visibility("default"))) int VaravBridgeTestPluginAdd(int a, int b) { return a + b; }

TEST(NativePlugins, InternalLibraryNameReachesTheProgramsOwnSymbols)
{
    ObjectWorld world;
    DataFolder folder;
    MonoManager* manager = LoadStandardAssemblies(folder);
    int a = 40, b = 2;
    // Mono takes value type arguments as pointers to the values, so a and b must stay alive during
    // the call.
    void* args[] = {&a, &b};
    MonoObject* exception = nullptr;
    MonoObject* result = InvokeStatic(ScriptClass(*manager, "Callbacks"), "CallPlugin", args, &exception);
    // The streamed part is evaluated only when the check fails, so a null exception is never
    // passed to mono_object_get_class.
    ASSERT_EQ(nullptr, exception) << mono_class_get_name(mono_object_get_class(exception));
    ASSERT_NE(nullptr, result);
    EXPECT_EQ(42, *static_cast<int*>(mono_object_unbox(result)));
}

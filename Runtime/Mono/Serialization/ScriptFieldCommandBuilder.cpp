/*
 * Compiles a script class into the flat list of commands that later transfers its fields for one
 * kind of transfer. The class chain is walked from the base down; each field first has to pass
 * ShouldSerializeScriptField, then AddField classifies its type, picks the operations for the
 * transfer kind and appends a command. A field of a serializable class or struct recurses into the
 * builder one level deeper, and its commands land directly behind its own. A field with no
 * matching operation adds no command, so the same class can give lists of different lengths for
 * different transfer kinds.
 */
#include "Runtime/Mono/Serialization/ScriptFieldCommandBuilder.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/ManagedClassTable.h"
#include "Runtime/Mono/ManagedClassUtility.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/Serialization/ScriptArrayFieldTransfers.h"
#include "Runtime/Mono/Serialization/ScriptFieldReferenceRemap.h"
#include "Runtime/Mono/Serialization/ScriptNestedFieldTransfers.h"
#include "Runtime/Mono/Serialization/ScriptSerializationCallbacks.h"
#include "Runtime/Mono/Serialization/ScriptWrapperFieldTransfers.h"
#include "Runtime/Mono/Serialization/ScriptFieldTypeTrees.h"
#include "Runtime/Mono/Serialization/ScriptReferenceFieldTransfers.h"

#include <mono/metadata/class.h>

#include <cstdio>
#include <cstring>

namespace
{
// Type codes of the runtime's type signatures.
enum
{
    kTypeBoolean = 2,
    kTypeUInt8 = 5,
    kTypeInt32 = 8,
    kTypeSingle = 12,
    kTypeDouble = 13,
    kTypeString = 14,
    kTypeValueType = 17,
    kTypeClass = 18,
    kTypeSingleDimensionArray = 29
};

// Managed class table entries that decide field kinds.
enum
{
    kTableVector4 = 5,
    kTableRect = 6,
    kTableQuaternion = 8,
    kTableMatrix4x4 = 9,
    kTableBounds = 10,
    kTableColor32 = 14,
    kTableLayerMask = 21,
    kTableMulticastDelegate = 30,
    kTableRectOffset = 7,
    kTableGUIStyle = 63,
    kTableAnimationCurve = 65,
    kTableGradient = 101
};

// Attribute bits of classes, and below them of fields, as the metadata stores them.
const uint32_t kClassSerializable = 0x2000;
const uint32_t kClassAbstract = 0x80;
const uint32_t kClassInterface = 0x20;

const uint32_t kFieldStatic = 0x10;
const uint32_t kFieldReadOnly = 0x20;
const uint32_t kFieldNotSerialized = 0x80;
const TransferMetaFlags kScriptFieldMetaFlags = 0x800;
const TransferMetaFlags kBooleanMetaFlag = 0x100;

enum FieldClassKind
{
    // The trailing underscore sets this value apart from the attribute bit kFieldNotSerialized
    // above.
    kFieldNotSerialized_,
    kFieldValue,
    kFieldReference,
    kFieldWrapper,
    kFieldNested
};

// valueKind has a meaning only for kFieldValue and wrapperKind only for kFieldWrapper; in the
// other cases they hold a filler.
struct Classification
{
    FieldClassKind kind;
    ScriptFieldValueKind valueKind;
    ScriptWrapperKind wrapperKind;
};

// A class counts as a subclass of itself, and interfaces are not considered. A null base, such as
// a table entry without a class, matches nothing.
bool IsSameOrSubclass(MonoClass* klass, MonoClass* base)
{
    return klass != nullptr && base != nullptr && mono_class_is_subclass_of(klass, base, false);
}

void ReportUnsupportedEnum(MonoClass* enumClass, MonoClassField* field, MonoClass* declaring)
{
    const char* ns = mono_class_get_namespace(enumClass);
    std::string full = ns && *ns ? std::string(ns) + "." + mono_class_get_name(enumClass) : mono_class_get_name(enumClass);
    std::string text = "Unsupported enum type '" + full + "' used for field '" + mono_field_get_name(field) +
                       "' in class '" + mono_class_get_name(declaring) + "'";
    LogMessage(text, 0, "", __LINE__, kLogModeError);
}

// The field kind of a declared type (an array's element type for arrays and lists).
Classification Classify(MonoClass* klass, int typeCode, const ManagedClassTable& table, MonoClassField* field,
                        MonoClass* declaring)
{
    const Classification none = {kFieldNotSerialized_, kScriptFieldUInt8, kScriptWrapperAnimationCurve};
    struct ByTypeCode
    {
        int code;
        ScriptFieldValueKind kind;
    } static const kCodes[] = {{kTypeBoolean, kScriptFieldUInt8}, {kTypeUInt8, kScriptFieldUInt8},
                               {kTypeInt32, kScriptFieldInt32},   {kTypeSingle, kScriptFieldFloat},
                               {kTypeDouble, kScriptFieldDouble}, {kTypeString, kScriptFieldString}};
    // Booleans and bytes share the one-byte kind. A short, long or char has no row here, fits none
    // of the later tests either and so ends as not serialized.
    for (const ByTypeCode& c : kCodes)
        if (typeCode == c.code)
            return {kFieldValue, c.kind, kScriptWrapperAnimationCurve};
    if (klass == nullptr)
        return none;

    struct ByClass
    {
        int entry;
        ScriptFieldValueKind kind;
    } static const kClasses[] = {
        {kManagedVector3, kScriptFieldVector3}, {kManagedVector2, kScriptFieldVector2}, {kTableVector4, kScriptFieldVector4},
        {kTableRect, kScriptFieldRect},         {kTableQuaternion, kScriptFieldQuaternion},
        {kTableMatrix4x4, kScriptFieldMatrix4x4}, {kTableBounds, kScriptFieldBounds}, {kManagedColor, kScriptFieldColor},
        {kTableColor32, kScriptFieldColor32},   {kTableLayerMask, kScriptFieldLayerMask}};
    // These built-in types must be recognised before the nested test at the end, which would
    // accept a serializable struct of any name and transfer it field by field.
    for (const ByClass& c : kClasses)
        if (klass == table.GetClass(c.entry))
            return {kFieldValue, c.kind, kScriptWrapperAnimationCurve};

    // An enum is stored as its underlying integer, so one declared over byte takes one byte and a
    // default one takes four.
    if (typeCode == kTypeValueType && mono_class_is_enum(klass))
    {
        const int underlying = mono_type_get_type(mono_class_enum_basetype(klass));
        if (underlying == kTypeInt32)
            return {kFieldValue, kScriptFieldInt32, kScriptWrapperAnimationCurve};
        if (underlying == kTypeUInt8)
            return {kFieldValue, kScriptFieldUInt8, kScriptWrapperAnimationCurve};
        ReportUnsupportedEnum(klass, field, declaring);
        return IsSerializableScriptClass(klass) ? Classification{kFieldNested, kScriptFieldUInt8, kScriptWrapperAnimationCurve}
                                                : none;
    }

    struct ByWrapper
    {
        int entry;
        ScriptWrapperKind kind;
    } static const kWrappers[] = {{kTableAnimationCurve, kScriptWrapperAnimationCurve},
                                  {kTableGradient, kScriptWrapperGradient},
                                  {kTableRectOffset, kScriptWrapperRectOffset},
                                  {kTableGUIStyle, kScriptWrapperGUIStyle}};
    for (const ByWrapper& w : kWrappers)
        if (klass == table.GetClass(w.entry))
            return {kFieldWrapper, kScriptFieldUInt8, w.kind};

    // Must come before the nested test: an engine object is stored as a reference, and a derived
    // class that is also marked serializable would otherwise have its contents written in place.
    if (typeCode == kTypeClass && IsSameOrSubclass(klass, table.GetClass(kManagedEngineObject)))
        return {kFieldReference, kScriptFieldUInt8, kScriptWrapperAnimationCurve};
    // Only plain classes and structs pass. A generic instance has a type code of its own, so a
    // generic class other than a list is left out.
    if ((typeCode == kTypeValueType || typeCode == kTypeClass) && IsSerializableScriptClass(klass))
        return {kFieldNested, kScriptFieldUInt8, kScriptWrapperAnimationCurve};
    return none;
}

// element is set only for arrays and lists whose driver calls an operation on the elements.
struct Operations
{
    ScriptFieldOperation field;
    void* element;
};

// The command has a single untyped slot for element operations of different signatures. The driver
// stored beside it must cast back to the exact type that was passed in here.
template <class T>
void* Element(T operation)
{
    return reinterpret_cast<void*>(operation);
}

// The operations of a single field for the list's transfer kind; null field operation: no command.
Operations SingleFieldOperations(TransferKindKey key, const Classification& c)
{
    const bool read = key == kBinaryReadKey;
    switch (c.kind)
    {
        case kFieldValue:
            if (key == kTypeTreeKey)
                return {GetScriptFieldValueTypeTreeOperation(c.valueKind), nullptr};
            if (read || key == kBinaryWriteKey)
                return {read ? GetScriptFieldValueReadOperation(c.valueKind) : GetScriptFieldValueWriteOperation(c.valueKind),
                        nullptr};
            // Plain values hold no references, so the remap list has nothing to do for them.
            return {nullptr, nullptr};
        case kFieldReference:
            if (key == kTypeTreeKey)
                return {&ScriptReferenceFieldTypeTree, nullptr};
            if (key == kRemapKey)
                return {&RemapScriptReferenceField, nullptr};
            // Type tree and remap have returned by now, so a key that is not the read key means
            // writing.
            return {read ? &ReadScriptReferenceField : &WriteScriptReferenceField, nullptr};
        case kFieldWrapper:
            if (key == kTypeTreeKey)
                return {GetScriptWrapperFieldTypeTreeOperation(c.wrapperKind), nullptr};
            // GUIStyle is the one wrapper kind that takes part in remapping; the others get no
            // command.
            if (key == kRemapKey)
                return {c.wrapperKind == kScriptWrapperGUIStyle ? &RemapScriptGUIStyleField : nullptr, nullptr};
            return {read ? GetScriptWrapperFieldReadOperation(c.wrapperKind) : GetScriptWrapperFieldWriteOperation(c.wrapperKind),
                    nullptr};
        case kFieldNested:
            if (key == kTypeTreeKey)
                return {&ScriptNestedFieldTypeTree, nullptr};
            if (key == kRemapKey)
                return {&RemapScriptNestedField, nullptr};
            // One operation serves both directions, unlike the pairs used for the other kinds.
            return {&TransferScriptNestedField, nullptr};
        default:
            return {nullptr, nullptr};
    }
}

// The array driver and element operation of an array or list field.
Operations ArrayFieldOperations(TransferKindKey key, const Classification& c)
{
    const bool read = key == kBinaryReadKey;
    // For the type tree and remap keys this picks the write driver too, but those cases below
    // return without using it.
    ScriptFieldOperation driver = read ? &ReadScriptArrayField : &WriteScriptArrayField;
    switch (c.kind)
    {
        case kFieldValue:
            if (key == kTypeTreeKey)
                return {GetScriptArrayFieldTypeTreeOperation(c.valueKind), nullptr};
            if (key == kRemapKey)
                return {nullptr, nullptr};
            return {driver, Element(read ? GetScriptArrayElementReadOperation(c.valueKind)
                                         : GetScriptArrayElementWriteOperation(c.valueKind))};
        case kFieldReference:
            if (key == kTypeTreeKey)
                return {&ScriptReferenceArrayFieldTypeTree, nullptr};
            if (key == kRemapKey)
                return {&RemapScriptArrayField, Element(&RemapScriptReferenceElements)};
            return {driver, read ? Element(&ReadScriptReferenceElements) : Element(&WriteScriptReferenceElements)};
        case kFieldWrapper:
            if (key == kTypeTreeKey)
                return {GetScriptWrapperArrayFieldTypeTreeOperation(c.wrapperKind), nullptr};
            if (key == kRemapKey)
                return c.wrapperKind == kScriptWrapperGUIStyle
                           ? Operations{&RemapScriptArrayField, Element(&RemapScriptGUIStyleElements)}
                           : Operations{nullptr, nullptr};
            return {driver, Element(read ? GetScriptWrapperElementReadOperation(c.wrapperKind)
                                         : GetScriptWrapperElementWriteOperation(c.wrapperKind))};
        case kFieldNested:
            if (key == kTypeTreeKey)
                return {&ScriptNestedArrayFieldTypeTree, nullptr};
            if (key == kRemapKey)
                return {&RemapScriptArrayField, Element(&RemapScriptNestedElements)};
            return {driver, read ? Element(&ReadScriptNestedElements) : Element(&WriteScriptNestedElements)};
        default:
            return {nullptr, nullptr};
    }
}

// For a list the element class comes from its backing array: List<int> holds an int[], which gives
// int. Null means the backing field was not found, and the caller then drops the field.
MonoClass* ArrayElementClass(MonoClass* fieldClass, int typeCode)
{
    if (typeCode == kTypeSingleDimensionArray)
        return mono_class_get_element_class(fieldClass);
    MonoClassField* items = GetGenericListItemsField(fieldClass);
    return items ? mono_class_get_element_class(mono_class_from_mono_type(mono_field_get_type(items))) : nullptr;
}

// Whether the references-only list keeps a field of this kind (nested kinds decide by their contents).
bool KeptWithoutValues(const Classification& c)
{
    return c.kind == kFieldReference || c.kind == kFieldNested ||
           (c.kind == kFieldWrapper && c.wrapperKind == kScriptWrapperGUIStyle);
}

// Appends nothing, or one command followed by all commands of its nested fields. Every early
// return leaves the list untouched.
void AddField(const ScriptFieldBuilder& builder, ScriptFieldCommandList& list, MonoClassField* field,
              TransferMetaFlags metaFlags)
{
    MonoType* type = mono_field_get_type(field);
    MonoClass* fieldClass = mono_class_from_mono_type(type);
    const int typeCode = mono_type_get_type(type);
    const ManagedClassTable& table = *builder.classTable;

    // Zeroed, so a command without nested fields has a nested count of 0 and no callback.
    ScriptFieldCommand command = {};
    command.data.field = field;
    command.data.fieldName = mono_field_get_name(field);
    command.data.typeClassName = fieldClass ? mono_class_get_name(fieldClass) : nullptr;
    command.data.typeClass = fieldClass;
    command.data.typeCode = typeCode;
    command.data.fieldOffset = static_cast<int>(mono_field_get_offset(field));

    const bool array = IsArrayOrListClass(fieldClass);
    MonoClass* valueClass = fieldClass;
    int valueTypeCode = typeCode;
    if (array)
    {
        valueClass = ArrayElementClass(fieldClass, typeCode);
        if (valueClass == nullptr)
            return;
        // The field's own code describes the container. For float[] that is 29, while the element
        // gives 12, which Classify needs to find the float kind.
        valueTypeCode = mono_type_get_type(mono_class_get_type(valueClass));
        // Arrays of arrays, lists of lists and mixtures such as List<int[]> are not serialized.
        if (IsArrayOrListClass(valueClass))
            return;
    }
    const Classification c = Classify(valueClass, valueTypeCode, table, field, builder.scriptClass);
    if (c.kind == kFieldNotSerialized_)
        return;
    if (builder.key.referencesOnly && !KeptWithoutValues(c))
        return;
    const Operations ops = array ? ArrayFieldOperations(builder.key, c) : SingleFieldOperations(builder.key, c);
    if (ops.field == nullptr)
        return;

    // Built apart from the main list, because the parent's command comes first and needs the
    // nested count, and because the field may still be dropped.
    ScriptFieldCommandList nested;
    if (c.kind == kFieldNested)
    {
        // An array level counts as one level of nesting, like a nested field.
        const ScriptFieldBuilder nestedBuilder = {valueClass, builder.classTable, builder.depth + 1, builder.key};
        BuildScriptFieldCommands(nestedBuilder, nested, false);
        // With nothing inside that can hold a reference, the whole nested field disappears from a
        // references-only list.
        if (builder.key.referencesOnly && nested.commands.empty())
            return;
        // The nested list is already flat, so the count covers all deeper levels. A class with an
        // int and a further class of two floats gives 1 + (1 + 2) = 4, callbacks aside.
        command.data.nestedCommandCount = static_cast<int>(nested.commands.size());
        if (array)
            command.data.elementClassName = mono_class_get_name(valueClass);
    }
    // Since booleans and bytes share a value kind, this flag is what tells them apart; it is set
    // for arrays and lists of booleans too.
    if (valueTypeCode == kTypeBoolean)
        metaFlags |= kBooleanMetaFlag;
    command.operation = ops.field;
    command.data.metaFlags = metaFlags;
    command.data.valueClass = valueClass;
    command.data.valueTypeCode = valueTypeCode;
    command.data.elementOperation = ops.element;
    list.commands.push_back(command);
    list.commands.insert(list.commands.end(), nested.commands.begin(), nested.commands.end());
}
}  // namespace

bool IsArrayOrListClass(MonoClass* klass)
{
    if (klass == nullptr)
        return false;
    return mono_type_get_type(mono_class_get_type(klass)) == kTypeSingleDimensionArray || IsGenericListClass(klass);
}

// The tests run from exclusions to permissions: attribute bits, types that cannot be stored,
// depth, and last whether the field is public or marked for serialization. listedClass is the
// class that declares the field, which for inherited fields is the base class.
bool ShouldSerializeScriptField(ScriptFieldCommandList& list, MonoClass* listedClass, int depth, MonoClassField* field,
                                const ManagedClassTable& table, TransferMetaFlags& metaFlags)
{
    metaFlags = kScriptFieldMetaFlags;
    const uint32_t flags = mono_field_get_flags(field);
    // One of these bits is enough to exclude the field, even a public one.
    if (flags & (kFieldStatic | kFieldReadOnly | kFieldNotSerialized))
        return false;
    MonoType* type = mono_field_get_type(field);
    MonoClass* fieldClass = mono_class_from_mono_type(type);
    const int typeCode = mono_type_get_type(type);
    if (typeCode == kTypeClass)
    {
        if (IsSameOrSubclass(fieldClass, table.GetClass(kTableMulticastDelegate)))
            return false;
        // A class holding a field of its own type, like a linked list node, would nest without
        // end. Engine objects are exempt because they are stored as references. Longer cycles,
        // such as A holding B holding A, pass this test and are ended by the depth limit.
        if (fieldClass == listedClass && !IsSameOrSubclass(fieldClass, table.GetClass(kManagedEngineObject)))
            return false;
    }
    // At the limit only class-typed fields, engine object references among them, and arrays or
    // lists are refused. Numbers, strings and structs still go through: a struct cannot contain
    // itself by value, so a cycle has to pass through one of the refused types.
    if (depth >= kScriptFieldDepthLimit && (typeCode == kTypeClass || IsArrayOrListClass(fieldClass)))
    {
        // Reports once per list, however many of its fields reach the limit.
        if (list.depthError == 0)
        {
            char text[512];
            std::snprintf(text, sizeof(text),
                          "Serialization depth limit exceeded at '%s::%s'. There may be an object composition cycle in "
                          "one or more of your serialized classes.",
                          mono_class_get_namespace(listedClass), mono_class_get_name(listedClass));
            LogMessage(text, 0, "", __LINE__, kLogModeError);
            list.depthError = 1;
        }
        return false;
    }
    if (std::strchr(mono_field_get_name(field), '.') != nullptr)
        return false;
    if (IsPublicFieldFlags(flags))
        return true;
    // From here on the field is not public. An attribute on the whole class lets in all such
    // fields; otherwise the field needs its own. An attribute class absent from the table grants
    // nothing.
    MonoClass* privateAttribute = table.GetClass(kManagedSerializePrivateVariables);
    if (privateAttribute != nullptr && ManagedClassHasAttribute(listedClass, privateAttribute))
        return true;
    MonoClass* serializeField = table.GetClass(kManagedSerializeField);
    return serializeField != nullptr && ManagedFieldHasAttribute(listedClass, field, serializeField);
}

bool IsSerializableScriptClass(MonoClass* klass)
{
    if (klass == nullptr)
        return false;
    const uint32_t flags = mono_class_get_flags(klass);
    // Abstract classes and interfaces are refused even when marked serializable, as no instance of
    // exactly that type can exist.
    if (!(flags & kClassSerializable) || (flags & (kClassAbstract | kClassInterface)))
        return false;
    MonoImage* image = mono_class_get_image(klass);
    // Core library types are refused although many carry the serializable flag, System.DateTime
    // for one.
    if (image == mono_get_corlib())
        return false;
    // Without a script manager (tools, tests) every loaded assembly counts as the scripts'.
    MonoManager* manager = GetMonoManagerIfExists();
    // With a manager, only classes from assemblies it has an index for are accepted.
    return manager == nullptr || manager->GetAssemblyIndex(image) != -1;
}

// The result has a fixed order: the before callback, the fields from the topmost base down, then
// the after callback. For C deriving from B deriving from A, the fields of A come first and those
// of C last. Only the outermost call, with isBase false, adds callbacks, so they appear once per
// object and not once per class in the chain.
void BuildScriptFieldCommands(const ScriptFieldBuilder& builder, ScriptFieldCommandList& list, bool isBase)
{
    const ManagedClassTable& table = *builder.classTable;
    if (!isBase)
        AddSerializationCallbackCommand(list, builder.scriptClass, table, builder.key, true);
    MonoClass* parent = mono_class_get_parent(builder.scriptClass);
    // The walk up stops below the engine's script bases and System.Object, so their own fields are
    // never listed.
    if (parent != nullptr && parent != table.GetClass(kManagedMonoBehaviour) &&
        parent != table.GetClass(kManagedScriptableObject) && parent != table.GetClass(kManagedSystemObject))
    {
        // Only the class changes. Inheritance adds no nesting, so the base keeps the depth of the
        // derived class.
        ScriptFieldBuilder baseBuilder = builder;
        baseBuilder.scriptClass = parent;
        BuildScriptFieldCommands(baseBuilder, list, true);
    }
    void* iterator = nullptr;
    // Fields come in the order the runtime lists them, which also fixes their order in the stream.
    while (MonoClassField* field = mono_class_get_fields(builder.scriptClass, &iterator))
    {
        TransferMetaFlags metaFlags = 0;
        if (ShouldSerializeScriptField(list, builder.scriptClass, builder.depth, field, table, metaFlags))
            AddField(builder, list, field, metaFlags);
    }
    if (!isBase)
        AddSerializationCallbackCommand(list, builder.scriptClass, table, builder.key, false);
}

void BuildScriptFieldCommandsForCache(MonoClass* scriptClass, TransferKindKey key, ScriptFieldCommandList& list,
                                      void* userData)
{
    // Starts a top-level class at depth 0. userData must point to the managed class table, which
    // is read throughout the build and dereferenced without a null test.
    const ScriptFieldBuilder builder = {scriptClass, static_cast<const ManagedClassTable*>(userData), 0, key};
    BuildScriptFieldCommands(builder, list, false);
}

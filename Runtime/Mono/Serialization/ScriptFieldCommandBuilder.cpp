#include "Runtime/Mono/Serialization/ScriptFieldCommandBuilder.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/ManagedClassTable.h"
#include "Runtime/Mono/ManagedClassUtility.h"
#include "Runtime/Mono/Serialization/ScriptArrayFieldTransfers.h"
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
    kTableMulticastDelegate = 30
};

const uint32_t kFieldStatic = 0x10;
const uint32_t kFieldReadOnly = 0x20;
const uint32_t kFieldNotSerialized = 0x80;
const TransferMetaFlags kScriptFieldMetaFlags = 0x800;
const TransferMetaFlags kBooleanMetaFlag = 0x100;

enum FieldClassKind
{
    kFieldNotSerialized_,
    kFieldValue,
    kFieldReference
};

struct Classification
{
    FieldClassKind kind;
    ScriptFieldValueKind valueKind;
};

bool IsSameOrSubclass(MonoClass* klass, MonoClass* base)
{
    return klass != nullptr && base != nullptr && mono_class_is_subclass_of(klass, base, false);
}

Classification Classify(MonoClass* klass, int typeCode, const ManagedClassTable& table)
{
    struct ByTypeCode
    {
        int code;
        ScriptFieldValueKind kind;
    } static const kCodes[] = {{kTypeBoolean, kScriptFieldUInt8}, {kTypeUInt8, kScriptFieldUInt8},
                               {kTypeInt32, kScriptFieldInt32},   {kTypeSingle, kScriptFieldFloat},
                               {kTypeDouble, kScriptFieldDouble}, {kTypeString, kScriptFieldString}};
    for (const ByTypeCode& c : kCodes)
        if (typeCode == c.code)
            return {kFieldValue, c.kind};

    struct ByClass
    {
        int entry;
        ScriptFieldValueKind kind;
    } static const kClasses[] = {
        {kManagedVector3, kScriptFieldVector3}, {kManagedVector2, kScriptFieldVector2}, {kTableVector4, kScriptFieldVector4},
        {kTableRect, kScriptFieldRect},         {kTableQuaternion, kScriptFieldQuaternion},
        {kTableMatrix4x4, kScriptFieldMatrix4x4}, {kTableBounds, kScriptFieldBounds}, {kManagedColor, kScriptFieldColor},
        {kTableColor32, kScriptFieldColor32},   {kTableLayerMask, kScriptFieldLayerMask}};
    for (const ByClass& c : kClasses)
        if (klass != nullptr && klass == table.GetClass(c.entry))
            return {kFieldValue, c.kind};

    if (klass != nullptr && typeCode == kTypeValueType && mono_class_is_enum(klass))
    {
        const int underlying = mono_type_get_type(mono_class_enum_basetype(klass));
        if (underlying == kTypeInt32)
            return {kFieldValue, kScriptFieldInt32};
        if (underlying == kTypeUInt8)
            return {kFieldValue, kScriptFieldUInt8};
        return {kFieldNotSerialized_, kScriptFieldUInt8};
    }
    if (typeCode == kTypeClass && IsSameOrSubclass(klass, table.GetClass(kManagedEngineObject)))
        return {kFieldReference, kScriptFieldUInt8};
    return {kFieldNotSerialized_, kScriptFieldUInt8};
}

void ReportUnsupportedEnum(MonoClass* enumClass, MonoClassField* field, MonoClass* declaring)
{
    const char* ns = mono_class_get_namespace(enumClass);
    std::string full = ns && *ns ? std::string(ns) + "." + mono_class_get_name(enumClass) : mono_class_get_name(enumClass);
    std::string text = "Unsupported enum type '" + full + "' used for field '" + mono_field_get_name(field) +
                       "' in class '" + mono_class_get_name(declaring) + "'";
    LogMessage(text, 0, "", __LINE__, kLogModeError);
}

struct Operations
{
    ScriptFieldOperation field;
    void* element;
};

// The operations of one field for the list's transfer kind; null field operation: no command.
Operations OperationsFor(TransferKindKey key, const Classification& c, bool array)
{
    const bool reference = c.kind == kFieldReference;
    if (key == kBinaryReadKey)
    {
        if (array)
            return {&ReadScriptArrayField, reference ? reinterpret_cast<void*>(&ReadScriptReferenceElements)
                                                     : reinterpret_cast<void*>(GetScriptArrayElementReadOperation(c.valueKind))};
        return {reference ? &ReadScriptReferenceField : GetScriptFieldValueReadOperation(c.valueKind), nullptr};
    }
    if (key == kBinaryWriteKey)
    {
        if (array)
            return {&WriteScriptArrayField, reference ? reinterpret_cast<void*>(&WriteScriptReferenceElements)
                                                      : reinterpret_cast<void*>(GetScriptArrayElementWriteOperation(c.valueKind))};
        return {reference ? &WriteScriptReferenceField : GetScriptFieldValueWriteOperation(c.valueKind), nullptr};
    }
    if (key == kTypeTreeKey)
    {
        if (array)
            return {reference ? &ScriptReferenceArrayFieldTypeTree : GetScriptArrayFieldTypeTreeOperation(c.valueKind), nullptr};
        return {reference ? &ScriptReferenceFieldTypeTree : GetScriptFieldValueTypeTreeOperation(c.valueKind), nullptr};
    }
    return {nullptr, nullptr};
}

MonoClass* ArrayElementClass(MonoClass* fieldClass, int typeCode)
{
    if (typeCode == kTypeSingleDimensionArray)
        return mono_class_get_element_class(fieldClass);
    MonoClassField* items = mono_class_get_field_from_name(fieldClass, "_items");
    return items ? mono_class_get_element_class(mono_class_from_mono_type(mono_field_get_type(items))) : nullptr;
}

void AddField(const ScriptFieldBuilder& builder, ScriptFieldCommandList& list, MonoClassField* field,
              TransferMetaFlags metaFlags)
{
    MonoType* type = mono_field_get_type(field);
    MonoClass* fieldClass = mono_class_from_mono_type(type);
    const int typeCode = mono_type_get_type(type);
    const ManagedClassTable& table = *builder.classTable;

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
        valueTypeCode = mono_type_get_type(mono_class_get_type(valueClass));
        if (IsArrayOrListClass(valueClass))
            return;
    }
    const Classification c = Classify(valueClass, valueTypeCode, table);
    if (c.kind == kFieldNotSerialized_)
    {
        if (valueClass && valueTypeCode == kTypeValueType && mono_class_is_enum(valueClass))
            ReportUnsupportedEnum(valueClass, field, builder.scriptClass);
        return;
    }
    if (builder.key.referencesOnly && c.kind != kFieldReference)
        return;
    const Operations ops = OperationsFor(builder.key, c, array);
    if (ops.field == nullptr)
        return;
    if (valueTypeCode == kTypeBoolean)
        metaFlags |= kBooleanMetaFlag;
    command.operation = ops.field;
    command.data.metaFlags = metaFlags;
    command.data.valueClass = valueClass;
    command.data.valueTypeCode = valueTypeCode;
    command.data.elementOperation = ops.element;
    list.commands.push_back(command);
}
}  // namespace

bool IsArrayOrListClass(MonoClass* klass)
{
    if (klass == nullptr)
        return false;
    return mono_type_get_type(mono_class_get_type(klass)) == kTypeSingleDimensionArray || IsGenericListClass(klass);
}

bool ShouldSerializeScriptField(ScriptFieldCommandList& list, MonoClass* listedClass, int depth, MonoClassField* field,
                                const ManagedClassTable& table, TransferMetaFlags& metaFlags)
{
    metaFlags = kScriptFieldMetaFlags;
    const uint32_t flags = mono_field_get_flags(field);
    if (flags & (kFieldStatic | kFieldReadOnly | kFieldNotSerialized))
        return false;
    MonoType* type = mono_field_get_type(field);
    MonoClass* fieldClass = mono_class_from_mono_type(type);
    const int typeCode = mono_type_get_type(type);
    if (typeCode == kTypeClass)
    {
        if (IsSameOrSubclass(fieldClass, table.GetClass(kTableMulticastDelegate)))
            return false;
        if (fieldClass == listedClass && !IsSameOrSubclass(fieldClass, table.GetClass(kManagedEngineObject)))
            return false;
    }
    if (depth >= kScriptFieldDepthLimit && (typeCode == kTypeClass || IsArrayOrListClass(fieldClass)))
    {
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
    MonoClass* privateAttribute = table.GetClass(kManagedSerializePrivateVariables);
    if (privateAttribute != nullptr && ManagedClassHasAttribute(listedClass, privateAttribute))
        return true;
    MonoClass* serializeField = table.GetClass(kManagedSerializeField);
    return serializeField != nullptr && ManagedFieldHasAttribute(listedClass, field, serializeField);
}

void BuildScriptFieldCommands(const ScriptFieldBuilder& builder, ScriptFieldCommandList& list, bool isBase)
{
    (void)isBase;
    const ManagedClassTable& table = *builder.classTable;
    MonoClass* parent = mono_class_get_parent(builder.scriptClass);
    if (parent != nullptr && parent != table.GetClass(kManagedMonoBehaviour) &&
        parent != table.GetClass(kManagedScriptableObject) && parent != table.GetClass(kManagedSystemObject))
    {
        ScriptFieldBuilder baseBuilder = builder;
        baseBuilder.scriptClass = parent;
        BuildScriptFieldCommands(baseBuilder, list, true);
    }
    void* iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(builder.scriptClass, &iterator))
    {
        TransferMetaFlags metaFlags = 0;
        if (ShouldSerializeScriptField(list, builder.scriptClass, builder.depth, field, table, metaFlags))
            AddField(builder, list, field, metaFlags);
    }
}

void BuildScriptFieldCommandsForCache(MonoClass* scriptClass, TransferKindKey key, ScriptFieldCommandList& list,
                                      void* userData)
{
    const ScriptFieldBuilder builder = {scriptClass, static_cast<const ManagedClassTable*>(userData), 0, key};
    BuildScriptFieldCommands(builder, list, false);
}

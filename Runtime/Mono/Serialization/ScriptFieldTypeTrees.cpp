/*
 * Describes script fields as type tree nodes, without reading any field values here. Getter
 * functions map a value or wrapper kind to an operation through tables of template instances;
 * reference and nested fields have operations of their own. An operation opens a node named after
 * the field, adds the children of its type and closes it again. Arrays add an "Array" node with a
 * single "data" child that stands for every element. Since nodes nest by call order, each
 * BeginField and BeginArray needs its matching end call in the same operation.
 */
#include "Runtime/Mono/Serialization/ScriptFieldTypeTrees.h"

#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "Runtime/Mono/Serialization/ScriptNestedFieldTransfers.h"

#include <mono/metadata/class.h>

#include <string>

namespace
{
const TransferMetaFlags kFlattenedVectorFlag = 0x200000;
const TransferMetaFlags kBitFieldBitsFlags = 0x400001;

TypeTreeTransfer& TreeOf(const ScriptFieldInstanceContext& context)
{
    return *static_cast<TypeTreeTransfer*>(context.transfer);
}

void* FieldData(const ScriptFieldCommandData& data, const ScriptFieldInstanceContext& context)
{
    // Without an instance the node gets a null data pointer; the field offset must not be added to
    // a null base.
    return context.baseAddress ? ScriptFieldAddress(data, context) : nullptr;
}

void Leaf(TypeTreeTransfer& t, const char* name, const char* type, int32_t size, TransferMetaFlags flags = 0)
{
    t.BeginField(name, type, nullptr, flags);
    // The size is set on the active node, so this has to happen between BeginField and EndField.
    t.GetActiveNode()->m_ByteSize = size;
    t.EndField();
}

void Floats(TypeTreeTransfer& t, std::initializer_list<const char*> names, TransferMetaFlags flags = 0)
{
    for (const char* n : names)
        Leaf(t, n, "float", 4, flags);
}

void StringNode(TypeTreeTransfer& t, const char* name, void* data, TransferMetaFlags flags)
{
    // The count is only a placeholder: the tree describes one element whatever the real length, so
    // zero will do.
    int32_t count = 0;
    t.BeginField(name, "string", data, flags);
    t.BeginArray("Array", "Array", &count, 1);
    Leaf(t, "data", "char", 1);
    t.EndArray();
    // Comes after EndArray and before EndField, so it applies behind the characters but still
    // within the string node.
    t.Align();
    t.EndField();
}

void Vector3Node(TypeTreeTransfer& t, const char* name)
{
    t.BeginField(name, "Vector3f", nullptr, kFlattenedVectorFlag);
    Floats(t, {"x", "y", "z"});
    t.EndField();
}

// The node of one value of the kind; 8-bit values leave their Align to the caller.
void ValueNode(TypeTreeTransfer& t, ScriptFieldValueKind kind, const char* name, void* data, TransferMetaFlags flags)
{
    switch (kind)
    {
        // The single-value kinds set their own byte size, close their node and return. The
        // composite kinds break instead and share the EndField after the switch; mixing the two
        // would close a node twice or leave it open.
        case kScriptFieldUInt8:
            t.BeginField(name, "UInt8", data, flags);
            t.GetActiveNode()->m_ByteSize = 1;
            t.EndField();
            return;
        case kScriptFieldInt32:
            t.BeginField(name, "int", data, flags);
            t.GetActiveNode()->m_ByteSize = 4;
            t.EndField();
            return;
        case kScriptFieldFloat:
            t.BeginField(name, "float", data, flags);
            t.GetActiveNode()->m_ByteSize = 4;
            t.EndField();
            return;
        case kScriptFieldDouble:
            t.BeginField(name, "double", data, flags);
            t.GetActiveNode()->m_ByteSize = 8;
            t.EndField();
            return;
        case kScriptFieldString:
            StringNode(t, name, data, flags);
            return;
        case kScriptFieldVector2:
            // The kind's own flag is added to the flags of the field, which must not get lost.
            t.BeginField(name, "Vector2f", data, flags | kFlattenedVectorFlag);
            Floats(t, {"x", "y"});
            break;
        case kScriptFieldVector3:
            t.BeginField(name, "Vector3f", data, flags | kFlattenedVectorFlag);
            Floats(t, {"x", "y", "z"});
            break;
        case kScriptFieldVector4:
            t.BeginField(name, "Vector4f", data, flags | kFlattenedVectorFlag);
            Floats(t, {"x", "y", "z", "w"});
            break;
        case kScriptFieldQuaternion:
            t.BeginField(name, "Quaternionf", data, flags | kFlattenedVectorFlag);
            Floats(t, {"x", "y", "z", "w"});
            break;
        case kScriptFieldRect:
            t.BeginField(name, "Rectf", data, flags);
            // Set while the Rectf node is still the open one, before the first child begins.
            t.SetVersion(2);
            Floats(t, {"x", "y", "width", "height"});
            break;
        case kScriptFieldMatrix4x4:
            t.BeginField(name, "Matrix4x4f", data, flags);
            // Sixteen floats of 4 bytes each, 64 bytes in all; the children follow the order of
            // this list.
            Floats(t, {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13", "e20", "e21", "e22", "e23", "e30", "e31",
                       "e32", "e33"});
            break;
        case kScriptFieldBounds:
            t.BeginField(name, "AABB", data, flags);
            Vector3Node(t, "m_Center");
            Vector3Node(t, "m_Extent");
            break;
        case kScriptFieldColor:
            // Four float children, 16 bytes in all. Color32 below uses the same type name for a
            // single 4-byte child, and only its version 2 and the child list tell the two apart.
            t.BeginField(name, "ColorRGBA", data, flags | kFlattenedVectorFlag);
            Floats(t, {"r", "g", "b", "a"}, 1);
            break;
        case kScriptFieldColor32:
            t.BeginField(name, "ColorRGBA", data, flags);
            t.SetVersion(2);
            Leaf(t, "rgba", "unsigned int", 4, 1);
            break;
        case kScriptFieldLayerMask:
            t.BeginField(name, "BitField", data, flags);
            t.SetVersion(2);
            Leaf(t, "m_Bits", "unsigned int", 4, kBitFieldBitsFlags);
            break;
        default:
            // Returns before any node was opened, so the EndField below must not be reached.
            return;
    }
    t.EndField();
}

void ReferenceNode(TypeTreeTransfer& t, MonoClass* klass, const char* name, void* data, TransferMetaFlags flags)
{
    // Held in a local so that the characters stay valid during the BeginField call.
    const std::string type = ScriptReferenceTypeName(klass);
    t.BeginField(name, type.c_str(), data, flags);
    Leaf(t, "m_FileID", "int", 4, 1);
    Leaf(t, "m_PathID", "int", 4, 1);
    t.EndField();
}

MonoClass* DeclaredClass(const ScriptFieldCommandData& data)
{
    // The class set in the command comes first; otherwise the declared type of the field decides.
    return data.valueClass ? data.valueClass : mono_class_from_mono_type(mono_field_get_type(data.field));
}

MonoClass* ElementClass(const ScriptFieldCommandData& data)
{
    if (data.valueClass)
        return data.valueClass;
    MonoClass* fieldClass = mono_class_from_mono_type(mono_field_get_type(data.field));
    // With this type code the field is itself an array and its class knows the element class.
    // Other types are taken as lists, whose "_items" field is the backing array: a List<Texture2D>
    // holds a Texture2D[] there, which gives Texture2D. A class without that field gives null, and
    // the type name then becomes "PPtr<$>".
    if (mono_type_get_type(mono_field_get_type(data.field)) == 29)
        return mono_class_get_element_class(fieldClass);
    MonoClassField* items = mono_class_get_field_from_name(fieldClass, "_items");
    return items ? mono_class_get_element_class(mono_class_from_mono_type(mono_field_get_type(items))) : nullptr;
}

template <ScriptFieldValueKind Kind>
void ValueFieldTypeTree(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context)
{
    TypeTreeTransfer& t = TreeOf(context);
    ValueNode(t, Kind, mono_field_get_name(data.field), FieldData(data, context), data.metaFlags);
    // ValueNode leaves this step out for 8-bit values, because an array of them must not align
    // after each element.
    if constexpr (Kind == kScriptFieldUInt8)
        t.Align();
}

// Opens name : "vector" → "Array" and returns with the array open.
void BeginVector(TypeTreeTransfer& t, const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context)
{
    int32_t count = 0;
    // The field's name, data pointer and meta flags belong to this outer node; the element node
    // gets none of them. The caller has to close both levels, first with EndArray and then with
    // EndField.
    t.BeginField(mono_field_get_name(data.field), "vector", FieldData(data, context), data.metaFlags);
    t.BeginArray("Array", "Array", &count, 0);
}

template <ScriptFieldValueKind Kind>
void ArrayFieldTypeTree(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context)
{
    TypeTreeTransfer& t = TreeOf(context);
    BeginVector(t, data, context);
    ValueNode(t, Kind, "data", nullptr, 0);
    t.EndArray();
    // One Align behind the whole array: five UInt8 elements stay packed and only the end is
    // aligned.
    if constexpr (Kind == kScriptFieldUInt8)
        t.Align();
    t.EndField();
}

// Indexed by ScriptWrapperKind, so the names must stand in the order of that enum, as must the two
// operation tables further down.
const char* const kWrapperTypeNames[kScriptWrapperKindCount] = {"AnimationCurve", "GradientNEW", "RectOffset", "GUIStyle"};

void WrapperNode(TypeTreeTransfer& t, ScriptWrapperKind kind, const char* name, void* data, TransferMetaFlags flags)
{
    t.BeginField(name, kWrapperTypeNames[kind], data, flags);
    switch (kind)
    {
        case kScriptWrapperAnimationCurve:
            // The null pointer only selects the overload by its type; no curve or gradient object
            // is needed to describe the layout.
            TransferTypeTree(static_cast<const AnimationCurve*>(nullptr), t);
            break;
        case kScriptWrapperGradient:
            TransferTypeTree(static_cast<const Gradient*>(nullptr), t);
            break;
        default:
            // The remaining kinds describe themselves through their registered record operations.
            // If there are none, the node is still opened and closed, but has no children.
            if (const ScriptWrapperRecordOperations* records = GetScriptWrapperRecordOperations(kind))
                records->typeTree(t);
            break;
    }
    t.EndField();
}

template <ScriptWrapperKind Kind>
void WrapperFieldTypeTree(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context)
{
    WrapperNode(TreeOf(context), Kind, mono_field_get_name(data.field), FieldData(data, context), data.metaFlags);
}

template <ScriptWrapperKind Kind>
void WrapperArrayFieldTypeTree(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context)
{
    TypeTreeTransfer& t = TreeOf(context);
    BeginVector(t, data, context);
    WrapperNode(t, Kind, "data", nullptr, 0);
    t.EndArray();
    t.EndField();
}

const ScriptFieldOperation kWrapperOperations[kScriptWrapperKindCount] = {
    &WrapperFieldTypeTree<kScriptWrapperAnimationCurve>, &WrapperFieldTypeTree<kScriptWrapperGradient>,
    &WrapperFieldTypeTree<kScriptWrapperRectOffset>, &WrapperFieldTypeTree<kScriptWrapperGUIStyle>};
const ScriptFieldOperation kWrapperArrayOperations[kScriptWrapperKindCount] = {
    &WrapperArrayFieldTypeTree<kScriptWrapperAnimationCurve>, &WrapperArrayFieldTypeTree<kScriptWrapperGradient>,
    &WrapperArrayFieldTypeTree<kScriptWrapperRectOffset>, &WrapperArrayFieldTypeTree<kScriptWrapperGUIStyle>};

// Fills a table by position, and the getters index it with the enum value, so the order here must
// be that of ScriptFieldValueKind. It is not the order of the switch in ValueNode: Rect stands
// before Quaternion. An entry missing at the end would leave a null operation, one missing in the
// middle would shift the kinds behind it.
#define KIND_TABLE(TEMPLATE)                                                                                         \
    {                                                                                                                \
        &TEMPLATE<kScriptFieldUInt8>, &TEMPLATE<kScriptFieldInt32>, &TEMPLATE<kScriptFieldFloat>,                    \
            &TEMPLATE<kScriptFieldDouble>, &TEMPLATE<kScriptFieldString>, &TEMPLATE<kScriptFieldVector2>,            \
            &TEMPLATE<kScriptFieldVector3>, &TEMPLATE<kScriptFieldVector4>, &TEMPLATE<kScriptFieldRect>,             \
            &TEMPLATE<kScriptFieldQuaternion>, &TEMPLATE<kScriptFieldMatrix4x4>, &TEMPLATE<kScriptFieldBounds>,      \
            &TEMPLATE<kScriptFieldColor>, &TEMPLATE<kScriptFieldColor32>, &TEMPLATE<kScriptFieldLayerMask>,          \
    }
const ScriptFieldOperation kValueOperations[kScriptFieldValueKindCount] = KIND_TABLE(ValueFieldTypeTree);
const ScriptFieldOperation kArrayOperations[kScriptFieldValueKindCount] = KIND_TABLE(ArrayFieldTypeTree);
#undef KIND_TABLE
}  // namespace

std::string ScriptReferenceTypeName(MonoClass* klass)
{
    // Texture2D gives "PPtr<$Texture2D>"; a null class leaves the part between "$" and ">" empty.
    std::string type = "PPtr<$";
    type += klass ? mono_class_get_name(klass) : "";
    type += '>';
    return type;
}

ScriptFieldOperation GetScriptFieldValueTypeTreeOperation(ScriptFieldValueKind kind)
{
    // Checked at both ends, since a negative or too large kind would read outside the table; the
    // caller gets null for those.
    return kind >= 0 && kind < kScriptFieldValueKindCount ? kValueOperations[kind] : nullptr;
}

ScriptFieldOperation GetScriptArrayFieldTypeTreeOperation(ScriptFieldValueKind elementKind)
{
    return elementKind >= 0 && elementKind < kScriptFieldValueKindCount ? kArrayOperations[elementKind] : nullptr;
}

void ScriptReferenceFieldTypeTree(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context)
{
    ReferenceNode(TreeOf(context), DeclaredClass(data), mono_field_get_name(data.field), FieldData(data, context),
                  data.metaFlags);
}

void ScriptReferenceArrayFieldTypeTree(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context)
{
    TypeTreeTransfer& t = TreeOf(context);
    BeginVector(t, data, context);
    // The element type is worked out from the declared field, so an empty or null array still gets
    // a fully typed node.
    ReferenceNode(t, ElementClass(data), "data", nullptr, 0);
    t.EndArray();
    t.EndField();
}

ScriptFieldOperation GetScriptWrapperFieldTypeTreeOperation(ScriptWrapperKind kind)
{
    // Wrapper kinds have their own numbering and tables; a kind outside them gives null here too.
    return kind >= 0 && kind < kScriptWrapperKindCount ? kWrapperOperations[kind] : nullptr;
}

ScriptFieldOperation GetScriptWrapperArrayFieldTypeTreeOperation(ScriptWrapperKind elementKind)
{
    return elementKind >= 0 && elementKind < kScriptWrapperKindCount ? kWrapperArrayOperations[elementKind] : nullptr;
}

void ScriptNestedFieldTypeTree(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context)
{
    // The sub-list is taken from the outer cursor before anything else, so that the outer loop
    // goes on behind it and doesn't describe the nested fields a second time.
    const ScriptFieldCommandCursor commands = TakeNestedCommands(context, data.nestedCommandCount);
    TypeTreeTransfer& t = TreeOf(context);
    t.BeginField(mono_field_get_name(data.field), data.typeClassName, FieldData(data, context), data.metaFlags);
    ScriptFieldInstanceContext nested = NestedFieldContext(data, context);
    // Runs while the field's node is open, which makes the nested fields its children.
    RunNestedCommands(commands, nested);
    t.EndField();
}

void ScriptNestedArrayFieldTypeTree(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context)
{
    const ScriptFieldCommandCursor commands = TakeNestedCommands(context, data.nestedCommandCount);
    TypeTreeTransfer& t = TreeOf(context);
    int32_t count = 0;
    // Unlike other arrays, the outer node carries the element class name as its type, not
    // "vector".
    t.BeginField(mono_field_get_name(data.field), data.elementClassName, FieldData(data, context), data.metaFlags);
    t.BeginArray("Array", "Array", &count, 0);
    t.BeginField("data", "Generic Mono", nullptr, 0);
    // No element is looked at: with a null base address the nested operations pass null data
    // pointers. The sub-list runs once, for one "data" node, however many elements the array has.
    ScriptFieldInstanceContext element = {1, nullptr, nullptr, context.transfer, nullptr};
    RunNestedCommands(commands, element);
    t.EndField();
    t.EndArray();
    t.EndField();
}

/*
 * Turns the nested calls of a transfer body into type-tree nodes. BeginField opens a node under
 * the active one and EndField closes it, adding its size to its father, so the calls must pair up
 * and sizes grow from the leaves to the root. A size of -1 stands for a variable length and
 * spreads to every node above.
 */
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"

TypeTreeTransfer::TypeTreeTransfer(TransferFlags flags, TypeTree& root, void* objectBase, int objectSize)
    : m_Flags(flags)
    , m_Root(&root)
    , m_Active(nullptr)
    , m_ObjectBase(static_cast<uint8_t*>(objectBase))
    , m_ObjectSize(objectSize)
    , m_IndexCounter(0)
    , m_TypelessData(false)
{
}

void TypeTreeTransfer::BeginField(const char* name, const char* typeName, void* data, TransferMetaFlags metaFlags)
{
    TypeTree* node;
    if (m_Active == nullptr)
    {
        // The first field opened fills the root itself instead of a child of it.
        node = m_Root;
        node->m_Father = nullptr;
        node->m_MetaFlag = metaFlags;
    }
    else
    {
        node = &m_Active->AddChild();
        // Meta flags pass from father to child, except the any-child-aligns bit, which travels
        // upwards: inherited, it would mark fields merely because an earlier sibling aligns.
        node->m_MetaFlag = (metaFlags | m_Active->m_MetaFlag) & ~static_cast<TransferMetaFlags>(kAnyChildAlignsMetaFlag);
    }
    node->m_Type = typeName;
    node->m_Name = name;
    node->m_ByteSize = 0;

    // A skipped field does not use up a number, so the indices of the others have no gap.
    if ((node->m_MetaFlag & kNoFieldIndexMetaFlag) && (m_Flags & kTransferSkipFlaggedFieldIndices))
        node->m_Index = -1;
    else
        node->m_Index = m_IndexCounter++;

    const uint8_t* field = static_cast<const uint8_t*>(data);
    // Addresses outside the object, such as the temporary element of an array, leave the offset at
    // -1.
    if (m_ObjectBase != nullptr && field != nullptr && field >= m_ObjectBase &&
        field < m_ObjectBase + (m_ObjectSize > 0 ? m_ObjectSize : 0))
        node->m_ByteOffset = static_cast<int32_t>(field - m_ObjectBase);
    node->m_DirectPtr = data;
    m_Active = node;
}

void TypeTreeTransfer::EndField()
{
    TypeTree* closed = m_Active;
    m_Active = closed->m_Father;
    if (m_Active == nullptr)
        return;
    // Two closed fields of 4 and 12 bytes make a father of 16; a single variable one makes it -1
    // for good.
    if (closed->m_ByteSize == -1 || m_Active->m_ByteSize == -1)
        m_Active->m_ByteSize = -1;
    else
        m_Active->m_ByteSize += closed->m_ByteSize;
    if (closed->m_MetaFlag & kAnyChildAlignsMetaFlag)
        m_Active->m_MetaFlag |= kAnyChildAlignsMetaFlag;
}

void TypeTreeTransfer::BeginArray(const char* name, const char* typeName, int32_t* count, TransferMetaFlags metaFlags)
{
    BeginField(name, typeName, nullptr, metaFlags);
    m_Active->m_IsArray = 1;
    BeginField("size", "int", count, 0);
    m_Active->m_ByteSize = 4;
    EndField();
}

void TypeTreeTransfer::EndArray()
{
    // Replaces the sum of the count and one element, which would describe an array of length one;
    // EndField then carries the -1 upwards.
    m_Active->m_ByteSize = -1;
    EndField();
}

void TypeTreeTransfer::SetVersion(int version)
{
    m_Active->m_Version = version;
}

void TypeTreeTransfer::Align()
{
    // Marks the field closed last, so it must be called after that field's EndField and does
    // nothing before the first child.
    if (m_Active == nullptr || m_Active->m_Children.empty())
        return;
    m_Active->m_Children.back()->m_MetaFlag |= kAlignBytesMetaFlag;
    m_Active->m_MetaFlag |= kAnyChildAlignsMetaFlag;
}

void TypeTreeTransfer::AddTypelessData(const char* name, TransferMetaFlags metaFlags)
{
    int32_t count = 0;
    BeginArray(name, "TypelessData", &count, metaFlags);
    BeginField("data", "UInt8", nullptr, 0);
    m_Active->m_ByteSize = 1;
    EndField();
    m_TypelessData = true;
    EndArray();
    // EndArray has made the array the last child of the active node, so the array is aligned and
    // not its "data" element.
    Align();
}

#pragma once
// Words that steer a transfer. TransferFlags are given to a transfer object when it is made and
// read by transfer bodies; TransferMetaFlags go with every field and are kept in the field's
// type-tree node. Meta bits without an effect here are carried through unchanged.

#include <cstdint>

typedef uint32_t TransferFlags;
typedef uint32_t TransferMetaFlags;

enum : uint32_t
{
    kNoTransferFlags = 0,
    // References are stored as (file ID, path ID) of the serialized file being read or written.
    kTransferFileRelativeReferences = 0x1,
    // Type trees only: fields with meta flag kNoFieldIndexMetaFlag get no index.
    kTransferSkipFlaggedFieldIndices = 0x20,
    kTransferFromSerializedFile = 0x100,
    kTransferSwappedByteOrder = 0x200,
    // The game object's component list, the component's game object and the transform's parent
    // and children are left out: the state of one object is being copied onto another.
    kTransferIgnoreHierarchyLinks = 0x4000,
    kTransferOnLoadingThread = 0x800000,
    kTransferFromBuiltinResource = 0x1000000
};

enum : uint32_t
{
    kNoTransferMetaFlags = 0,
    // The reference collector follows only references whose current meta flags contain it.
    kStrongReferenceMetaFlag = 0x40,
    kNoFieldIndexMetaFlag = 0x1000,
    // Type trees: the stream is aligned to 4 after this field.
    kAlignBytesMetaFlag = 0x4000,
    // Type trees: this node or a descendant aligns after itself.
    kAnyChildAlignsMetaFlag = 0x8000
};

#include "Runtime/Serialize/SerializedStateCopy.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Runtime/Core/Transfer/TypeTree.h"

void WriteObjectToMemory(Object& object, std::vector<uint8_t>& bytes, TransferFlags flags)
{
    std::vector<uint8_t>().swap(bytes);
    BinaryWriteTransfer transfer(flags, BinaryWriteTransfer::kThisPlayerTarget, 0);
    MemoryCacheWriter writer(bytes);
    transfer.GetCachedWriter().InitWrite(writer);
    object.SerializeWrite(transfer);
    const size_t position = transfer.GetCachedWriter().GetPosition();
    const bool ended = transfer.GetCachedWriter().EndWrite();
    if (!ended || position != bytes.size())
        ErrorString("Error while writing serialized data.");
}

void ReadObjectFromMemory(Object& object, const std::vector<uint8_t>& bytes, TransferFlags flags)
{
    BinaryReadTransfer transfer(flags);
    MemoryCacheReader reader(bytes);
    transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
    object.SerializeRead(transfer);
    const size_t end = transfer.GetCachedReader().EndRead();
    if (end > bytes.size())
        ErrorString("Error while reading serialized data.");
}

void CopySerializedState(Object& source, Object& destination)
{
    if (source.GetClassID() != destination.GetClassID())
    {
        ErrorString("Source and Destination Types do not match");
        return;
    }
    if (source.HasPerInstanceLayout())
    {
        TypeTree sourceTree;
        TypeTree destinationTree;
        TypeTree::CopyFrom(source, sourceTree, kTransferIgnoreHierarchyLinks);
        TypeTree::CopyFrom(destination, destinationTree, kTransferIgnoreHierarchyLinks);
        if (!(sourceTree == destinationTree))
        {
            ErrorString("Source and Destination Types do not match");
            return;
        }
    }
    std::vector<uint8_t> buffer;
    WriteObjectToMemory(source, buffer, kTransferIgnoreHierarchyLinks);
    ReadObjectFromMemory(destination, buffer, kTransferIgnoreHierarchyLinks);
    destination.AwakeAfterLoad(4);
}

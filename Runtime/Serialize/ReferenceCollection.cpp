/*
 * Walks strong references depth first: GenerateInstanceID runs an object's reference remap with
 * itself as the functor, so the references met there come back into the same method.
 */
#include "Runtime/Serialize/ReferenceCollection.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Transfer/ReferenceRemapTransfer.h"

int32_t IDCollectorFunctor::GenerateInstanceID(int32_t instanceID, TransferMetaFlags metaFlags)
{
    if ((metaFlags & kStrongReferenceMetaFlag) == 0)
        return instanceID;
    Object* object = DerefInstanceID(instanceID);
    if (object == nullptr)
        return instanceID;
    // Inserted before descending: with A and B referring to each other, the second visit to A
    // stops here.
    if (!m_IDs->insert(instanceID).second)
        return instanceID;
    ReferenceRemapTransfer transfer(0, false);
    transfer.SetGenerateIDFunctor(this);
    object->SerializeRemapPPtrs(transfer);
    return instanceID;
}

void CollectInstanceID(Object& object, std::set<int32_t>& ids)
{
    IDCollectorFunctor collector(ids);
    collector.GenerateInstanceID(object.GetInstanceID(), kStrongReferenceMetaFlag);
}

#pragma once
// The abstract base of the animation assets that controllers and animators depend on: it keeps
// the list of those dependants and tells them when it changes.

#include "Runtime/Core/Containers/BackReferenceList.h"
#include "Runtime/Core/NamedObject/NamedObject.h"

class Motion : public NamedObject
{
    DECLARE_ABSTRACT_OBJECT_CLASS(Motion, NamedObject, 207)
public:
    Motion(MemoryLabel label, ObjectCreationMode mode);
    // Unlinks every dependant.
    ~Motion() override;

    // Links the dependant's list and this motion's user list to each other; either side may drop
    // the link later.
    virtual void AddUserList(BackReferenceList& dependant);
    // "OnDidModifyMotion" to every dependant, from the last linked to the first.
    void NotifyUsers();
    uint32_t GetUserCount() const { return m_UserList.Count(); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

protected:
    BackReferenceList m_UserList;
};

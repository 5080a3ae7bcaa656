/*
 * Hands a motion's dependant bookkeeping to BackReferenceList: users are linked on request,
 * messaged on change and cleared on destruction, so that none stays linked to a destroyed motion.
 */
#include "Runtime/Animation/Motion.h"

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

IMPLEMENT_OBJECT_CLASS(Motion)
IMPLEMENT_OBJECT_SERIALIZE(Motion)

Motion::Motion(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_UserList(this, kMemDynamicArray) {}

Motion::~Motion() { BackReferenceList::Clear(m_UserList); }

void Motion::AddUserList(BackReferenceList& dependant) { BackReferenceList::Link(m_UserList, dependant); }

void Motion::NotifyUsers() { BackReferenceList::SendMessage(m_UserList, kOnDidModifyMotion); }

/*
 * Keeps the identifiers in a circular doubly linked list around a head node that carries no
 * identifier. The first listed constructor creates the head on demand, so static identifiers can
 * be constructed in whatever order the program initialises them. Each listed identifier holds its
 * own node, which lets its destructor unlink without a search. DestroyMessageIdentifierList frees
 * the nodes and clears those pointers, so destructors that run later do nothing.
 */
#include "Runtime/Core/BaseClasses/MessageIdentifier.h"

#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
MessageIdentifier::ListNode* gIdentifierListHead = nullptr;
}

MessageIdentifier::ListNode* MessageIdentifier::GetListHead(bool create)
{
    if (gIdentifierListHead == nullptr && create)
    {
        gIdentifierListHead =
            static_cast<ListNode*>(VARAV_MALLOC(kMemPermanent, sizeof(ListNode)));
        // A head linked to itself is the empty list, so inserting and unlinking need no special
        // case for it.
        gIdentifierListHead->prev = gIdentifierListHead;
        gIdentifierListHead->next = gIdentifierListHead;
        gIdentifierListHead->identifier = nullptr;
    }
    return gIdentifierListHead;
}

MessageIdentifier::MessageIdentifier(const char* name, int opts, int parameterClass, const char* scriptParameter)
    : messageName(name)
    , scriptParameterName(scriptParameter)
    , messageID(-1)
    , parameterClassID(parameterClass)
    , options(opts)
    , m_Listed(true)
    , m_Node(nullptr)
{
    ListNode* head = GetListHead(true);
    ListNode* node = static_cast<ListNode*>(VARAV_MALLOC(kMemPermanent, sizeof(ListNode)));
    node->identifier = this;
    // Appends at the tail. head->prev still has to name the old tail in the next two steps, so it
    // is overwritten last.
    node->next = head;
    node->prev = head->prev;
    head->prev->next = node;
    head->prev = node;
    m_Node = node;
}

MessageIdentifier::~MessageIdentifier()
{
    // After DestroyMessageIdentifierList the nodes are gone already.
    if (!m_Listed || m_Node == nullptr || gIdentifierListHead == nullptr)
        return;
    m_Node->prev->next = m_Node->next;
    m_Node->next->prev = m_Node->prev;
    VARAV_FREE(kMemPermanent, m_Node);
    m_Node = nullptr;
}

MessageIdentifier::MessageIdentifier(UnlistedTag, const char* name, int opts, int parameterClass,
                                     const char* scriptParameter)
    : messageName(name)
    , scriptParameterName(scriptParameter)
    , messageID(-1)
    , parameterClassID(parameterClass)
    , options(opts)
    , m_Listed(false)
    , m_Node(nullptr)
{
}

MessageIdentifier::MessageIdentifier(const MessageIdentifier& other)
    : messageName(other.messageName)
    , scriptParameterName(other.scriptParameterName)
    , messageID(other.messageID)
    , parameterClassID(other.parameterClassID)
    , options(other.options)
    , m_Listed(false)
    , m_Node(nullptr)
{
}

// Leaves m_Listed and m_Node alone: list membership belongs to the object, not to its value.
MessageIdentifier& MessageIdentifier::operator=(const MessageIdentifier& other)
{
    messageName = other.messageName;
    scriptParameterName = other.scriptParameterName;
    messageID = other.messageID;
    parameterClassID = other.parameterClassID;
    options = other.options;
    return *this;
}

void DestroyMessageIdentifierList()
{
    MessageIdentifier::ListNode* head = gIdentifierListHead;
    if (head == nullptr)
        return;
    for (MessageIdentifier::ListNode* n = head->next; n != head;)
    {
        // The successor is read before the node holding it is freed.
        MessageIdentifier::ListNode* next = n->next;
        n->identifier->m_Node = nullptr;
        VARAV_FREE(kMemPermanent, n);
        n = next;
    }
    VARAV_FREE(kMemPermanent, head);
    gIdentifierListHead = nullptr;
}

#pragma once
// Numbers the declared messages, collects the native handlers that each class and its bases
// registered, and answers with one bit test whether a class takes a message.
//
// Order of use: CreateMessageRegistry (after the classes are registered), RegisterMessageCallback
// from the class init callbacks, MessageRegistry::Initialize once; from then on the registry is
// read-only and delivery works. Registrations made after Initialize are not seen.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/MessageIdentifier.h"

class Object;

typedef void (*MessageHandler)(Object* receiver, int messageIndex, MessageData& data);
// Asked with empty message data whether the receiver really handles a message that only its
// catch-all handler would take.
typedef bool (*CanHandleMessageCheck)(Object* receiver, int messageIndex, MessageData& data);

struct MessageCallbackTable
{
    std::vector<MessageHandler> handlers;
    std::vector<int> parameterClassIDs;
    MessageHandler catchAllHandler = nullptr;
    CanHandleMessageCheck canHandleCheck = nullptr;
};

class MessageRegistry
{
public:
    void Initialize();

    bool HasMessageCallback(int classID, int messageIndex) const
    {
        if (static_cast<unsigned>(classID) >= static_cast<unsigned>(m_ClassCount) ||
            static_cast<unsigned>(messageIndex) >= static_cast<unsigned>(m_MessageCount))
            return false;
        const uint32_t bit = static_cast<uint32_t>(classID) + static_cast<uint32_t>(messageIndex) * m_ClassCount;
        return (m_SupportBits[bit >> 5] >> (bit & 31)) & 1u;
    }

    // One class's support of one message, set or cleared in place; a message can be muted for a
    // class for a while and given back.
    void SetMessageCallbackSupported(int classID, int messageIndex, bool supported)
    {
        if (static_cast<unsigned>(classID) >= static_cast<unsigned>(m_ClassCount) ||
            static_cast<unsigned>(messageIndex) >= static_cast<unsigned>(m_MessageCount))
            return;
        const uint32_t bit = static_cast<uint32_t>(classID) + static_cast<uint32_t>(messageIndex) * m_ClassCount;
        if (supported)
            m_SupportBits[bit >> 5] |= 1u << (bit & 31);
        else
            m_SupportBits[bit >> 5] &= ~(1u << (bit & 31));
    }

    // Only used after a successful support test.
    static void Dispatch(const MessageCallbackTable& table, Object* receiver, int messageIndex, MessageData& data)
    {
        MessageHandler handler = static_cast<size_t>(messageIndex) < table.handlers.size() ? table.handlers[messageIndex]
                                                                                              : nullptr;
        if (handler == nullptr)
            handler = table.catchAllHandler;
        handler(receiver, messageIndex, data);
    }
    bool DispatchToClass(int classID, Object* receiver, int messageIndex, MessageData& data) const
    {
        if (!HasMessageCallback(classID, messageIndex))
            return false;
        Dispatch(m_ClassTables[classID], receiver, messageIndex, data);
        return true;
    }

    bool CanHandleMessage(Object* receiver, int classID, int messageIndex) const;

    const MessageCallbackTable* GetClassTable(int classID) const
    {
        return static_cast<unsigned>(classID) < m_ClassTables.size() ? &m_ClassTables[classID] : nullptr;
    }

    int GetMessageCount() const { return m_MessageCount; }
    int GetClassCount() const { return m_ClassCount; }
    const char* GetMessageName(int index) const { return m_Records[index].messageName; }
    int GetMessageParameterClassID(int index) const { return m_Records[index].parameterClassID; }
    MessageIdentifier GetMessageIdentifier(int index) const { return m_Records[index]; }
    // -1 when no numbered message has that name.
    int GetMessageIndex(const std::string& name) const
    {
        std::map<std::string, int>::const_iterator it = m_NameIndex.find(name);
        return it == m_NameIndex.end() ? -1 : it->second;
    }

private:
    friend void CreateMessageRegistry();
    friend void DestroyMessageRegistry();

    std::vector<uint32_t> m_SupportBits;
    std::vector<MessageCallbackTable> m_ClassTables;
    int m_ClassCount = 0;
    int m_MessageCount = 0;
    std::vector<MessageIdentifier> m_Records;
    std::map<std::string, int> m_NameIndex;
};

void CreateMessageRegistry();
// Frees the registry and the registration tables (the game object class's cleanup).
void DestroyMessageRegistry();
MessageRegistry& GetMessageRegistry();
bool IsMessageRegistryCreated();

void RegisterMessageCallback(int classID, const MessageIdentifier& message, MessageHandler handler,
                             int parameterClassID);
void RegisterAllMessagesCallback(int classID, MessageHandler catchAllHandler, CanHandleMessageCheck canHandleCheck);

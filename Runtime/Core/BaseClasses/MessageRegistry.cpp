/*
 * Turns the declared messages into numbered records and the registered handlers into a table of
 * support bits. CreateMessageRegistry sorts the listed identifiers by name and writes each one's
 * number back into it, which registration needs as an index. Handlers then collect per class in
 * gRegistrationTables. Initialize fills each class's gaps from its ancestors, copies the result
 * into the registry, computes one bit per class and message, and empties the temporary tables.
 */
#include "Runtime/Core/BaseClasses/MessageRegistry.h"

#include <algorithm>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/Word.h"

namespace
{
MessageRegistry* gMessageRegistry = nullptr;
std::vector<MessageCallbackTable>* gRegistrationTables = nullptr;
// The largest class ID derived from Component, computed at the first registration and kept.
int gLargestComponentClassID = -1;

enum
{
    kComponentClassID = 2
};

// Makes room for classID and, at the least, for every component class, so that most registrations
// cause no further growth. With a largest component ID of 200, registering class 4 gives 201
// tables. Growth can move the tables, so callers take their reference afterwards. The caller has
// checked that gRegistrationTables exists.
void GrowRegistrationTables(int classID)
{
    if (gLargestComponentClassID < 0)
    {
        std::vector<int> components;
        Object::FindAllDerivedClasses(kComponentClassID, components, false);
        gLargestComponentClassID = components.empty() ? 0 : *std::max_element(components.begin(), components.end());
    }
    const size_t wanted = static_cast<size_t>(std::max(classID, gLargestComponentClassID)) + 1;
    if (gRegistrationTables->size() < wanted)
        gRegistrationTables->resize(wanted);
}

// Bit 70 lands in word 2 (70 >> 5) at position 6 (70 & 31). There is no range check; the vector
// must already be large enough.
void SetSupportBit(std::vector<uint32_t>& bits, uint32_t bit)
{
    bits[bit >> 5] |= 1u << (bit & 31);
}
}

void CreateMessageRegistry()
{
    RegisterScriptMessages();
    // A repeated call keeps the existing registry and rebuilds its records and name index below.
    if (gMessageRegistry == nullptr)
        gMessageRegistry = VARAV_NEW(MessageRegistry, kMemNewDelete)();
    if (gRegistrationTables == nullptr)
        gRegistrationTables = VARAV_NEW(std::vector<MessageCallbackTable>, kMemNewDelete)();
    gLargestComponentClassID = -1;

    // Names compare bytewise; the first definition of a name wins.
    typedef std::map<std::string, const MessageIdentifier*> NameMap;
    NameMap sorted;
    MessageIdentifier::ForEachIdentifier([&sorted](MessageIdentifier& identifier) {
        if (identifier.options & MessageIdentifier::kDontSendToScripts)
            return;
        // insert leaves an existing entry alone, so a failed insert means a duplicate name.
        // Duplicates are compared with the first definition and differences are logged, but
        // numbering carries on.
        std::pair<NameMap::iterator, bool> inserted = sorted.insert(std::make_pair(identifier.messageName, &identifier));
        if (inserted.second)
            return;
        const MessageIdentifier& first = *inserted.first->second;
        const std::string conflictingDefinitions = std::string("There are conflicting definitions of the message: ") +
                                                   identifier.messageName +
                                                   ". The parameter of one message has to be the same across all "
                                                   "definitions of that message.";
        if (first.parameterClassID != identifier.parameterClassID)
            LogMessage(conflictingDefinitions, 0, "", 56, kLogModeError);
        if (first.scriptParameterName != identifier.scriptParameterName)
            LogMessage(conflictingDefinitions, 0, "", 64, kLogModeError);
        if (first.options != identifier.options)
            LogMessage(std::string("There are conflicting options of the message: ") + identifier.messageName, 0, "",
                       71, kLogModeError);
    });

    MessageRegistry& registry = *gMessageRegistry;
    registry.m_Records.clear();
    registry.m_NameIndex.clear();
    // MessageIdentifier has no default constructor, so resize needs a model record; the unlisted
    // one keeps the global list unchanged while it is being built and copied.
    registry.m_Records.resize(sorted.size(), MessageIdentifier(MessageIdentifier::UnlistedTag(), nullptr,
                                                               MessageIdentifier::kSendToScripts, 0, nullptr));
    int number = 0;
    // Numbers follow the sorted names, not construction order: "Alpha", "Beta" and "alpha" become
    // 0, 1 and 2, as capitals sort first bytewise.
    for (NameMap::const_iterator it = sorted.begin(); it != sorted.end(); ++it, ++number)
    {
        registry.m_NameIndex[it->first] = number;
        registry.m_Records[number] = *it->second;
        // Must follow the assignment, which also copies the source's messageID, still -1 or left
        // from an earlier numbering.
        registry.m_Records[number].messageID = number;
    }
    registry.m_MessageCount = number;

    // A second walk, because duplicates that lost in the map need the number too. Looking it up by
    // name gives every definition of one message the same index.
    MessageIdentifier::ForEachIdentifier([&registry](MessageIdentifier& identifier) {
        if (identifier.options & MessageIdentifier::kDontSendToScripts)
        {
            identifier.messageID = -1;
            return;
        }
        identifier.messageID = registry.GetMessageIndex(identifier.messageName);
    });
}

void DestroyMessageRegistry()
{
    VARAV_DELETE(gMessageRegistry, kMemNewDelete);
    typedef std::vector<MessageCallbackTable> Tables;
    if (gRegistrationTables != nullptr)
    {
        // Destroys and frees in two steps; the typedef supplies a plain type name for the explicit
        // destructor call.
        gRegistrationTables->~Tables();
        LabelledFree(gRegistrationTables, kMemNewDelete);
        gRegistrationTables = nullptr;
    }
    gLargestComponentClassID = -1;
}

// Dereferences without a test, so it may be called only while IsMessageRegistryCreated returns
// true.
MessageRegistry& GetMessageRegistry()
{
    return *gMessageRegistry;
}

bool IsMessageRegistryCreated()
{
    return gMessageRegistry != nullptr;
}

// Registering the same class and message again replaces the earlier handler. Message numbers must
// have been assigned before this is called, or the registration is dropped.
void RegisterMessageCallback(int classID, const MessageIdentifier& message, MessageHandler handler,
                             int parameterClassID)
{
    // An unnumbered message takes no handler.
    if (message.messageID < 0 || classID < 0 || gRegistrationTables == nullptr)
        return;
    GrowRegistrationTables(classID);
    MessageCallbackTable& table = (*gRegistrationTables)[classID];
    const size_t index = static_cast<size_t>(message.messageID);
    // Both arrays grow together so that one index serves both. Message 5 in an empty table gives
    // six entries, the first five with a null handler.
    if (table.handlers.size() <= index)
    {
        table.handlers.resize(index + 1, nullptr);
        table.parameterClassIDs.resize(index + 1, 0);
    }
    table.handlers[index] = handler;
    table.parameterClassIDs[index] = parameterClassID;
}

void RegisterAllMessagesCallback(int classID, MessageHandler catchAllHandler, CanHandleMessageCheck canHandleCheck)
{
    if (classID < 0 || gRegistrationTables == nullptr)
        return;
    GrowRegistrationTables(classID);
    MessageCallbackTable& table = (*gRegistrationTables)[classID];
    table.catchAllHandler = catchAllHandler;
    table.canHandleCheck = canHandleCheck;
}

void MessageRegistry::Initialize()
{
    std::vector<MessageCallbackTable>& tables = *gRegistrationTables;

    std::vector<int> registered;
    Object::FindAllDerivedClasses(0, registered, false);
    // Relies on the last listed class having the largest ID; the tables then cover every ID from 0
    // up to it, with unused IDs left empty.
    const int classCount = registered.empty() ? 1 : registered.back() + 1;
    tables.resize(static_cast<size_t>(classCount));

    // The nearest ancestor with a handler wins, since nearer ancestors are merged first.
    for (int i = 0; i < classCount; ++i)
    {
        if (Object::FindClassInfo(i) == nullptr)
            continue;
        MessageCallbackTable& derived = tables[i];
        // The walk ends at class ID 0, so whatever table 0 holds is not inherited. A base with a
        // lower ID has already been merged; that does not change the result, since its gaps were
        // filled from its own nearest ancestors.
        for (int a = Object::GetBaseClassID(i); a != 0; a = Object::GetBaseClassID(a))
        {
            const MessageCallbackTable& base = tables[a];
            const size_t length = std::max(derived.handlers.size(), base.handlers.size());
            // Grows the derived table to the longer of the two, never shorter, so every index of
            // the base is valid in it.
            derived.handlers.resize(length, nullptr);
            derived.parameterClassIDs.resize(length, 0);
            for (size_t m = 0; m < base.handlers.size(); ++m)
            {
                if (derived.handlers[m] == nullptr && base.handlers[m] != nullptr)
                {
                    // The parameter ID travels with its handler, as the check further down
                    // compares the two as a pair.
                    derived.handlers[m] = base.handlers[m];
                    derived.parameterClassIDs[m] = base.parameterClassIDs[m];
                }
            }
            // The catch-all handler and its check are taken together, so that the check never
            // comes from a different class than the handler.
            if (derived.catchAllHandler == nullptr)
            {
                derived.catchAllHandler = base.catchAllHandler;
                derived.canHandleCheck = base.canHandleCheck;
            }
        }
    }

    m_ClassTables = tables;
    m_ClassCount = classCount;
    m_MessageCount = static_cast<int>(m_NameIndex.size());
    const size_t bitCount = static_cast<size_t>(m_MessageCount) * static_cast<size_t>(m_ClassCount);
    // Rounds up to whole words: 10 classes and 7 messages need 70 bits, and (70 + 31) / 32 gives 3
    // words.
    m_SupportBits.assign((bitCount + 31) / 32, 0u);

    for (int i = 0; i < m_ClassCount; ++i)
    {
        const MessageCallbackTable& table = m_ClassTables[i];
        for (int j = 0; j < m_MessageCount; ++j)
        {
            // A table reaches only as far as its highest registered message, so an index past its
            // end counts as no handler.
            const MessageHandler handler = static_cast<size_t>(j) < table.handlers.size() ? table.handlers[j] : nullptr;
            bool takes;
            if (handler != nullptr)
            {
                takes = true;
                const int handlerParameter = table.parameterClassIDs[j];
                const int messageParameter = m_Records[j].parameterClassID;
                // A handler registered with parameter 0 is accepted whatever the message carries;
                // otherwise the IDs must be equal. A handler for 100001 on a message with 100000
                // is logged and its support bit stays clear, so DispatchToClass does not call it.
                if (handlerParameter != 0 && handlerParameter != messageParameter)
                {
                    LogMessage(FormatString("The message: %s in the class with classID: %d uses a parameter type that "
                                            "is different from the message's parameter type: %d != %d.",
                                            m_Records[j].messageName, i, handlerParameter, messageParameter),
                               0, "", 150, kLogModeError);
                    takes = false;
                }
            }
            else
                takes = table.catchAllHandler != nullptr && (m_Records[j].options & MessageIdentifier::kSendToScripts);
            // This layout has to match HasMessageCallback and SetMessageCallbackSupported. With 10
            // classes, class 3 and message 2 use bit 3 + 2 * 10 = 23.
            if (takes)
                SetSupportBit(m_SupportBits, static_cast<uint32_t>(i + j * m_ClassCount));
        }
    }

    tables.clear();
}

// Answers from the handler tables, not the support bits, so muting a message through
// SetMessageCallbackSupported does not change the result. The unsigned comparison also rejects
// index -1.
bool MessageRegistry::CanHandleMessage(Object* receiver, int classID, int messageIndex) const
{
    const MessageCallbackTable* table = GetClassTable(classID);
    if (table == nullptr || static_cast<unsigned>(messageIndex) >= static_cast<unsigned>(m_MessageCount))
        return false;
    if (static_cast<size_t>(messageIndex) < table->handlers.size() && table->handlers[messageIndex] != nullptr)
        return true;
    // A catch-all handler alone proves nothing about one message, so the receiver itself is asked.
    // Without a check function the answer is false.
    if (table->catchAllHandler != nullptr && (m_Records[messageIndex].options & MessageIdentifier::kSendToScripts) &&
        table->canHandleCheck != nullptr)
    {
        MessageData empty;
        return table->canHandleCheck(receiver, messageIndex, empty);
    }
    return false;
}

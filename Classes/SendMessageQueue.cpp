/*
 * Carries messages from the threads that send them to script objects on the main thread.
 * QueueSendMessage and AppendQueuedMessages put deep copies of the object name, method name and
 * argument on the queue under its mutex, so senders keep their own memory. The installed stage of
 * the player loop drains the queue: each entry's object is looked up by path, its argument becomes
 * a managed object, and the script method is called. The copies belong to the queue, then to the
 * delivery buffer, and are freed after their batch has run.
 */
#include "Classes/SendMessageQueue.h"

#include <cstring>
#include <new>
#include <utility>

#include "Platform/Shell/FrameworkCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Transform/TransformNamePaths.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptObjects.h"
#include "Runtime/Player/PlayerLoop.h"

namespace
{
enum { kMaxSendMessageNesting = 10 };

// Main thread only, like the delivery that uses it.
int gConversionNesting = 0;

bool gStageInstalled = false;
// The stage that was in place before; it runs last, after this queue is drained.
void (*gPreviousStage)() = nullptr;

void DeliverStage()
{
    // The device frameworks' callbacks come first, so what they queue for scripts (the beacon
    // plugin's reports) reaches them in the same frame, never inside the callback.
    DeliverFrameworkCallbacks();
    DeliverQueuedMessages();
    if (gPreviousStage != nullptr)
        gPreviousStage();
}

const char* NameText(const SendMessageString& name) { return name.bytes != nullptr ? name.bytes : ""; }

void DeliverEntry(SendMessageEntry& entry)
{
    Transform* found = FindGameObjectByPath(NameText(entry.objectName), static_cast<size_t>(entry.objectName.length));
    if (found == nullptr)
    {
        ConsolePrintf("SendMessage: object %s not found!\n", NameText(entry.objectName));
        return;
    }
    // Converted only once the object is found, so a message to a missing object makes no managed
    // objects.
    MonoObject* argument = ConvertSendMessageValue(entry.argument);
    if (!SendScriptMessageToGameObject(found->GetGameObject(), NameText(entry.methodName), argument))
        ConsolePrintf("SendMessage: object %s does not have receiver for function %s!\n", NameText(entry.objectName),
                      NameText(entry.methodName));
}

// Entries being delivered: the queue's array is swapped with this one, so both keep their
// capacity from frame to frame.
SendMessageEntries& DeliveryBuffer()
{
    static SendMessageEntries* buffer = VARAV_NEW(SendMessageEntries, kMemDynamicArray)();
    return *buffer;
}
}

SendMessageString CopySendMessageString(const char* bytes, int32_t length)
{
    SendMessageString copy;
    // Null, empty and negative-length input all give the default string, so bytes may be null and
    // readers need a check such as the one in NameText.
    if (bytes == nullptr || length <= 0)
        return copy;
    // One byte more for the terminator: "Go" has length 2 and takes 3 bytes, and the stored length
    // stays 2.
    copy.bytes = static_cast<char*>(VARAV_MALLOC(kMemString, static_cast<size_t>(length) + 1));
    std::memcpy(copy.bytes, bytes, static_cast<size_t>(length));
    copy.bytes[length] = '\0';
    copy.length = length;
    return copy;
}

SendMessageString CopySendMessageString(const char* text)
{
    return text == nullptr ? SendMessageString() : CopySendMessageString(text, static_cast<int32_t>(std::strlen(text)));
}

void FreeSendMessageString(SendMessageString& text)
{
    if (text.bytes != nullptr)
        VARAV_FREE(kMemString, text.bytes);
    text = SendMessageString();
}

void AllocateSendMessageArray(SendMessageValue& value, int32_t count)
{
    value.type = kSendMessageArray;
    value.elementCount = count > 0 ? count : 0;
    value.elements = nullptr;
    if (value.elementCount == 0)
        return;
    value.elements = static_cast<SendMessageValue*>(
        VARAV_MALLOC(kMemDynamicArray, sizeof(SendMessageValue) * static_cast<size_t>(value.elementCount)));
    // The allocation gives raw memory, so each element is constructed in place before anything
    // assigns to it or frees it.
    for (int32_t i = 0; i < value.elementCount; ++i)
        new (&value.elements[i]) SendMessageValue();
}

SendMessageValue CopySendMessageValue(const SendMessageValue& value)
{
    SendMessageValue copy;
    copy.type = value.type;
    copy.integer = value.integer;
    copy.number = value.number;
    copy.text = CopySendMessageString(value.text.bytes, value.text.length);
    if (value.elementCount > 0 && value.elements != nullptr)
    {
        AllocateSendMessageArray(copy, value.elementCount);
        // AllocateSendMessageArray has set the type to array; the copy must keep the source's.
        copy.type = value.type;
        for (int32_t i = 0; i < value.elementCount; ++i)
            copy.elements[i] = CopySendMessageValue(value.elements[i]);
    }
    return copy;
}

void FreeSendMessageValue(SendMessageValue& value)
{
    // Text and elements are both released whatever the type says, matching CopySendMessageValue,
    // which copies both. The fields are reset, so freeing the value again does nothing.
    FreeSendMessageString(value.text);
    if (value.elements != nullptr)
    {
        for (int32_t i = 0; i < value.elementCount; ++i)
            FreeSendMessageValue(value.elements[i]);
        VARAV_FREE(kMemDynamicArray, value.elements);
    }
    value.elements = nullptr;
    value.elementCount = 0;
}

SendMessageEntry CopySendMessageEntry(const SendMessageEntry& entry)
{
    SendMessageEntry copy;
    copy.objectName = CopySendMessageString(entry.objectName.bytes, entry.objectName.length);
    copy.methodName = CopySendMessageString(entry.methodName.bytes, entry.methodName.length);
    copy.argument = CopySendMessageValue(entry.argument);
    return copy;
}

void FreeSendMessageEntry(SendMessageEntry& entry)
{
    FreeSendMessageString(entry.objectName);
    FreeSendMessageString(entry.methodName);
    FreeSendMessageValue(entry.argument);
}

SendMessageQueue& GetSendMessageQueue()
{
    // Made once even when two threads arrive together, and never destroyed: a sender may still
    // run while the process exits.
    static SendMessageQueue* queue = VARAV_NEW(SendMessageQueue, kMemDynamicArray)();
    return *queue;
}

void AppendQueuedMessages(SendMessageQueue& queue, int count, const SendMessageEntry* entries)
{
    // Held over the whole batch, so the entries of one call stay next to each other and in order.
    Mutex::AutoLock lock(queue.mutex);
    for (int i = 0; i < count; ++i)
    {
        // Doubling keeps the moves few: from nothing, the room asked for is 1, 2, 4, then 8
        // entries.
        if (queue.entries.size() == queue.entries.capacity())
            queue.entries.reserve(queue.entries.empty() ? 1 : queue.entries.size() * 2);
        queue.entries.push_back(CopySendMessageEntry(entries[i]));
    }
}

void QueueSendMessage(const char* objectName, const char* methodName, const char* message)
{
    SendMessageEntry entry;
    entry.objectName = CopySendMessageString(objectName);
    entry.methodName = CopySendMessageString(methodName);
    entry.argument.type = kSendMessageText;
    entry.argument.integer = -1;
    entry.argument.number = -1.0f;
    entry.argument.text = CopySendMessageString(message);
    AppendQueuedMessages(GetSendMessageQueue(), 1, &entry);
    FreeSendMessageEntry(entry);
}

void DeliverQueuedMessages(SendMessageQueue& queue)
{
    // One buffer serves every delivery, so a receiver must not start another delivery while this
    // one is walking it.
    SendMessageEntries& delivering = DeliveryBuffer();
    for (;;)
    {
        {
            Mutex::AutoLock lock(queue.mutex);
            if (queue.entries.empty())
                return;
            // The buffer is empty here, so the swap empties the queue. The scripts then run
            // without the lock and may queue messages themselves; those are picked up by the next
            // round of the loop, in the same call.
            delivering.swap(queue.entries);
        }
        for (SendMessageEntry& entry : delivering)
            DeliverEntry(entry);
        for (SendMessageEntry& entry : delivering)
            FreeSendMessageEntry(entry);
        delivering.clear();
    }
}

void DeliverQueuedMessages()
{
    DeliverQueuedMessages(GetSendMessageQueue());
}

void InstallSendMessageQueueStage()
{
    // A second install would save DeliverStage as its own previous stage, and it would then call
    // itself without end.
    if (gStageInstalled)
        return;
    gStageInstalled = true;
    PlayerLoopStages& stages = GetPlayerLoopStages();
    gPreviousStage = stages.deliverQueuedMessages;
    stages.deliverQueuedMessages = &DeliverStage;
}

MonoObject* ConvertSendMessageValue(const SendMessageValue& value)
{
    // The destructor lowers the count on each way out, including the early return.
    struct Nesting
    {
        Nesting() { ++gConversionNesting; }
        ~Nesting() { --gConversionNesting; }
    } nesting;
    // The outermost value is level 1, so ten levels convert and a value at level 11 becomes null.
    // An array at level 10 keeps its length but holds only nulls.
    if (gConversionNesting > kMaxSendMessageNesting)
        return nullptr;
    MonoDomain* domain = mono_domain_get();
    switch (value.type)
    {
    case kSendMessageInteger:
    {
        int32_t integer = value.integer;
        return mono_value_box(domain, mono_get_int32_class(), &integer);
    }
    case kSendMessageFloat:
    {
        float number = value.number;
        return mono_value_box(domain, mono_get_single_class(), &number);
    }
    case kSendMessageText:
        return reinterpret_cast<MonoObject*>(
            mono_string_new_len(domain, value.text.bytes != nullptr ? value.text.bytes : "", value.text.length));
    case kSendMessageArray:
    {
        const int32_t count = value.elements != nullptr ? value.elementCount : 0;
        MonoArray* array = mono_array_new(domain, mono_get_object_class(), static_cast<uintptr_t>(count));
        for (int32_t i = 0; i < count; ++i)
            mono_array_setref(array, i, ConvertSendMessageValue(value.elements[i]));
        return reinterpret_cast<MonoObject*>(array);
    }
    default:
        return nullptr;
    }
}

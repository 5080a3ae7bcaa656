#pragma once
// Messages to scripts from native code that runs outside the frame (platform delegates, plugins),
// on any thread: the name of a game object, the name of a script method and one argument. The
// player loop delivers them once per frame on the main thread, in the order they arrived.

#include <cstdint>

#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"

#include <vector>

// A private, zero-terminated copy of the bytes; null and length 0 for an empty or absent text.
struct SendMessageString
{
    int32_t length = 0;
    char* bytes = nullptr;
};

enum SendMessageValueType
{
    kSendMessageNone = 1,
    kSendMessageInteger = 2,
    kSendMessageFloat = 3,
    kSendMessageText = 4,
    kSendMessageArray = 5
};

struct SendMessageValue
{
    int32_t type = kSendMessageNone;
    int32_t integer = 0;
    float number = 0.0f;
    SendMessageString text;
    int32_t elementCount = 0;
    SendMessageValue* elements = nullptr;
};

struct SendMessageEntry
{
    SendMessageString objectName;
    SendMessageString methodName;
    SendMessageValue argument;
};

typedef std::vector<SendMessageEntry, stl_allocator<SendMessageEntry, kMemDynamicArray>> SendMessageEntries;

struct SendMessageQueue
{
    Mutex mutex;
    SendMessageEntries entries;
};

// Copies of the text, the value (every nested element) and the entry; Free releases what they hold.
SendMessageString CopySendMessageString(const char* text);
SendMessageString CopySendMessageString(const char* bytes, int32_t length);
void FreeSendMessageString(SendMessageString& text);
SendMessageValue CopySendMessageValue(const SendMessageValue& value);
void FreeSendMessageValue(SendMessageValue& value);
SendMessageEntry CopySendMessageEntry(const SendMessageEntry& entry);
void FreeSendMessageEntry(SendMessageEntry& entry);
// The elements of an array value, each of type none; the value becomes an array of them.
void AllocateSendMessageArray(SendMessageValue& value, int32_t count);

// Any thread. A null message is stored as an empty text, a null name as an empty name.
void QueueSendMessage(const char* objectName, const char* methodName, const char* message);
// The one queue of the process, made by whichever thread asks first.
SendMessageQueue& GetSendMessageQueue();
// Copies of the entries, in their order, under the queue's lock.
void AppendQueuedMessages(SendMessageQueue& queue, int count, const SendMessageEntry* entries);
// Main thread, once per frame. The entries are taken out under the lock and delivered without it,
// so a sender (or a receiver waiting on one) is never held up by the scripts; entries that arrive
// meanwhile, also those a receiver sends, are delivered in the same pass, after the ones before.
void DeliverQueuedMessages(SendMessageQueue& queue);
void DeliverQueuedMessages();

// Installs the delivery as the frame's queued-message stage, once; the device frameworks' waiting
// callbacks run just before it, the stage's former content (the log hand-over, when it was
// installed first) after it.
void InstallSendMessageQueueStage();

struct _MonoObject;
// The managed form of the value: null, a boxed System.Int32 or System.Single, a string, or an
// object array; a value nested deeper than ten levels (the outermost is the first) gives null.
_MonoObject* ConvertSendMessageValue(const SendMessageValue& value);

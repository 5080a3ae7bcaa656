#pragma once
// Application-wide notifications (pause, quit) to every game object that is active in the
// hierarchy, each once, in ascending instance-ID order. Each receiver is looked up again before it
// is sent to, so one that a handler destroyed or deactivated is skipped, and game objects made by
// a handler get nothing. Main thread.

class MessageIdentifier;
struct MessageData;

void SendMessageToAllGameObjects(const MessageIdentifier& message, MessageData& data);

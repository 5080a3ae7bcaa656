#pragma once
// Named engine messages a game object delivers to its components. Each message is declared once
// as a static MessageIdentifier; every identifier joins a global list when it is constructed and
// receives its number when the message registry is created.

#include <cstdint>

struct ManagedObjectWrapper;

// Parameter kinds that are not object classes.
enum MessageParameterKind
{
    kMessageParameterNone = 0,
    kMessageParameterInt = 100000,
    kMessageParameterBool = 100001,
    kMessageParameterFloat = 100002,
    kMessageParameterScriptObject = 100003,
    kMessageParameterCollision = 100004,
    kMessageParameterVector3 = 100005,
    kMessageParameterAnimatorRootMotion = 100006,
    kMessageParameterCollision2D = 100007
};

struct MessageData
{
    // The kind of the data word, as a parameter class ID; 0 for none.
    int32_t type;
    // An integer, a boolean, or the address of the object or record (pointer-wide on this platform).
    intptr_t data;
    // Used with kMessageParameterScriptObject.
    ManagedObjectWrapper* scriptObject;

    MessageData() : type(0), data(0), scriptObject(nullptr) {}
    MessageData(int32_t t, intptr_t d, ManagedObjectWrapper* s = nullptr) : type(t), data(d), scriptObject(s) {}
};

class MessageIdentifier
{
public:
    enum Options
    {
        // Also delivered to script components through their catch-all handler.
        kSendToScripts = 1 << 0,
        // Left out of the registry: keeps index -1 and is never delivered.
        kDontSendToScripts = 1 << 1,
        // Not delivered to a script component whose enabled flag is clear.
        kBypassWhenDisabled = 1 << 2
    };

    MessageIdentifier(const char* name, int options = kSendToScripts, int parameterClassID = 0,
                      const char* scriptParameterName = nullptr);
    // Identifiers are static; one that goes away earlier leaves the global list.
    ~MessageIdentifier();
    // A record outside the global list (the registry's presets).
    struct UnlistedTag
    {
    };
    MessageIdentifier(UnlistedTag, const char* name, int options, int parameterClassID, const char* scriptParameterName);

    // Copies (the registry's records) carry the fields but are not in the global list.
    MessageIdentifier(const MessageIdentifier& other);
    MessageIdentifier& operator=(const MessageIdentifier& other);

    const char* messageName;
    const char* scriptParameterName;
    int messageID;
    int parameterClassID;
    int options;

    struct ListNode
    {
        ListNode* prev;
        ListNode* next;
        MessageIdentifier* identifier;
    };

    // Walks the global list in construction order.
    template <class Visit>
    static void ForEachIdentifier(Visit visit)
    {
        ListNode* head = GetListHead(false);
        if (head == nullptr)
            return;
        for (ListNode* n = head->next; n != head; n = n->next)
            visit(*n->identifier);
    }

private:
    friend void DestroyMessageIdentifierList();
    static ListNode* GetListHead(bool create);
    bool m_Listed;
    ListNode* m_Node;
};

void DestroyMessageIdentifierList();

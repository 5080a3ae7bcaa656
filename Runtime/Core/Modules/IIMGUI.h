#pragma once
// How the script layer reaches the immediate-mode GUI without depending on it: the GUI module
// installs its implementation when its manager is made and null when it is destroyed; callers do
// nothing while the slot is empty.
//
// An object that has an OnGUI carries a GUIObjectNode. While the node is in the manager's list the
// object is called for every GUI event through the node's callbacks.

struct IMGUIObjectState;
class Object;

struct GUIObjectCallbacks
{
    // Whether the object takes part in automatic layout (and so in the depth-sorted passes).
    bool (*usesLayout)(void* object);
    // Runs the object's OnGUI for the current event; true when the event was used.
    bool (*run)(void* object, int useLayout, int skinMode);
    // The object's control-id record, made on first use.
    IMGUIObjectState* (*getObjectState)(void* object);
};

// A link of a circular list. A node not in a list points at itself.
struct GUIObjectNode
{
    GUIObjectNode() : prev(this), next(this), object(nullptr), callbacks(nullptr) {}
    GUIObjectNode(void* owner, const GUIObjectCallbacks* calls) : prev(this), next(this), object(owner), callbacks(calls) {}
    // Only unlinks: the manager may be gone at this point, and a node that still sat in a pending
    // list of a running dispatch has been taken out of it by RemoveGUIObject before.
    ~GUIObjectNode() { Unlink(); }
    GUIObjectNode(const GUIObjectNode&) = delete;
    GUIObjectNode& operator=(const GUIObjectNode&) = delete;

    bool IsInList() const { return next != this; }
    void Unlink()
    {
        prev->next = next;
        next->prev = prev;
        prev = next = this;
    }
    // Puts this node just before the other one (at the end when the other is a list head).
    void InsertBefore(GUIObjectNode& other)
    {
        Unlink();
        prev = other.prev;
        next = &other;
        other.prev->next = this;
        other.prev = this;
    }

    GUIObjectNode* prev;
    GUIObjectNode* next;
    void* object;
    const GUIObjectCallbacks* callbacks;
};

class IIMGUI
{
public:
    virtual ~IIMGUI() {}

    // Appends the node to the list of objects called for GUI events.
    virtual void AddGUIObject(GUIObjectNode& node) = 0;
    // Takes the node out of the list and out of every pass of a running dispatch.
    virtual void RemoveGUIObject(GUIObjectNode& node) = 0;

    virtual IMGUIObjectState* CreateObjectState() = 0;
    virtual void DestroyObjectState(IMGUIObjectState* state) = 0;

    // The steps around one OnGUI call: the clip frame of the current event and the OnGUI state.
    virtual void BeginScriptGUI(IMGUIObjectState& state) = 0;
    // After a normal return: the OnGUI state ends, then the clip frame with its balance check.
    virtual void EndScriptGUI() = 0;
    // After an exception: the clip stack is emptied and the pointer made absolute again, then the
    // OnGUI state ends.
    virtual void AbortScriptGUI() = 0;
    // Whether the current event has been used.
    virtual bool IsCurrentEventUsed() = 0;
};

IIMGUI* GetIIMGUI();
void SetIIMGUI(IIMGUI* implementation);

// The GUI node of an engine object (the authorization dialog's behaviour), or null. Set by the
// script layer, which owns the objects that carry nodes.
typedef GUIObjectNode* (*GUIObjectNodeResolver)(Object* object);
GUIObjectNodeResolver GetGUIObjectNodeResolver();
void SetGUIObjectNodeResolver(GUIObjectNodeResolver resolver);

#pragma once
// The list link of a behaviour that wants "OnRenderObject" after each camera. The behaviour owns
// the link and supplies the call; the camera list, which lives in a higher library, installs the
// function that links it in while the list exists.

struct RenderObjectCallbackNode
{
    RenderObjectCallbackNode* prev = nullptr;
    RenderObjectCallbackNode* next = nullptr;
    void* behaviour = nullptr;
    void (*call)(void* behaviour) = nullptr;
    bool IsInList() const { return prev != nullptr; }
    void RemoveFromList();
};

typedef void (*RenderObjectCallbackAdder)(RenderObjectCallbackNode& node);
// Null removes the adder; linking then does nothing.
void SetRenderObjectCallbackAdder(RenderObjectCallbackAdder adder);
void AddRenderObjectCallbackNode(RenderObjectCallbackNode& node);

#pragma once
// The render callbacks of behaviours, which the camera module (a higher library) serves. The list
// link of a behaviour that wants "OnRenderObject" after each camera: the behaviour owns the link
// and supplies the call; the camera list installs the function that links it in while the list
// exists. And the image filters of a camera: a behaviour on the camera's game object hands the
// camera a callback that gets the picture (source) and writes the processed one (destination);
// the camera module installs the functions that add and remove them.

class Object;
namespace Varav
{
class Component;
}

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

// source and destination are render textures; null stands for the back buffer.
typedef void (*ImageFilterFunction)(Varav::Component& behaviour, Object* source, Object* destination);

struct ImageFilterHooks
{
    // camera is the camera component of the behaviour's game object.
    void (*add)(Varav::Component& camera, Varav::Component& behaviour, ImageFilterFunction function, bool transformsToLDR,
                bool afterOpaque) = nullptr;
    void (*remove)(Varav::Component& camera, Varav::Component& behaviour, ImageFilterFunction function) = nullptr;
};
// Empty hooks (the default) make adding and removing do nothing.
void SetImageFilterHooks(const ImageFilterHooks& hooks);
const ImageFilterHooks& GetImageFilterHooks();

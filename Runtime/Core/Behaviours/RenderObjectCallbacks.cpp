/*
 * Stores the installed callback adder and image filter functions in file-level state, and unlinks
 * callback nodes, whose linking is left to the adder.
 */
#include "Runtime/Core/Behaviours/RenderObjectCallbacks.h"

namespace
{
RenderObjectCallbackAdder gAdder = nullptr;
ImageFilterHooks gImageFilterHooks;
}

void SetImageFilterHooks(const ImageFilterHooks& hooks)
{
    gImageFilterHooks = hooks;
}

const ImageFilterHooks& GetImageFilterHooks()
{
    return gImageFilterHooks;
}

void RenderObjectCallbackNode::RemoveFromList()
{
    if (prev == nullptr)
        return;
    prev->next = next;
    next->prev = prev;
    // Cleared links make IsInList false and a repeated removal a no-op.
    prev = next = nullptr;
}

void SetRenderObjectCallbackAdder(RenderObjectCallbackAdder adder)
{
    gAdder = adder;
}

void AddRenderObjectCallbackNode(RenderObjectCallbackNode& node)
{
    if (gAdder != nullptr)
        gAdder(node);
}

#pragma once
// What every render loop's sort of queue entries starts with. The loops then order by their own
// keys (pass, batch, distance), which differ between them on purpose.

#include "Runtime/Camera/CameraRenderLoop.h"

// -1, 0 or 1 for a < b, equal, a > b.
template <class T>
inline int Compare(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Sorting layer, then order within it, then the render queue.
inline int CompareQueueHead(const RenderQueueEntry& a, const RenderQueueEntry& b)
{
    if (int c = Compare(a.sortingLayer, b.sortingLayer))
        return c;
    if (int c = Compare(a.sortingOrder, b.sortingOrder))
        return c;
    return Compare(a.queueIndex, b.queueIndex);
}

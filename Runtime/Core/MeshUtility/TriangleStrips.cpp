/*
 * Converts index lists to one joined strip through TriangleStripper, and strips back to lists
 * through templates shared by the 16-bit and 32-bit entry points. Counting and expanding use the
 * same IsDegenerate test, so the count gives exactly the number of triangles written.
 */
#include "Runtime/Core/MeshUtility/TriangleStrips.h"

#include "Runtime/Core/MeshUtility/TriangleStripper.h"

#include <cstring>

bool Stripify(const uint32_t* indices, uint32_t count, dynamic_array<uint32_t>& out)
{
    // Cleared before any check, so each false return leaves out empty.
    out.clear();
    if (count == 0)
        return false;
    TriangleStripper stripper;
    if (!stripper.Init(count / 3, indices))
        return false;
    if (!stripper.Compute() || stripper.GetStripCount() == 0)
        return false;
    const std::vector<uint32_t>& strip = stripper.GetJoinedStrip();
    out.release();
    out.reserve(uint32_t(strip.size()));
    out.resize_uninitialized(uint32_t(strip.size()));
    if (!strip.empty())
        std::memcpy(out.data(), strip.data(), strip.size() * sizeof(uint32_t));
    return true;
}

namespace
{
template <class Index>
inline bool IsDegenerate(const Index* s)
{
    return s[0] == s[1] || s[0] == s[2] || s[1] == s[2];
}

template <class Index>
int CountTriangles(const Index* strip, int count)
{
    int triangles = 0;
    for (int i = 0; i + 2 < count; ++i)
        triangles += !IsDegenerate(strip + i);
    return triangles;
}

template <class In, class Out>
Out* Destripify(const In* strip, int count, Out* out)
{
    for (int i = 0; i + 2 < count; ++i)
    {
        const In* s = strip + i;
        if (IsDegenerate(s))
            continue;
        // The winding follows the position in the strip, not the number of triangles written, so
        // skipped triangles still count. In 0, 1, 2, 2, 3, 3, 3, 4, 5 the real triangles are at 0
        // and 6, both even, and come out as (0, 1, 2) and (3, 4, 5).
        if ((i & 1) == 0)
        {
            *out++ = Out(s[0]);
            *out++ = Out(s[1]);
        }
        else
        {
            *out++ = Out(s[1]);
            *out++ = Out(s[0]);
        }
        *out++ = Out(s[2]);
    }
    return out;
}

template <class In>
void AppendStrip(const In* strip, int count, dynamic_array<uint32_t>& out)
{
    // Counted first because Destripify writes through a bare pointer and does no bounds check. A
    // strip of fewer than 3 indices adds nothing.
    const uint32_t triangles = uint32_t(CountTriangles(strip, count));
    const uint32_t oldSize = out.size();
    out.resize_uninitialized(oldSize + triangles * 3);
    Destripify(strip, count, out.data() + oldSize);
}
}

int CountTrianglesInStrip16(const uint16_t* strip, int count) { return CountTriangles(strip, count); }
int CountTrianglesInStrip32(const uint32_t* strip, int count) { return CountTriangles(strip, count); }
void DestripifyIndices16(const uint16_t* strip, int count, uint16_t* out) { Destripify(strip, count, out); }
void DestripifyIndices32(const uint32_t* strip, int count, uint32_t* out) { Destripify(strip, count, out); }
void DestripifyIndices16To32(const uint16_t* strip, int count, uint32_t* out) { Destripify(strip, count, out); }
void AppendStripAsTriangles16(const uint16_t* strip, int count, dynamic_array<uint32_t>& out) { AppendStrip(strip, count, out); }
void AppendStripAsTriangles32(const uint32_t* strip, int count, dynamic_array<uint32_t>& out) { AppendStrip(strip, count, out); }

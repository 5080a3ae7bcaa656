/*
 * Turns an indexed triangle list into strips that keep each face's winding, then into one joined
 * strip. Init copies the faces and links those that share an edge; Compute takes start faces,
 * least connected first, and has BestStrip keep the longest of three strips grown from each. The
 * chosen strips gather in m_Runs and m_Lengths, from which Join builds m_Joined. Init must succeed
 * before Compute, which works only from the stored faces and links.
 */
#include "Runtime/Core/MeshUtility/TriangleStripper.h"

#include <algorithm>
#include <numeric>

int TriangleAdjacency::FindEdge(uint32_t a, uint32_t b) const
{
    if ((v[0] == a && v[1] == b) || (v[0] == b && v[1] == a))
        return 0;
    if ((v[0] == a && v[2] == b) || (v[0] == b && v[2] == a))
        return 1;
    if ((v[1] == a && v[2] == b) || (v[1] == b && v[2] == a))
        return 2;
    return -1;
}

uint32_t TriangleAdjacency::OppositeVertex(uint32_t a, uint32_t b) const
{
    switch (FindEdge(a, b))
    {
    case 0: return v[2];
    case 1: return v[1];
    case 2: return v[0];
    default: return kBoundary;
    }
}

bool TriangleAdjacency::HasDirectedEdge(uint32_t a, uint32_t b) const
{
    return (v[0] == a && v[1] == b) || (v[1] == a && v[2] == b) || (v[2] == a && v[0] == b);
}

template <class Index>
bool TriangleStripper::InitFaces(uint32_t faceCount, const Index* indices)
{
    // Keeps face numbers within the low 30 bits of a link. Edge numbers stop at 2, so a packed
    // link never has both top bits set and cannot be mistaken for kBoundary.
    if (faceCount > TriangleAdjacency::kFaceMask)
        return false;
    m_Faces.resize(faceCount);
    for (uint32_t f = 0; f < faceCount; ++f)
    {
        TriangleAdjacency& face = m_Faces[f];
        for (int k = 0; k < 3; ++k)
        {
            face.v[k] = uint32_t(indices[f * 3 + uint32_t(k)]);
            face.links[k] = TriangleAdjacency::kBoundary;
        }
    }
    return BuildAdjacency();
}

bool TriangleStripper::Init(uint32_t faceCount, const uint32_t* indices)
{
    return InitFaces(faceCount, indices);
}

bool TriangleStripper::Init(uint32_t faceCount, const uint16_t* indices)
{
    return InitFaces(faceCount, indices);
}

// Writes one record per face edge with its ends ordered low to high, so faces that cross an edge
// in opposite directions still match. After sorting, a run of one is a boundary, a run of two is
// linked both ways, and a longer run returns false with the links only partly filled.
bool TriangleStripper::BuildAdjacency()
{
    struct EdgeRecord
    {
        uint32_t smaller, larger, face;
    };
    const uint32_t faceCount = uint32_t(m_Faces.size());
    std::vector<EdgeRecord> records;
    records.reserve(size_t(faceCount) * 3);
    for (uint32_t f = 0; f < faceCount; ++f)
    {
        const uint32_t* v = m_Faces[f].v;
        const uint32_t ends[3][2] = {{v[0], v[1]}, {v[0], v[2]}, {v[1], v[2]}};
        for (const auto& e : ends)
            records.push_back({std::min(e[0], e[1]), std::max(e[0], e[1]), f});
    }
    // Equal vertex pairs come together; within a pair the faces stay in input order.
    std::stable_sort(records.begin(), records.end(), [](const EdgeRecord& a, const EdgeRecord& b) {
        if (a.larger != b.larger)
            return a.larger < b.larger;
        if (a.smaller != b.smaller)
            return a.smaller < b.smaller;
        return a.face < b.face;
    });

    size_t i = 0;
    while (i < records.size())
    {
        size_t end = i + 1;
        while (end < records.size() && records[end].smaller == records[i].smaller && records[end].larger == records[i].larger)
            ++end;
        const size_t group = end - i;
        if (group > 2)
            return false;
        if (group == 2)
        {
            const uint32_t f0 = records[i].face, f1 = records[i + 1].face;
            const int e0 = m_Faces[f0].FindEdge(records[i].smaller, records[i].larger);
            const int e1 = m_Faces[f1].FindEdge(records[i].smaller, records[i].larger);
            if (e0 < 0 || e1 < 0)
                return false;
            // Each side stores the other's face and edge number: if f1 is 5 and meets f0 on its
            // edge 2, f0 gets 5 | 2 << 30 = 0x80000005.
            m_Faces[f0].links[e0] = f1 | (uint32_t(e1) << 30);
            m_Faces[f1].links[e1] = f0 | (uint32_t(e0) << 30);
        }
        i = end;
    }
    return true;
}

// Walks across linked faces, adding one vertex per face to the two given, and returns the vertex
// count. The exit edge joins the last two vertices written: faces (0, 1, 2) and (2, 1, 3) entered
// with 0, 1 give 0, 1, 2, 3. The start face is not tested against done, because BestStrip passes
// it a second time.
uint32_t TriangleStripper::Track(uint32_t face, uint32_t oldest, uint32_t middle, int parity, uint32_t* strip,
                                 uint32_t* faces, std::vector<uint8_t>& done) const
{
    uint32_t length = 2;
    uint32_t faceCount = 0;
    strip[0] = oldest;
    strip[1] = middle;
    for (;;)
    {
        const TriangleAdjacency& current = m_Faces[face];
        const uint32_t newest = current.OppositeVertex(oldest, middle);
        strip[length++] = newest;
        faces[faceCount++] = face;
        done[face] = 1;
        const int edge = current.FindEdge(middle, newest);
        const uint32_t link = edge < 0 ? TriangleAdjacency::kBoundary : current.links[edge];
        parity ^= 1;
        oldest = middle;
        middle = newest;
        if (link == TriangleAdjacency::kBoundary)
            break;
        const uint32_t neighbour = link & TriangleAdjacency::kFaceMask;
        if (done[neighbour])
            break;
        // An odd strip triangle is read with its first two vertices swapped, so its face must run
        // from middle to oldest, an even one from oldest to middle. A neighbour wound the other
        // way ends the strip.
        const bool continues = parity == 1 ? m_Faces[neighbour].HasDirectedEdge(middle, oldest)
                                           : m_Faces[neighbour].HasDirectedEdge(oldest, middle);
        if (!continues)
            break;
        face = neighbour;
    }
    return length;
}

uint32_t TriangleStripper::BestStrip(uint32_t face)
{
    const uint32_t* v = m_Faces[face].v;
    // Each start pair writes the first triangle in the face's own winding.
    const uint32_t starts[3][2] = {{v[0], v[1]}, {v[2], v[0]}, {v[1], v[2]}};
    const size_t capacity = m_Faces.size() + 3;
    uint32_t lengths[3], firstLengths[3];
    int best = 0;
    for (int c = 0; c < 3; ++c)
    {
        std::vector<uint32_t>& strip = m_CandidateStrip[c];
        std::vector<uint32_t>& faces = m_CandidateFaces[c];
        strip.resize(capacity);
        faces.resize(capacity);

        const uint32_t first = Track(face, starts[c][0], starts[c][1], 0, strip.data(), faces.data(), m_CandidateDone);
        // Once reversed, the strip ends with the start face. The second Track writes that face
        // over itself, now backwards and so with parity 1, and grows the strip from its other
        // side; the 3 shared vertices are counted once.
        std::reverse(strip.begin(), strip.begin() + first);
        std::reverse(faces.begin(), faces.begin() + (first - 2));
        const uint32_t second = Track(face, strip[first - 3], strip[first - 2], 1, strip.data() + first - 3,
                                      faces.data() + (first - 3), m_CandidateDone);
        firstLengths[c] = first;
        lengths[c] = first + second - 3;
        if (lengths[c] > lengths[best])
            best = c;
        // Every face a candidate marked is in its face list and was free before it: unmarking
        // them gives the next candidate its own fresh copy of the done flags without copying them.
        for (uint32_t k = 0; k + 2 < lengths[c]; ++k)
            m_CandidateDone[faces[k]] = 0;
    }

    std::vector<uint32_t>& strip = m_CandidateStrip[best];
    const uint32_t length = lengths[best];
    const uint32_t first = firstLengths[best];
    for (uint32_t k = 0; k + 2 < length; ++k)
    {
        m_Done[m_CandidateFaces[best][k]] = 1;
        m_CandidateDone[m_CandidateFaces[best][k]] = 1;
    }

    uint32_t finalLength = length;
    // The start face lies at triangle first - 3 with its vertices reversed, which is right only at
    // an odd position. An odd first therefore leaves the whole strip wound backwards.
    if (first & 1u)
    {
        // Swapping the middle pair flips one or two triangles without an extra index: a, b, c, d
        // becomes a, c, b, d.
        if (length == 3 || length == 4)
            std::swap(strip[1], strip[2]);
        else
        {
            std::reverse(strip.begin(), strip.begin() + length);
            // Reversal flips every triangle, but an even length also moves each to a position of
            // the other parity, which cancels the flip. Repeating the first index shifts the strip
            // by one to correct that, so 6 indices become 7.
            if ((length - first) & 1u)
            {
                strip.insert(strip.begin(), strip[0]);
                ++finalLength;
            }
        }
    }
    m_Runs.insert(m_Runs.end(), strip.begin(), strip.begin() + finalLength);
    m_Lengths.push_back(finalLength);
    // Counts faces, not indices, so the repeated index is left out and Compute's total ends
    // exactly at faceCount.
    return length - 2;
}

bool TriangleStripper::Compute()
{
    m_Runs.clear();
    m_Lengths.clear();
    m_Joined.clear();
    const uint32_t faceCount = uint32_t(m_Faces.size());
    if (faceCount == 0)
        return false;

    std::vector<uint32_t> order(faceCount);
    std::iota(order.begin(), order.end(), 0u);
    std::vector<uint8_t> degree(faceCount);
    for (uint32_t f = 0; f < faceCount; ++f)
    {
        int d = 0;
        for (uint32_t link : m_Faces[f].links)
            d += link != TriangleAdjacency::kBoundary;
        degree[f] = uint8_t(d);
    }
    // Strips start at the least connected faces.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return degree[a] < degree[b]; });

    m_Done.assign(faceCount, 0);
    m_CandidateDone.assign(faceCount, 0);
    uint32_t inStrips = 0;
    uint32_t next = 0;
    while (inStrips < faceCount)
    {
        // Done faces stay done, so next never goes back. While inStrips is below faceCount a free
        // face remains, which stops the scan inside order.
        while (m_Done[order[next]])
            ++next;
        inStrips += BestStrip(order[next]);
    }
    Join();
    return true;
}

void TriangleStripper::Join()
{
    m_Joined.clear();
    if (m_Lengths.empty())
        return;
    const uint32_t* run = m_Runs.data();
    m_Joined.insert(m_Joined.end(), run, run + m_Lengths[0]);
    run += m_Lengths[0];
    for (size_t s = 1; s < m_Lengths.size(); ++s)
    {
        const uint32_t* strip = run;
        uint32_t length = m_Lengths[s];
        run += length;
        // The two linking indices keep the parity of the joined length. After 6 indices the next
        // strip starts at 8; after 5 it would start at 7, so a third index moves it to 8.
        const bool wasOdd = (m_Joined.size() & 1u) != 0;
        m_Joined.push_back(m_Joined.back());
        m_Joined.push_back(strip[0]);
        if (wasOdd)
        {
            // Keep the next strip starting on an even position so its winding survives.
            if (length < 2 || strip[0] != strip[1])
                m_Joined.push_back(strip[0]);
            else
            {
                // A strip that already begins with a repeated index gives up one copy instead of
                // gaining another, which shifts the parity just as well.
                ++strip;
                --length;
            }
        }
        m_Joined.insert(m_Joined.end(), strip, strip + length);
    }
}

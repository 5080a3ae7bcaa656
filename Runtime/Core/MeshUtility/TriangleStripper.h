#pragma once
// Builds one-sided strips over a triangle adjacency database and joins them into one strip.
// Faces are limited to 2^30: an adjacency link packs the neighbour's face in its low 30 bits and
// the neighbour's own edge number in the top two.

#include <cstdint>
#include <vector>

struct TriangleAdjacency
{
    // Edge 0 joins v[0] and v[1], edge 1 v[0] and v[2], edge 2 v[1] and v[2].
    uint32_t v[3];
    uint32_t links[3];

    enum : uint32_t
    {
        kBoundary = 0xFFFFFFFFu,
        kFaceMask = 0x3FFFFFFFu
    };

    // The first edge (0, 1, 2) joining a and b in either direction, or -1.
    int FindEdge(uint32_t a, uint32_t b) const;
    // The vertex not on the first edge that joins a and b; kBoundary when no edge does.
    uint32_t OppositeVertex(uint32_t a, uint32_t b) const;
    // Whether the face runs from a to b along one of its own edges (v0->v1, v1->v2, v2->v0).
    bool HasDirectedEdge(uint32_t a, uint32_t b) const;
};

class TriangleStripper
{
public:
    TriangleStripper() {}

    bool Init(uint32_t faceCount, const uint32_t* indices);
    bool Init(uint32_t faceCount, const uint16_t* indices);
    // False when no face was given.
    bool Compute();

    uint32_t GetStripCount() const { return uint32_t(m_Lengths.size()); }
    const std::vector<uint32_t>& GetStripLengths() const { return m_Lengths; }
    const std::vector<uint32_t>& GetStripIndices() const { return m_Runs; }
    // All strips joined into one.
    const std::vector<uint32_t>& GetJoinedStrip() const { return m_Joined; }

private:
    template <class Index>
    bool InitFaces(uint32_t faceCount, const Index* indices);
    bool BuildAdjacency();
    uint32_t BestStrip(uint32_t face);
    uint32_t Track(uint32_t face, uint32_t oldest, uint32_t middle, int parity, uint32_t* strip, uint32_t* faces,
                   std::vector<uint8_t>& done) const;
    void Join();

    std::vector<TriangleAdjacency> m_Faces;
    std::vector<uint8_t> m_Done;
    std::vector<uint32_t> m_Runs;
    std::vector<uint32_t> m_Lengths;
    std::vector<uint32_t> m_Joined;
    // Scratch reused from one strip to the next; between candidates it equals m_Done.
    std::vector<uint8_t> m_CandidateDone;
    std::vector<uint32_t> m_CandidateStrip[3];
    std::vector<uint32_t> m_CandidateFaces[3];
};

#pragma once
// The baked light-probe asset: probe positions, each with 27 spherical-harmonics coefficients (9
// per colour channel), and a tetrahedral division of the cloud extended beyond its hull by one
// outer cell per hull face. An object takes its indirect light from the probes of the cell around
// it. Every index an asset carries is checked when it is read: a malformed asset is refused (it
// keeps no probes) instead of being walked out of bounds.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/NamedObject/NamedObject.h"

class Renderer;

enum { kLightProbeCoefficientCount = 27 };

struct LightProbePosition
{
    Vector3f v;
    static const char* GetTypeString() { return "Vector3f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Coefficient k of channel c (r, g, b) at 3k + c.
struct LightProbeCoefficients
{
    float sh[kLightProbeCoefficientCount];
    static const char* GetTypeString() { return "LightmapData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct Tetrahedron
{
    // Probe indices; an outer cell has indices[3] < 0 and its three hull probes in 0..2.
    int32_t indices[4];
    // The cell across the face opposite index i.
    int32_t neighbors[4];
    // Column-major 3x4: element (r, c) is matrix[r + 3c]. An inner cell's 3x3 part maps an offset
    // from probe indices[3] to the first three weights; an outer cell's maps (p, 1) to the
    // coefficients of the polynomial whose root places p on the hull face moved along its rays.
    float matrix[12];
    static const char* GetTypeString() { return "Tetrahedron"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class LightProbes : public NamedObject
{
    DECLARE_OBJECT_CLASS(LightProbes, NamedObject, 197)
public:
    template <class T>
    using Array = std::vector<T, stl_allocator<T, kMemDynamicArray>>;

    LightProbes(MemoryLabel label, ObjectCreationMode mode);
    ~LightProbes() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The SH at the position; hint is the cell to start from (out of range: the renderer's last
    // cell, else 0) and becomes the cell found, -1 without cells. t is the outer cell's root.
    void GetInterpolatedLightProbe(const Vector3f& position, Renderer* renderer, float coefficients[kLightProbeCoefficientCount], int& hint,
                                   float weights[4], float& t) const;
    // The walk from the cell at index to the cell holding p; returns the steps taken.
    int FindTetrahedron(const Vector3f& p, int& index, float weights[4], float& t) const;
    void GetBarycentric(const Vector3f& p, const Tetrahedron& tet, float weights[4], float& t) const;
    void SetCoefficients(const float* values, int count);

    int GetProbeCount() const { return int(m_BakedPositions.size()); }
    int GetTetrahedronCount() const { return int(m_Tetrahedra.size()); }
    const Array<LightProbePosition>& GetPositions() const { return m_BakedPositions; }
    const Array<LightProbeCoefficients>& GetCoefficients() const { return m_BakedCoefficients; }

    // Replaces the whole asset as a read would, with the same checks; false (and no probes) when
    // the data is refused.
    bool SetData(const Array<LightProbePosition>& positions, const Array<LightProbeCoefficients>& coefficients,
                 const Array<Tetrahedron>& tetrahedra, const Array<LightProbePosition>& hullRays);

private:
    // The error for a malformed asset, or null.
    const char* FindDataError() const;
    void RefuseIfMalformed();

    Array<LightProbePosition> m_BakedPositions;
    Array<LightProbeCoefficients> m_BakedCoefficients;
    Array<Tetrahedron> m_Tetrahedra;
    Array<LightProbePosition> m_HullRays;
};

// The level's probes through its lightmap settings, or null.
LightProbes* GetLevelLightProbes();

void RegisterLightProbesClass();

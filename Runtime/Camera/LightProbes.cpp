/*
 * Loads, checks and samples a baked light-probe asset. Transfer fills four arrays, inline or
 * copied out of a resource image, and then checks them against one another; a malformed asset is
 * emptied, so sampling can follow the stored indices directly. FindTetrahedron walks from a hinted
 * cell towards the position, asking GetBarycentric for the weights in the current cell and
 * crossing the face opposite the lowest one. GetInterpolatedLightProbe blends the corner probes'
 * coefficients with those weights and leaves the cell in the renderer as the start of its next
 * walk. The polynomial solvers serve the outer cells beyond the hull.
 */
#include "Runtime/Camera/LightProbes.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

namespace
{
// Ordered row by row: name r * 4 + c belongs to row r, column c, so entry 6 is e12.
const char* const kMatrixNames[12] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13", "e20", "e21", "e22", "e23"};

// Reads the column-major matrix: element (1, 2) is matrix[1 + 3 * 2], that is matrix[7].
float Element(const Tetrahedron& tet, int row, int column)
{
    return tet.matrix[row + 3 * column];
}

double CubeRoot(double v)
{
    return std::cbrt(v);
}

// The root of t³ + A t² + B t + C = 0 the outer cells use.
double SolveCubic(double A, double B, double C)
{
    // Substituting t = x - a removes the square term and leaves x³ + 3Qx + 2R = 0; the sign of D
    // then tells one real root from three.
    const double a = A / 3.0;
    const double Q = B / 3.0 - a * a;
    const double R = a * a * a - a * B / 2.0 + C / 2.0;
    const double D = Q * Q * Q + R * R;
    if (D >= 0.0)
    {
        // Cardano's formula for the single real root. For t³ + 3t - 4: Q = 1, R = -2, D = 5, S =
        // 4.236, u = 1.618, and u - Q / u gives 1.
        const double S = std::sqrt(D) - R;
        const double u = S > 0.0 ? CubeRoot(S) : -CubeRoot(-S);
        return u - Q / u - a;
    }
    // Three real roots: phi / 3 lies between 0 and pi / 3, so the cosine picks the largest. For A
    // = -6, B = 11, C = -6 (roots 1, 2 and 3): a = -2, Q = -1/3, R = 0, phi = pi / 2, and 1.1547 *
    // 0.866 + 2 = 3.
    const double rho = std::sqrt(-Q * Q * Q);
    const double phi = std::acos(-R / rho);
    const double r = CubeRoot(rho);
    return (r - Q / r) * std::cos(phi / 3.0) - a;
}

// Solves A t² + B t + C = 0 for the root with the positive square root, the larger one when A is
// positive: 1, -3, 2 gives 2. A near-zero A would blow up the division, so the equation is then
// taken as linear. 0 is returned when there is no real root or B is near zero as well.
double SolveQuadratic(double A, double B, double C)
{
    if (std::fabs(A) >= 0.00001)
    {
        const double disc = B * B - 4.0 * A * C;
        return disc >= 0.0 ? (std::sqrt(disc) - B) * 0.5 / A : 0.0;
    }
    return std::fabs(B) > 0.00001 ? -C / B : 0.0;
}
}

template <class TransferFunction>
void LightProbePosition::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(v.x, "x");
    transfer.Transfer(v.y, "y");
    transfer.Transfer(v.z, "z");
}

template <class TransferFunction>
void LightProbeCoefficients::Transfer(TransferFunction& transfer)
{
    // Room for any int: the sanitizer build's optimiser does not see that i stays below the count.
    char name[16];
    for (int i = 0; i < kLightProbeCoefficientCount; ++i)
    {
        // Yields sh[0] to sh[26]: each coefficient is stored as a field of its own, not as an
        // element of an array.
        std::snprintf(name, sizeof(name), "sh[%d]", i);
        transfer.Transfer(sh[i], name);
    }
}

template <class TransferFunction>
void Tetrahedron::Transfer(TransferFunction& transfer)
{
    static const char* const indexNames[4] = {"indices[0]", "indices[1]", "indices[2]", "indices[3]"};
    static const char* const neighborNames[4] = {"neighbors[0]", "neighbors[1]", "neighbors[2]", "neighbors[3]"};
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(indices[i], indexNames[i]);
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(neighbors[i], neighborNames[i]);
    // Wraps the bare float array so that it is stored as one nested field of type Matrix3x4f.
    // Stored element e12 goes to m[7], not to m[6].
    struct StoredMatrix
    {
        float* m;
        static const char* GetTypeString() { return "Matrix3x4f"; }
        void Transfer(TransferFunction& t)
        {
            // Stored row by row, kept column-major.
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c)
                    t.Transfer(m[r + 3 * c], kMatrixNames[r * 4 + c]);
        }
    } stored{matrix};
    transfer.Transfer(stored, "matrix");
}

namespace
{
void DecodeStored(const uint8_t* p, LightProbePosition& out)
{
    // Copied byte by byte, so p needs no particular alignment within the image.
    std::memcpy(&out.v.x, p, 4);
    std::memcpy(&out.v.y, p + 4, 4);
    std::memcpy(&out.v.z, p + 8, 4);
}

void DecodeStored(const uint8_t* p, LightProbeCoefficients& out)
{
    std::memcpy(out.sh, p, sizeof(out.sh));
}

// Eight ints, then the matrix row by row.
void DecodeStored(const uint8_t* p, Tetrahedron& out)
{
    // Indices are at byte 0, neighbours at 16 and the matrix at 32. Element (1, 2) is read from 32
    // + 4 * 6 = 56 and lands in matrix[7].
    std::memcpy(out.indices, p, 16);
    std::memcpy(out.neighbors, p + 16, 16);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            std::memcpy(&out.matrix[r + 3 * c], p + 32 + 4 * (r * 4 + c), 4);
}

// Bytes of one element as the binary form stores it, inline or in a resource image.
template <class T>
constexpr size_t kStoredSize = 0;
template <>
constexpr size_t kStoredSize<LightProbePosition> = 12;
template <>
constexpr size_t kStoredSize<LightProbeCoefficients> = 4 * kLightProbeCoefficientCount;
// 16 bytes of indices, 16 of neighbours and 48 of matrix; this must agree with the offsets in
// DecodeStored, as it is also the stride between elements.
template <>
constexpr size_t kStoredSize<Tetrahedron> = 80;

// With the resource image the reader offered for the asset, each array is stored as a count and
// an offset there, its elements as they are stored inline, and copied out. The reader checks each
// range against the image; the asset's own checks follow the whole read.
template <class TransferFunction, class T>
void TransferProbeArray(TransferFunction& transfer, ResourceImage* image, LightProbes::Array<T>& array, const char* name,
                        TransferMetaFlags flags)
{
    if constexpr (TransferFunction::IsReading())
        if (image != nullptr)
        {
            CacheBlockReader& reader = transfer.GetCachedReader();
            // Transfer has taken the image out of the reader, so it is put back before each array
            // is read.
            reader.RestoreActiveResourceImage(image);
            uint32_t count = 0;
            const uint8_t* data = reader.ReadResourceImageArray(kStoredSize<T>, count);
            array.clear();
            array.resize(count);
            for (uint32_t i = 0; i < count; ++i)
                DecodeStored(data + size_t(i) * kStoredSize<T>, array[i]);
            return;
        }
    // Used for writing, and for reading when no image was offered.
    transfer.Transfer(array, name, flags);
}
}

LightProbes::LightProbes(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

LightProbes::~LightProbes() {}

template <class TransferFunction>
void LightProbes::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // This pass is concerned with object references only, and the asset's own arrays hold none.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        // A file that keeps the asset's arrays in a resource image offers it once for all four; the
        // offer is spent when they have been read.
        ResourceImage* image = nullptr;
        if constexpr (TransferFunction::IsReading())
        {
            image = transfer.GetCachedReader().GetActiveResourceImage();
            transfer.GetCachedReader().RestoreActiveResourceImage(nullptr);
        }
        TransferProbeArray(transfer, image, m_BakedPositions, "bakedPositions", 1);
        TransferProbeArray(transfer, image, m_BakedCoefficients, "bakedCoefficients", 0);
        TransferProbeArray(transfer, image, m_Tetrahedra, "tetrahedra", 1);
        TransferProbeArray(transfer, image, m_HullRays, "hullRays", 1);
        // Runs after the last array because the checks compare the arrays with each other.
        if constexpr (TransferFunction::IsReading())
            RefuseIfMalformed();
    }
}

// Returns the first mismatch found. An asset with no probes and no cells passes.
const char* LightProbes::FindDataError() const
{
    const int probes = GetProbeCount();
    const int cells = GetTetrahedronCount();
    if (int(m_BakedCoefficients.size()) != probes)
        return "the coefficient sets do not match the probes";
    bool hasOuterCells = false;
    for (const Tetrahedron& tet : m_Tetrahedra)
    {
        // An outer cell's fourth index is a negative marker, not a probe, so only three are
        // range-checked.
        const bool outer = tet.indices[3] < 0;
        hasOuterCells |= outer;
        for (int i = 0; i < (outer ? 3 : 4); ++i)
            if (tet.indices[i] < 0 || tet.indices[i] >= probes)
                return "a cell names a probe that does not exist";
        // Outer cells need four valid neighbours too: the walk steps to whichever one the weights
        // select without testing it.
        for (int neighbor : tet.neighbors)
            if (neighbor < 0 || neighbor >= cells)
                return "a cell names a neighbour that does not exist";
    }
    // Hull rays are looked up by probe index, hence one per probe, but only outer cells read them.
    if (hasOuterCells && int(m_HullRays.size()) != probes)
        return "the hull rays do not match the probes";
    return nullptr;
}

void LightProbes::RefuseIfMalformed()
{
    const char* error = FindDataError();
    if (error == nullptr)
        return;
    ErrorStringObject(std::string("Light probes are malformed (") + error + "); the asset is ignored.", GetInstanceID());
    // All four arrays go together: with no cells left, sampling takes its early exit and yields
    // zero coefficients.
    m_BakedPositions.clear();
    m_BakedCoefficients.clear();
    m_Tetrahedra.clear();
    m_HullRays.clear();
}

bool LightProbes::SetData(const Array<LightProbePosition>& positions, const Array<LightProbeCoefficients>& coefficients,
                          const Array<Tetrahedron>& tetrahedra, const Array<LightProbePosition>& hullRays)
{
    // The old data is overwritten before the check, so a refusal leaves the asset empty instead of
    // restoring what it held.
    m_BakedPositions = positions;
    m_BakedCoefficients = coefficients;
    m_Tetrahedra = tetrahedra;
    m_HullRays = hullRays;
    RefuseIfMalformed();
    return GetProbeCount() == int(positions.size());
}

void LightProbes::GetBarycentric(const Vector3f& p, const Tetrahedron& tet, float weights[4], float& t) const
{
    if (tet.indices[3] >= 0)
    {
        // The weights are linear in the offset from the fourth probe. With an identity 3x3 part,
        // an offset of (0.2, 0.3, 0.1) gives 0.2, 0.3, 0.1 and a remainder of 0.4. t is left
        // untouched for inner cells.
        const Vector3f d = p - m_BakedPositions[size_t(tet.indices[3])].v;
        for (int r = 0; r < 3; ++r)
            weights[r] = Element(tet, r, 0) * d.x + Element(tet, r, 1) * d.y + Element(tet, r, 2) * d.z;
        weights[3] = 1.0f - weights[0] - weights[1] - weights[2];
        return;
    }
    const Vector3f& P0 = m_BakedPositions[size_t(tet.indices[0])].v;
    const Vector3f& P1 = m_BakedPositions[size_t(tet.indices[1])].v;
    const Vector3f& P2 = m_BakedPositions[size_t(tet.indices[2])].v;
    // The signed distance from the hull face, scaled by twice its area. With P0 at the origin, P1
    // = (0, 1, 0) and P2 = (1, 0, 0), a point at z = 2 gives 2. The winding of the three probes
    // decides which side is positive.
    const float s = Dot(p - P0, Cross(P2 - P0, P1 - P0));
    t = s;
    if (s < 0.0f)
    {
        // Inside the hull: the walk moves on to the inner neighbour.
        weights[0] = weights[1] = weights[2] = 0.0f;
        // The only negative weight, so FindTetrahedron picks neighbors[3].
        weights[3] = -1.0f;
        return;
    }
    double coefficient[3];
    for (int r = 0; r < 3; ++r)
        coefficient[r] = double(Element(tet, r, 0)) * p.x + double(Element(tet, r, 1)) * p.y + double(Element(tet, r, 2)) * p.z +
                         double(Element(tet, r, 3));
    // The marker also selects the equation: -1 means a cubic with leading coefficient 1, other
    // negative values a quadratic.
    const double root = tet.indices[3] == -1 ? SolveCubic(coefficient[0], coefficient[1], coefficient[2])
                                             : SolveQuadratic(coefficient[0], coefficient[1], coefficient[2]);
    t = float(root);
    // Slides each corner along its own ray by the same t, which brings the face to p; the weights
    // are then those of p within the moved triangle.
    const Vector3f V0 = P0 + m_HullRays[size_t(tet.indices[0])].v * t;
    const Vector3f V1 = P1 + m_HullRays[size_t(tet.indices[1])].v * t;
    const Vector3f V2 = P2 + m_HullRays[size_t(tet.indices[2])].v * t;
    // Dropping the axis where the normal is largest keeps the projected triangle from collapsing.
    // A normal of (0.1, 0.2, 0.9) drops z and works in x and y.
    const Vector3f n = Cross(V1 - V0, V2 - V0);
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    // The plane that drops the dominant axis: x on a tie with y or z, y on a tie with z.
    int u = 1, v = 2;
    if (ax >= ay && ax >= az)
        u = 1, v = 2;
    else if (ay >= az)
        u = 0, v = 2;
    else
        u = 0, v = 1;
    // Coordinates relative to V2 leave two unknowns, solved by Cramer's rule. With corners (1, 0),
    // (0, 1), (0, 0) and p = (0.25, 0.25), det is 1 and the weights are 0.25, 0.25 and 0.5.
    const float x0 = V0[u] - V2[u], y0 = V0[v] - V2[v];
    const float x1 = V1[u] - V2[u], y1 = V1[v] - V2[v];
    const float px = p[u] - V2[u], py = p[v] - V2[v];
    const float det = x0 * y1 - x1 * y0;
    // A triangle with no projected area gives its whole weight to the third corner instead of
    // dividing by zero.
    if (det == 0.0f)
        weights[0] = weights[1] = 0.0f;
    else
    {
        weights[0] = (px * y1 - x1 * py) / det;
        weights[1] = (x0 * py - px * y0) / det;
    }
    weights[2] = 1.0f - weights[0] - weights[1];
    // There is no fourth probe; zero lets the walk accept the cell once the other three weights
    // are non-negative.
    weights[3] = 0.0f;
}

int LightProbes::FindTetrahedron(const Vector3f& p, int& index, float weights[4], float& t) const
{
    const int count = GetTetrahedronCount();
    if (index < 0 || index >= count)
        index = 0;
    int previous = -1, beforePrevious = -1;
    int steps = 0;
    // At most one step per cell, so a walk that circles still ends. Without cells the body never
    // runs and the weights stay unset.
    for (; steps < count; ++steps)
    {
        const Tetrahedron& tet = m_Tetrahedra[size_t(index)];
        GetBarycentric(p, tet, weights, t);
        if (weights[0] >= 0.0f && weights[1] >= 0.0f && weights[2] >= 0.0f && weights[3] >= 0.0f)
            break;
        // Back in the cell of two steps ago: rounding near a shared face can make two cells each
        // point to the other. The walk settles for this one, whose weights were just computed.
        if (index == beforePrevious)
            break;
        int next;
        // Crosses the face opposite the lowest weight. Ties go to the later index: 0.5, -0.2, 0.9,
        // -0.2 selects neighbors[3].
        if (weights[0] < weights[1] && weights[0] < weights[2] && weights[0] < weights[3])
            next = tet.neighbors[0];
        else if (weights[1] < weights[2] && weights[1] < weights[3])
            next = tet.neighbors[1];
        else if (weights[2] < weights[3])
            next = tet.neighbors[2];
        else
            next = tet.neighbors[3];
        beforePrevious = previous;
        previous = index;
        index = next;
    }
    return steps;
}

void LightProbes::GetInterpolatedLightProbe(const Vector3f& position, Renderer* renderer, float out[kLightProbeCoefficientCount], int& hint,
                                            float weights[4], float& t) const
{
    // Cleared first because the blend below accumulates and the early returns must leave zeros.
    std::memset(out, 0, sizeof(float) * kLightProbeCoefficientCount);
    const int count = GetTetrahedronCount();
    if (count == 0)
    {
        hint = -1;
        weights[0] = weights[1] = weights[2] = weights[3] = 0.0f;
        return;
    }
    // A valid hint from the caller wins over the renderer's stored cell. That cell may be out of
    // range for this asset, in which case FindTetrahedron starts from 0.
    if ((hint < 0 || hint >= count) && renderer != nullptr)
        hint = renderer->GetLastLightProbeTetIndex();
    FindTetrahedron(position, hint, weights, t);
    if (hint < 0 || hint >= count)
        return;
    // Starting from here keeps the next walk short when the object has moved little.
    if (renderer != nullptr)
        renderer->SetLastLightProbeTetIndex(hint);
    const Tetrahedron& tet = m_Tetrahedra[size_t(hint)];
    // The negative marker of an outer cell must not be used as a probe index.
    const int corners = tet.indices[3] < 0 ? 3 : 4;
    for (int i = 0; i < corners; ++i)
    {
        const float* sh = m_BakedCoefficients[size_t(tet.indices[i])].sh;
        for (int j = 0; j < kLightProbeCoefficientCount; ++j)
            out[j] += weights[i] * sh[j];
    }
}

void LightProbes::SetCoefficients(const float* values, int count)
{
    const int probes = GetProbeCount();
    // The count is in floats, not sets: 10 probes need exactly 270. On refusal the present
    // coefficients are kept.
    if (values == nullptr || count != probes * kLightProbeCoefficientCount)
    {
        char message[128];
        std::snprintf(message, sizeof(message), "Number of coefficient sets (%i) has to be equal to current light probe count (%i).",
                      count / kLightProbeCoefficientCount, probes);
        ErrorStringObject(message, GetInstanceID());
        return;
    }
    m_BakedCoefficients.resize(size_t(probes));
    std::memcpy(m_BakedCoefficients.data(), values, sizeof(float) * size_t(count));
}

IMPLEMENT_OBJECT_CLASS(LightProbes)
IMPLEMENT_OBJECT_SERIALIZE(LightProbes)

// A probe's position, light or cell of no number lit every renderer that sampled near it with no
// numbers; the cells' probe and neighbour indices are checked whole after the read.
const StoredFieldRange kLightProbesRanges[] = {
    StoredFinite("bakedPositions", 0.0),
    StoredFinite("bakedCoefficients", 0.0),
    StoredFinite("tetrahedra.matrix", 0.0),
    StoredFinite("hullRays", 0.0),
};
REGISTER_STORED_FIELD_RANGES(LightProbes, kLightProbesRanges)

LightProbes* GetLevelLightProbes()
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    if (settings == nullptr)
        return nullptr;
    Object* object = DerefInstanceID(settings->GetLightProbesInstanceID());
    // The settings store only an instance ID, so the object's class is checked before the cast.
    return object != nullptr && object->IsDerivedFrom(LightProbes::kClassID) ? static_cast<LightProbes*>(object) : nullptr;
}

void RegisterLightProbesClass()
{
    RegisterClassCallbacks(LightProbes::kClassID, &LightProbes::RegisterClass, nullptr, nullptr, nullptr);
}

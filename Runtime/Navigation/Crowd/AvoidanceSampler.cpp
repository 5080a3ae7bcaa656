/*
 * Scores sample velocities in the xz plane against nearby circles and wall segments and returns
 * the cheapest. Neighbours are gathered first with clear, addCircle and addWall; sampleVelocity
 * then runs precompute once and penalty for each candidate within the speed limit. precompute
 * stores the preset, the inverse factors and the side data that penalty reads, so it must run
 * again when neighbours, position or preset change. Each pass searches half as wide round the
 * winner of the last.
 */
#include "Runtime/Navigation/Crowd/AvoidanceSampler.h"

#include "Runtime/Navigation/Mesh/NavGeometry.h"

#include <cmath>

namespace
{
inline float SamplerDot2D(const float* a, const float* b)
{
    return a[0] * b[0] + a[2] * b[2];
}
inline float SamplerLength2D(float x, float z)
{
    return std::sqrt(x * x + z * z);
}
} // namespace

void AvoidanceSampler::clear()
{
    m_circleCount = 0;
    m_wallCount = 0;
}

void AvoidanceSampler::addCircle(const float* position, float radius, float weight, const float* velocity,
                                 const float* desiredVelocity)
{
    // Neighbours beyond the capacity are dropped silently, so the order of adding decides which
    // ones count.
    if (m_circleCount >= kMaxCircles)
        return;
    Circle& c = m_circles[m_circleCount++];
    navCopy(c.position, position);
    navCopy(c.velocity, velocity);
    c.radius = radius;
    c.weight = weight;
    navCopy(c.desiredVelocity, desiredVelocity);
}

void AvoidanceSampler::addWall(const float* start, const float* end)
{
    if (m_wallCount >= kMaxWalls)
        return;
    Wall& w = m_walls[m_wallCount++];
    navCopy(w.start, start);
    navCopy(w.end, end);
    w.touching = 0;
}

void AvoidanceSampler::precompute(const float* position, const float* desiredVelocity, float maxSpeed,
                                  const AvoidancePreset& preset)
{
    for (int i = 0; i < m_circleCount; ++i)
    {
        Circle& c = m_circles[i];
        float* e = c.direction;
        for (int k = 0; k < 3; ++k)
            e[k] = c.position[k] - position[k];
        // A neighbour at nearly the same spot gives no usable direction; forcing x to 1 keeps the
        // division below finite.
        if (e[0] * e[0] + e[1] * e[1] + e[2] * e[2] < 0.00001f)
            e[0] = 1.0f;
        const float len = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
        for (int k = 0; k < 3; ++k)
            e[k] /= len;
        // The normal points to the side the neighbour's relative wish leads to, and penalty
        // charges for moving there. With direction (1, 0, 0) and a neighbour wishing 1 more along
        // z, side is -1 and the normal is (0, 0, 1).
        const float side =
            (c.desiredVelocity[0] - desiredVelocity[0]) * e[2] - (c.desiredVelocity[2] - desiredVelocity[2]) * e[0];
        c.sideNormal[1] = 0.0f;
        if (side < 0.01f)
        {
            c.sideNormal[0] = -e[2];
            c.sideNormal[2] = e[0];
        }
        else
        {
            c.sideNormal[0] = e[2];
            c.sideNormal[2] = -e[0];
        }
    }
    for (int i = 0; i < m_wallCount; ++i)
    {
        float t;
        m_walls[i].touching =
            distancePointSegmentSquared2D(position, m_walls[i].start, m_walls[i].end, t) < 0.0001f ? 1 : 0;
    }
    m_preset = preset;
    m_invHorizonTime = 1.0f / preset.horizonTime;
    m_invMaxSpeed = 1.0f / maxSpeed;
}

float AvoidanceSampler::penalty(const float* v, const float* a, float radius, const float* cur, const float* d) const
{
    float t = m_preset.horizonTime;
    float side = 0.0f;
    for (int i = 0; i < m_circleCount; ++i)
    {
        const Circle& c = m_circles[i];
        // q is the candidate relative to a blend of both velocities: weight 0 takes the agent's
        // own, 1 the neighbour's. Speeds of 1 and -1 along x at weight 0.5 blend to 0, so q equals
        // the candidate.
        const float q[3] = {v[0] - (cur[0] + c.weight * (c.velocity[0] - cur[0])), 0.0f,
                            v[2] - (cur[2] + c.weight * (c.velocity[2] - cur[2]))};
        float s = 0.5f + 0.5f * SamplerDot2D(c.direction, q);
        const float across = 2.0f * SamplerDot2D(c.sideNormal, q);
        s = s < across ? s : across;
        s = s < 0.0f ? 0.0f : (s > 1.0f ? 1.0f : s);
        side += s;

        const float A = SamplerDot2D(q, q);
        if (A < 0.0001f)
            continue;
        const float S[3] = {c.position[0] - a[0], 0.0f, c.position[2] - a[2]};
        const float rr = radius + c.radius;
        // Solves |S - q * t| = rr for the first and last contact. S = (5, 0), rr = 1 and q = (2,
        // 0) give A = 4, B = 10, C = 24, disc = 4, hence t0 = 2 and t1 = 3.
        const float B = SamplerDot2D(q, S);
        const float C = SamplerDot2D(S, S) - rr * rr;
        const float disc = B * B - A * C;
        if (disc < 0.0f)
            continue;
        const float root = std::sqrt(disc);
        float t0 = (B - root) / A;
        const float t1 = (B + root) / A;
        // Already overlapping: half the time it takes to get out counts as the impact.
        if (t0 < 0.0f && t1 > 0.0f)
            t0 = -t0 * 0.5f;
        if (t0 >= 0.0f && t0 < t)
            t = t0;
    }
    if (m_circleCount > 0)
        side /= float(m_circleCount);

    float h = m_preset.horizonTime;
    for (int i = 0; i < m_wallCount; ++i)
    {
        const Wall& w = m_walls[i];
        const float* p = w.start;
        const float* g = w.end;
        if (w.touching)
        {
            // A touched wall blocks one side, set by the order of its ends: for a wall from the
            // origin along +x, a velocity with z of 0 or more scores an immediate hit and one with
            // negative z passes.
            if ((g[2] - p[2]) * v[0] - (g[0] - p[0]) * v[2] <= 0.0f)
            {
                h = 0.0f;
                break;
            }
            continue;
        }
        // Solves a + T * v = p + U * (g - p) for the agent's centre, without its radius. A wall
        // from (-1, 4) to (1, 4), an agent at the origin and v = (0, 2) give k = 4, T = 2, U =
        // 0.5.
        const float k = (g[0] - p[0]) * v[2] - (g[2] - p[2]) * v[0];
        if (std::fabs(k) < 0.000001f)
            continue;
        const float T = ((g[2] - p[2]) * (a[0] - p[0]) - (g[0] - p[0]) * (a[2] - p[2])) / k;
        const float U = ((a[0] - p[0]) * v[2] - (a[2] - p[2]) * v[0]) / k;
        if (T >= 0.0f && U >= 0.0f && U <= 1.0f && T < h)
            h = T;
    }
    // Walls count at twice their time.
    if (2.0f * h < t)
        t = 2.0f * h;

    const float desiredTerm = SamplerLength2D(d[0] - v[0], d[2] - v[2]) * m_invMaxSpeed;
    const float currentTerm = SamplerLength2D(cur[0] - v[0], cur[2] - v[2]) * m_invMaxSpeed;
    // The 0.1 keeps the impact term finite: at weight 1 it is 10 for t = 0 and about 0.91 at the
    // full horizon.
    return m_preset.desiredVelocityWeight * desiredTerm + m_preset.currentVelocityWeight * currentTerm +
           m_preset.sideWeight * side + m_preset.impactWeight / (0.1f + t * m_invHorizonTime);
}

int AvoidanceSampler::sampleVelocity(const float* position, float radius, float maxSpeed, const float* velocity,
                                     const float* desiredVelocity, float* newVelocity, const AvoidancePreset& preset)
{
    if (m_circleCount == 0 && m_wallCount == 0)
    {
        navCopy(newVelocity, desiredVelocity);
        return 0;
    }
    // Cleared before the inputs are read, so newVelocity must not share storage with velocity or
    // desiredVelocity.
    newVelocity[0] = newVelocity[1] = newVelocity[2] = 0.0f;
    if (maxSpeed < 0.00001f)
        return 0;
    precompute(position, desiredVelocity, maxSpeed, preset);

    int n = preset.divisions;
    // At least one division keeps da finite; the upper limits keep the points inside the pattern
    // array.
    n = n < 1 ? 1 : (n > kMaxDivisions ? kMaxDivisions : n);
    int rings = preset.rings;
    rings = rings < 1 ? 1 : (rings > kMaxRings ? kMaxRings : rings);
    const int depth = preset.depth;
    const float a0 = std::atan2(desiredVelocity[2], desiredVelocity[0]);
    const float da = 6.2831855f / float(n);

    float pattern[(1 + kMaxRings * kMaxDivisions) * 2];
    int points = 0;
    pattern[points * 2] = 0.0f;
    pattern[points * 2 + 1] = 0.0f;
    ++points;
    for (int j = 0; j < rings; ++j)
    {
        const float r = float(rings - j) / float(rings);
        const float offset = (j & 1) ? da * 0.5f : 0.0f;
        for (int i = 0; i < n; ++i)
        {
            const float angle = a0 + offset + float(i) * da;
            pattern[points * 2] = std::cos(angle) * r;
            pattern[points * 2 + 1] = std::sin(angle) * r;
            ++points;
        }
    }

    float cx = preset.velocityBias * desiredVelocity[0];
    float cz = preset.velocityBias * desiredVelocity[2];
    // With bias 0.7 and both maxSpeed and the desired speed at 2, the centre lies at 1.4 and the
    // reach is 0.6, so the first outer point is the desired velocity itself.
    float scale = maxSpeed * (1.0f - preset.velocityBias);
    const float limit = (maxSpeed + 0.001f) * (maxSpeed + 0.001f);
    int scored = 0;
    for (int pass = 0; pass < depth; ++pass)
    {
        float best = 3.4028235e38f;
        // Stays zero, a standstill, if the limit rejects the whole pass.
        float chosen[2] = {0.0f, 0.0f};
        for (int i = 0; i < points; ++i)
        {
            const float candidate[3] = {cx + scale * pattern[i * 2], 0.0f, cz + scale * pattern[i * 2 + 1]};
            if (candidate[0] * candidate[0] + candidate[2] * candidate[2] > limit)
                continue;
            const float p = penalty(candidate, position, radius, velocity, desiredVelocity);
            ++scored;
            if (p < best)
            {
                best = p;
                chosen[0] = candidate[0];
                chosen[1] = candidate[2];
            }
        }
        cx = chosen[0];
        cz = chosen[1];
        scale *= 0.5f;
    }
    newVelocity[0] = cx;
    newVelocity[1] = 0.0f;
    newVelocity[2] = cz;
    return scored;
}

#pragma once
// Velocity sampling for avoidance: candidates on a pattern of rings round a biased centre, scored
// for their distance to the desired and current velocity, the side they pass neighbours on and how
// soon they would hit a neighbour or a wall; the best is refined over the preset's passes.

#include <cstdint>

struct AvoidancePreset
{
    float velocityBias = 0.7f;
    float desiredVelocityWeight = 0.2f;
    float currentVelocityWeight = 0.1f;
    float sideWeight = 0.8f;
    float impactWeight = 1.0f;
    float horizonTime = 2.0f;
    uint8_t divisions = 7;
    uint8_t rings = 3;
    uint8_t depth = 3;
};

class AvoidanceSampler
{
public:
    static constexpr int kMaxCircles = 8;
    static constexpr int kMaxWalls = 8;
    static constexpr int kMaxDivisions = 32;
    static constexpr int kMaxRings = 4;

    struct Circle
    {
        float position[3];
        float velocity[3];
        float radius;
        float weight;
        float desiredVelocity[3];
        float direction[3];
        float sideNormal[3];
    };
    struct Wall
    {
        float start[3];
        float end[3];
        uint8_t touching;
    };

    void clear();
    void addCircle(const float* position, float radius, float weight, const float* velocity,
                   const float* desiredVelocity);
    void addWall(const float* start, const float* end);
    // Returns the number of candidates scored.
    int sampleVelocity(const float* position, float radius, float maxSpeed, const float* velocity,
                       const float* desiredVelocity, float* newVelocity, const AvoidancePreset& preset);

    // The two steps of a sampling, open for the cases that check the scoring of one candidate.
    void precompute(const float* position, const float* desiredVelocity, float maxSpeed, const AvoidancePreset& preset);
    float penalty(const float* candidate, const float* position, float radius, const float* velocity,
                  const float* desiredVelocity) const;

    int circleCount() const { return m_circleCount; }
    int wallCount() const { return m_wallCount; }
    const Wall& wall(int i) const { return m_walls[i]; }

private:
    AvoidancePreset m_preset;
    float m_invHorizonTime = 0.5f;
    float m_invMaxSpeed = 1.0f;
    Circle m_circles[kMaxCircles];
    Wall m_walls[kMaxWalls];
    int32_t m_circleCount = 0;
    int32_t m_wallCount = 0;
};

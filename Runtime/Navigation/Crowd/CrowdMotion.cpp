/*
 * Steers and moves crowd agents, one phase per function. The corners of a corridor give a heading,
 * computeDesiredVelocities turns it into a wanted velocity with braking and separation,
 * integrateVelocities steps the positions, resolveCollisions parts overlapping agents, and
 * moveAgentsOnSurface puts them back on the mesh. The phases pass data through the agent records:
 * the braking flag goes from the velocity phase to integration, and stepVelocity carries the old
 * position from integration to the final placement, so that order must hold.
 */
#include "Runtime/Navigation/Crowd/CrowdMotion.h"

#include "Runtime/Navigation/Mesh/NavGeometry.h"
#include "Runtime/Navigation/Mesh/NavMesh.h"
#include "Runtime/Navigation/Mesh/NavMeshQuery.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();

float planarDistance(const float* a, const float* b) { return std::sqrt(navDistanceSquared2D(a, b)); }

int32_t slotOf(const CrowdSlice& slice, int i) { return slice.first[i]; }
} // namespace

// When the last known corner is not the path end, the goal lies beyond what the corners show and
// range itself comes back. Callers therefore take a result below range as a real distance: with
// range 1, a goal 0.4 away gives 0.4.
float distanceToGoal(const NavMeshCrowdAgent& agent, float range)
{
    float d;
    if (agent.cornerCount == 0)
        d = planarDistance(agent.position, agent.corridor.target);
    else if (agent.cornerFlags[agent.cornerCount - 1] & dtNavMeshQuery::kCornerEnd)
        d = planarDistance(agent.position, agent.cornerPoints + (agent.cornerCount - 1) * 3);
    else
        return range;
    return std::min(d, range);
}

// Walking agents get fresh corners and perhaps a shortcut first. The corridor check runs second,
// for agents in any state, because it reads the corner refs and the path as this pass leaves them.
void updateCornersAndShortcuts(const CrowdSlice& slice, const CrowdFrameData& frame, const dtNavMeshQuery& query)
{
    for (int i = 0; i < slice.count; ++i)
    {
        const int32_t slot = slotOf(slice, i);
        NavMeshCrowdAgent& a = slice.agents[slot];
        if (a.state != kCrowdAgentWalking)
            continue;
        const dtQueryFilter& filter = frame.filters[slot];
        const NavStatus status =
            a.corridor.computeCorners(a.cornerPoints, a.cornerFlags, a.cornerRefs, &a.cornerCount, 3, query);
        if (a.cornerCount == 0)
            continue;
        if (a.cornerCount == 1)
        {
            if (status & kNavPartialResult)
                a.corridor.setValid(false);
            else if (navDistanceSquared2D(a.corridor.position, a.cornerPoints) >= 0.0001f)
                a.corridor.shortcutTo(a.cornerPoints, query, filter);
            continue;
        }
        const float* first = a.cornerPoints;
        const float* second = a.cornerPoints + 3;
        if (navDistanceSquared2D(a.corridor.position, second) < 0.0001f)
            continue;
        // Cut straight to the second corner only when the direct way is open and costs less than
        // going round the first.
        float t02 = 0, c02 = 0, c01 = 0, c12 = 0, t = 0, normal[3], height = 0;
        uint32_t mask = 0;
        const NavPolyRef start = a.corridor.firstPoly();
        // Three rays price the direct way and the two legs, the last starting in the first
        // corner's polygon. A cost of 9 against 5 + 5 takes the shortcut; 10 does not, as a tie
        // keeps the path.
        query.surfaceRaycast(start, a.corridor.position, second, filter, &t02, normal, &mask, &c02, &height);
        query.surfaceRaycast(start, a.corridor.position, first, filter, &t, normal, &mask, &c01, &height);
        query.surfaceRaycast(a.cornerRefs[0], first, second, filter, &t, normal, &mask, &c12, &height);
        if (t02 == 1.0f && c02 < c01 + c12)
            a.corridor.shortcutTo(second, query, filter);
    }
    for (int i = 0; i < slice.count; ++i)
    {
        const int32_t slot = slotOf(slice, i);
        checkCorridorValid(slice.agents[slot], query, frame.filters[slot]);
    }
}

// Tests the path against the filter up to the next corner and withdraws validity on failure. A
// corridor already invalid returns at once, so nothing here makes it valid again.
void checkCorridorValid(NavMeshCrowdAgent& agent, const dtNavMeshQuery& query, const dtQueryFilter& filter)
{
    AgentCorridor& c = agent.corridor;
    if (!c.isValid() || c.pathCount == 0)
        return;
    NavPolyRef limit;
    if (agent.cornerCount > 0 && agent.cornerRefs[0] != 0)
        limit = agent.cornerRefs[0];
    else
        limit = c.pathCount > 1 ? c.path[1] : c.path[0];
    if (limit == 0)
        return;
    bool valid = true;
    for (int i = 0; i < c.pathCount; ++i)
    {
        if (!query.passesFilter(c.path[i], filter))
        {
            valid = false;
            break;
        }
        if (c.path[i] == limit)
        {
            // Beyond the first polygon, passing the filter is not enough at the limit: the mesh's
            // answer about the link from the previous polygon decides.
            if (i > 0)
                valid = query.mesh()->hasLinkToDynamicOffMeshLink(c.path[i - 1], limit);
            break;
        }
    }
    c.setValid(valid);
}

void computeDesiredVelocities(const CrowdSlice& slice, const CrowdFrameData& frame, float dt)
{
    for (int i = 0; i < slice.count; ++i)
    {
        NavMeshCrowdAgent& a = slice.agents[slotOf(slice, i)];
        a.braking = 0;
        if (a.state == kCrowdAgentIdle || a.state == kCrowdAgentOnLink)
        {
            a.desiredSpeed = 0;
            a.desiredVelocity[0] = a.desiredVelocity[1] = a.desiredVelocity[2] = 0;
            continue;
        }

        float dir[2] = {0, 0};
        if (a.state == kCrowdAgentWalking)
        {
            const float* goal = nullptr;
            if (a.cornerCount > 0)
                goal = a.cornerPoints;
            else if (a.corridor.pathCount > 0)
                goal = a.corridor.target;
            if (goal)
            {
                dir[0] = goal[0] - a.position[0];
                dir[1] = goal[2] - a.position[2];
                const float len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1]);
                if (len > 0)
                    dir[0] /= len, dir[1] /= len;
            }
        }
        a.desiredSpeed = (a.stopped || a.state == kCrowdAgentAtLink) ? 0.0f : a.maxSpeed;

        if (a.updateFlags & kCrowdUpdateAutoBraking)
        {
            const float diameter = 2.0f * a.radius;
            const float rd = distanceToGoal(a, diameter);
            const float v = std::sqrt(a.velocity[0] * a.velocity[0] + a.velocity[1] * a.velocity[1] +
                                      a.velocity[2] * a.velocity[2]);
            const float s = v * dt;
            // Stops when this frame's step would reach the goal. rd < diameter is needed because a
            // far or unknown goal comes back as the diameter itself. At speed 3 and dt 0.1 the
            // step is 0.3, so a goal 0.25 away stops an agent of diameter 1.
            bool stop = rd < s + 0.0001f && rd < diameter;
            // A step longer than the diameter could jump over a goal that the first call capped,
            // so the distance is asked for again over the whole step: diameter 0.4 and step 1
            // catch a goal 0.7 away.
            if (!stop)
                stop = diameter < s && distanceToGoal(a, s) < s;
            if (stop)
            {
                a.desiredSpeed = 0;
                a.corridor.collapseToTarget();
                navCopy(a.position, a.corridor.position);
                a.velocity[0] = a.velocity[1] = a.velocity[2] = 0;
                a.boundary.clear();
                a.braking = 1;
            }
            else if (rd < diameter && rd * a.maxSpeed < diameter * v)
            {
                // Slows at the rate v*v / (2*rd), which brings v to rest over rd. With maxSpeed 4,
                // diameter 1 and rd 0.5, braking starts above speed 2; at v 3 and dt 0.1 the
                // result is 3 - 0.9 / 1 = 2.1. The failed stop test means rd exceeds the step, so
                // rd is above 0 and over half of v remains.
                a.desiredSpeed = v - v * v * dt / (2.0f * rd);
                a.boundary.clear();
                a.braking = 1;
            }
        }

        a.desiredVelocity[0] = dir[0] * a.desiredSpeed;
        a.desiredVelocity[1] = 0;
        a.desiredVelocity[2] = dir[1] * a.desiredSpeed;

        // Separation from crowding agents; a lower-priority neighbour pushes nothing but still
        // counts in the average.
        const float range = 2.5f * a.radius;
        float sum[2] = {0, 0};
        float count = 0;
        for (int n = 0; n < a.neighbourCount; ++n)
        {
            const int32_t id = a.neighbours[n].id;
            if (id >= frame.activeAgentCount)
                continue;
            const NavMeshCrowdAgent& other = frame.agents[frame.activeAgents[id]];
            const float o[2] = {a.position[0] - other.position[0], a.position[2] - other.position[2]};
            const float d2 = o[0] * o[0] + o[1] * o[1];
            if (d2 < 0.00001f || d2 > range * range)
                continue;
            const float d = std::sqrt(d2);
            const float f = other.priority == a.priority ? 1.0f : (other.priority > a.priority ? 2.0f : 0.0f);
            // Falls from 0.7 close by to 0 at the range, and doubles for a neighbour of higher
            // priority. Radius 0.4 gives range 1, so an equal at 0.5 weighs (1 - 0.25) * 0.7 =
            // 0.525.
            const float w = (1.0f - (d / range) * (d / range)) * 0.7f * f;
            sum[0] += o[0] * (w / d);
            sum[1] += o[1] * (w / d);
            count += 1;
        }
        if (count > 0.0001f)
        {
            a.desiredVelocity[0] += sum[0] / count;
            a.desiredVelocity[2] += sum[1] / count;
            const float len2 = a.desiredVelocity[0] * a.desiredVelocity[0] + a.desiredVelocity[1] * a.desiredVelocity[1] +
                               a.desiredVelocity[2] * a.desiredVelocity[2];
            const float speed2 = a.desiredSpeed * a.desiredSpeed;
            // Separation must not leave the agent faster than its desired speed. At desired speed
            // 0 the factor is 0, so a halted agent gets no push here.
            if (len2 > speed2)
            {
                const float k = speed2 / len2;
                for (float& c : a.desiredVelocity)
                    c *= k;
            }
        }
    }
}

namespace
{
// Moves `from` toward `to` by at most `limit`.
void approach(float* v, const float* to, float limit)
{
    float d[3] = {to[0] - v[0], to[1] - v[1], to[2] - v[2]};
    const float len2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    if (len2 > limit * limit)
    {
        const float k = limit / std::sqrt(len2);
        for (float& c : d)
            c *= k;
    }
    for (int i = 0; i < 3; ++i)
        v[i] += d[i];
}

float length2(const float* v) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; }
} // namespace

void integrateVelocities(const CrowdSlice& slice, float dt)
{
    for (int i = 0; i < slice.count; ++i)
    {
        NavMeshCrowdAgent& a = slice.agents[slotOf(slice, i)];
        // Holds the position before the step until moveAgentsOnSurface turns it into a velocity.
        // It is stored for agents on a link too, since that later loop does not skip them.
        navCopy(a.stepVelocity, a.position);
        if (a.state == kCrowdAgentOnLink)
            continue;
        for (int k = 0; k < 3; ++k)
            a.position[k] += a.velocity[k] * dt;
        const float limit = a.maxAcceleration * dt;
        // The avoidance result in newVelocity is ignored while braking. Slowing down then takes
        // effect at once, as the acceleration limit could let the agent overrun its goal; speeding
        // up stays limited. Both braking branches leave newVelocity equal to velocity.
        if (!a.braking)
        {
            approach(a.velocity, a.newVelocity, limit);
        }
        else if (length2(a.desiredVelocity) <= length2(a.velocity))
        {
            navCopy(a.velocity, a.desiredVelocity);
            navCopy(a.newVelocity, a.desiredVelocity);
        }
        else
        {
            approach(a.velocity, a.desiredVelocity, limit);
            navCopy(a.newVelocity, a.velocity);
            navCopy(a.desiredVelocity, a.velocity);
        }
    }
}

void resolveCollisions(const CrowdFrameData& frame)
{
    const int n = frame.activeAgentCount;
    // Each pass works out all displacements from the same positions before applying any, so the
    // order of agents does not matter. It repeats because parting one pair can push an agent into
    // another.
    for (int pass = 0; pass < 4; ++pass)
    {
        for (int i = 0; i < n; ++i)
        {
            const int32_t slot = frame.activeAgents[i];
            NavMeshCrowdAgent& a = frame.agents[slot];
            a.collisionDisplacement[0] = a.collisionDisplacement[1] = a.collisionDisplacement[2] = 0;
            if (a.state == kCrowdAgentOnLink)
                continue;
            float count = 0;
            for (int k = 0; k < a.neighbourCount; ++k)
            {
                const int32_t id = a.neighbours[k].id;
                const float* pos;
                float radius;
                int32_t priority, key;
                // Ids below n index activeAgents, the rest index activeObstacles once n is taken
                // off. An obstacle ranks 255, so an agent of lower priority takes the whole push.
                if (id < n)
                {
                    const int32_t otherSlot = frame.activeAgents[id];
                    const NavMeshCrowdAgent& other = frame.agents[otherSlot];
                    pos = other.position, radius = other.radius, priority = other.priority, key = otherSlot;
                }
                else
                {
                    const CrowdObstacle& o = frame.obstacles[frame.activeObstacles[id - n]];
                    pos = o.position, radius = o.radius, priority = 255, key = n;
                }
                const float r = a.radius + radius;
                const float o[2] = {a.position[0] - pos[0], a.position[2] - pos[2]};
                const float d2 = o[0] * o[0] + o[1] * o[1];
                if (d2 > r * r)
                    continue;
                const float d = std::sqrt(d2);
                float dir[2], w;
                if (d < 0.0001f)
                {
                    // Coincident: each side steps aside from its own heading, the two in opposite senses.
                    w = 0.01f;
                    // The heading is turned a quarter to one side or the other by slot, so two
                    // agents with the same heading part instead of moving together.
                    if (slot > key)
                        dir[0] = -a.desiredVelocity[2], dir[1] = a.desiredVelocity[0];
                    else
                        dir[0] = a.desiredVelocity[2], dir[1] = -a.desiredVelocity[0];
                }
                else
                {
                    const float f = priority == a.priority ? 0.5f : (priority > a.priority ? 1.0f : 0.0f);
                    // Dividing by d makes o a unit direction, and 0.7 closes part of the overlap
                    // per pass. Two equals of radius 0.5 with centres 0.6 apart overlap by 0.4:
                    // each moves 0.14, leaving 0.12.
                    w = (r - d) * f * 0.7f / d;
                    dir[0] = o[0], dir[1] = o[1];
                }
                a.collisionDisplacement[0] += dir[0] * w;
                a.collisionDisplacement[2] += dir[1] * w;
                count += 1;
            }
            if (count > 0.0001f)
            {
                a.collisionDisplacement[0] /= count;
                a.collisionDisplacement[2] /= count;
            }
        }
        for (int i = 0; i < n; ++i)
        {
            NavMeshCrowdAgent& a = frame.agents[frame.activeAgents[i]];
            if (a.state == kCrowdAgentOnLink)
                continue;
            a.position[0] += a.collisionDisplacement[0];
            a.position[2] += a.collisionDisplacement[2];
        }
    }
}

// Infinity means the length is unknown because the corners stop short of the path end. Without
// corners, a straight line serves only within a single polygon. From the origin through (3, 0, 0)
// to an end corner at (3, 0, 4) the length is 7.
float pathLengthThroughCorners(const float* point, const NavMeshCrowdAgent& agent)
{
    if (agent.cornerCount > 0)
    {
        if (!(agent.cornerFlags[agent.cornerCount - 1] & dtNavMeshQuery::kCornerEnd))
            return kInfinity;
        float length = 0;
        const float* from = point;
        for (int i = 0; i < agent.cornerCount; ++i)
        {
            length += navDistance(from, agent.cornerPoints + i * 3);
            from = agent.cornerPoints + i * 3;
        }
        return length;
    }
    return agent.corridor.pathCount == 1 ? navDistance(point, agent.corridor.target) : kInfinity;
}

void moveAgentsOnSurface(const CrowdSlice& slice, const CrowdFrameData& frame, const dtNavMeshQuery& query, float dt)
{
    for (int i = 0; i < slice.count; ++i)
    {
        NavMeshCrowdAgent& a = slice.agents[slotOf(slice, i)];
        // Going from 1.0 to 1.2 in 0.1 seconds gives 2. This runs before the positions are
        // corrected below, so it includes collision pushes but not that correction; dt must not be
        // 0.
        for (int k = 0; k < 3; ++k)
            a.stepVelocity[k] = (a.position[k] - a.stepVelocity[k]) / dt;
    }
    for (int i = 0; i < slice.count; ++i)
    {
        const int32_t slot = slotOf(slice, i);
        NavMeshCrowdAgent& a = slice.agents[slot];
        if (a.state == kCrowdAgentOnLink)
        {
            a.remainingDistance = kInfinity;
            continue;
        }
        // The corridor start follows the agent along the mesh and its position is copied back,
        // overriding what velocity and pushes gave. Corners are then recomputed from there, as the
        // remaining distance is measured through them.
        a.corridor.moveStart(a.position, query, frame.filters[slot]);
        navCopy(a.position, a.corridor.position);
        a.corridor.computeCorners(a.cornerPoints, a.cornerFlags, a.cornerRefs, &a.cornerCount,
                                  NavMeshCrowdAgent::kMaxCorners, query);
        a.remainingDistance = pathLengthThroughCorners(a.position, a);
    }
}

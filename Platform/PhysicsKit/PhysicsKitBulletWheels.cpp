// The Bullet kit's wheels: each step's ground ray, suspension, and tyre forces.

#include "Platform/PhysicsKit/PhysicsKitBulletScene.h"

namespace PhysicsKit
{
namespace BulletKit
{
// Finds the nearest shape under the wheel by casting one ray and keeping the closest accepted hit.
// The wheel's own body and trigger shapes are passed over, so neither can hold the car up. The
// result in ground is meaningful only when the method returns true; on a miss it is left as it
// came.
bool BulletScene::WheelGround(const BulletActor& actor, const BulletWheelShape& wheel, const btVector3& origin,
                              const btVector3& down, double length, RaycastHit& ground) const
{
    // One bit for each group that the wheel's group collides with: if those are groups 0 and 5,
    // the mask is 0x21.
    uint32_t groups = 0;
    const uint16_t own = wheel.getGroup();
    for (uint16_t g = 0; g < 32; ++g)
        if (getGroupCollisionFlag(own, g))
            groups |= 1u << g;
    Ray ray;
    ray.orig = FromBt(origin);
    ray.dir = FromBt(down);
    bool found = false;
    CastRay(ray, kAllShapes, groups, float(length), [&](const RaycastHit& hit, double& limit) {
        if (hit.shape == nullptr || &hit.shape->getActor() == &actor || hit.shape->getFlag(kShapeTriggerEnable))
            return true;
        // The found test comes first because ground may hold anything before the first accepted
        // hit. Lowering limit to the hit's distance tells the cast that farther hits no longer
        // matter.
        if (!found || hit.distance < ground.distance)
        {
            ground = hit;
            found = true;
            limit = hit.distance;
        }
        return true;
    });
    return found;
}

void BulletScene::WheelsBeforeStep(float elapsedTime)
{
    if (m_WheelShapes == 0)
        return;
    KitArray<BulletWheelShape*> wheels;
    for (Actor* a : m_Actors)
    {
        BulletActor& actor = *static_cast<BulletActor*>(a);
        if (!actor.isDynamic())
            continue;
        wheels.clear();
        for (uint32_t i = 0; i < actor.getNbShapes(); ++i)
            if (WheelShape* wheel = actor.getShapes()[i]->isWheel())
                wheels.push_back(static_cast<BulletWheelShape*>(wheel));
        if (wheels.empty())
            continue;
        // The body's weight rests on the wheels that touched the ground the last time.
        int grounded = 0;
        // Counted before any wheel is stepped, since StepWheel overwrites m_ContactShape. All
        // wheels of the body thus divide its mass by the same number, and a body just landing,
        // with none counted, uses 1 rather than dividing by zero.
        for (BulletWheelShape* wheel : wheels)
            grounded += wheel->m_ContactShape != nullptr ? 1 : 0;
        for (BulletWheelShape* wheel : wheels)
            StepWheel(actor, *wheel, elapsedTime, std::max(1, grounded));
    }
}

// Works out one wheel's spin, suspension push and tyre forces for the step and applies them to the
// body at the contact point. It relies on the compression, axle speed and contact shape that the
// previous step stored in the wheel, and stores the new ones at the end.
void BulletScene::StepWheel(BulletActor& actor, BulletWheelShape& wheel, float elapsedTime, int sharing)
{
    const WheelShapeDesc& d = wheel.m_Desc;
    const double dt = elapsedTime;
    const double r = d.radius;
    // The moment of inertia of a solid disc, half the mass times the radius squared. With a radius
    // of 0.4 and an inverse mass of 0.05 (a mass of 20) it is 1.6.
    const double inertia = 0.5 * r * r / double(d.inverseWheelMass);
    wheel.Core().UpdateWorldTransform();
    const btTransform world = wheel.Core().object.getWorldTransform();
    const btMatrix3x3& basis = world.getBasis();
    const btVector3 up = basis.getColumn(1).normalized();
    const btVector3 side0 = basis.getColumn(0), forward0 = basis.getColumn(2);
    const btScalar steer = d.steerAngle;
    // Steering turns the wheel's forward and side axes together about its up axis; a positive
    // angle swings forward towards the shape's first axis.
    const btVector3 forward = (forward0 * std::cos(steer) + side0 * std::sin(steer)).normalized();
    const btVector3 side = (side0 * std::cos(steer) - forward0 * std::sin(steer)).normalized();

    // The motor turns the wheel; a brake slows it but never turns it back.
    double spin = wheel.m_AxleSpeed;
    spin += dt * double(d.motorTorque) / inertia;
    // The most spin the brake can take away in this step. With braking 3, a spin of 10 becomes 7,
    // while a spin of -2 stops at 0 instead of becoming 1.
    const double braking = dt * std::fabs(double(d.brakeTorque)) / inertia;
    const bool brakeStops = std::fabs(spin) <= braking;
    const double braked = brakeStops ? 0.0 : spin - std::copysign(braking, spin);

    RaycastHit ground;
    const double travel = d.suspensionTravel;
    // The ray starts at the wheel's origin and reaches the full suspension travel plus the radius,
    // the lowest point the tyre can touch. In the air the wheel only keeps its motor and brake
    // spin, and clearing the contact shape makes the next landing count as a new contact.
    if (!WheelGround(actor, wheel, world.getOrigin(), -up, travel + r, ground))
    {
        wheel.m_ContactShape = nullptr;
        wheel.m_Compression = 0;
        wheel.m_AxleSpeed = float(braked);
        return;
    }
    // How far the ground pushes the wheel up from full droop. With travel 0.3, radius 0.4 and a
    // hit at 0.5 it is 0.2; it is held between 0 and the travel.
    const double compression = std::clamp(travel - (double(ground.distance) - r), 0.0, travel);
    // A wheel that was in the air has no earlier compression to compare with, so its first step on
    // the ground has no damping instead of a jolt.
    const double rate = wheel.m_ContactShape != nullptr && dt > 0 ? (compression - wheel.m_Compression) / dt : 0.0;
    const double rest = double(d.suspension.targetValue) * travel;
    const btVector3 normal = ToBt(ground.worldNormal).normalized();
    const btVector3 point = ToBt(ground.worldImpact);
    // The wheel's axes are flattened into the ground plane so that tyre forces never push into or
    // out of the ground. An axis parallel to the normal leaves a zero vector, which is not
    // normalized and carries no force.
    btVector3 along = forward - normal * forward.dot(normal);
    btVector3 across = side - normal * side.dot(normal);
    if (along.length2() > 0)
        along.normalize();
    if (across.length2() > 0)
        across.normalize();

    // The mass the body shows at the contact along a direction, shared by the wheels on the ground:
    // every force below is held to what stops its motion there within the step, so that stiff
    // dampers and tyre curves, taken explicitly, calm the body instead of throwing it about.
    btRigidBody* body = actor.JointBody();
    // With a denominator of 0.001 and four wheels sharing, each wheel may act on a mass of 250.
    // Without a body the result is 0, which brings the damping and tyre limits down to 0 as well.
    const auto sharedMass = [&](const btVector3& direction) {
        const btScalar denominator = body != nullptr ? body->computeImpulseDenominator(point, direction) : 0;
        return denominator > 0 ? 1.0 / (double(denominator) * sharing) : 0.0;
    };
    const double dampingLimit = dt > 0 ? sharedMass(normal) * std::fabs(rate) / dt : 0.0;
    const double damping = std::clamp(double(d.suspension.damper) * rate, -dampingLimit, dampingLimit);
    // The suspension can only push: when the rebound damping or a compression below the rest point
    // would make the sum negative, it gives nothing rather than pulling the body to the ground.
    const double suspension = std::max(0.0, double(d.suspension.spring) * (compression - rest) + damping);

    // The tyre feels the speed of the body relative to what it stands on, so a wheel on a moving
    // dynamic body sees no slip when both move together.
    btVector3 velocity = ToBt(actor.getPointVelocity(FromBt(point)));
    Actor& other = ground.shape->getActor();
    if (other.isDynamic())
        velocity -= ToBt(other.getPointVelocity(FromBt(point)));
    const double forwardSpeed = velocity.dot(along);
    const double sideSpeed = velocity.dot(across);
    // The floor of 1 keeps slip finite near standstill: a slip speed of 0.5 at a forward speed of
    // 0.1 counts as 0.5, not 5.
    const double reference = std::max(std::fabs(forwardSpeed), 1.0);

    // Along the wheel: with the brake holding it still, the ground pulls the body alone; otherwise
    // the wheel turns too, and its own light inertia takes part of the pull.
    const double alongMass = sharedMass(along);
    const auto tyre = [&](double wheelSpeed, double mass, double& slip) {
        const double slipSpeed = wheelSpeed * r - forwardSpeed;
        slip = slipSpeed / reference;
        const double limit = dt > 0 ? mass * std::fabs(slipSpeed) / dt : 0.0;
        return std::clamp(double(EvaluateTireFunction(d.longitudalTireForceFunction, float(slip))), -limit, limit);
    };
    double longitudalSlip = 0;
    double longitudal = 0;
    bool held = false;
    // First the wheel is supposed locked. What the brake has left after stopping the spin must
    // outweigh the turn the ground gives the wheel: with braking 5 and spin 2, the ground may add
    // up to 3. Otherwise the wheel is worked out again as turning.
    if (brakeStops)
    {
        longitudal = tyre(0.0, alongMass, longitudalSlip);
        held = std::fabs(longitudal) * r * dt / inertia <= braking - std::fabs(spin);
        if (held)
            spin = 0;
    }
    if (!held)
    {
        spin = braked;
        // Body and wheel yield to the same force, so their masses combine as reciprocals. With 250
        // for the body, radius 0.4 and inertia 1.6, it is 1 / (0.004 + 0.1), about 9.6.
        const double effective = alongMass > 0 ? 1.0 / (1.0 / alongMass + r * r / inertia) : 0.0;
        longitudal = tyre(spin, effective, longitudalSlip);
        spin -= longitudal * r * dt / inertia;
    }

    const double lateralSlip = std::atan2(sideSpeed, reference);
    double lateral = -EvaluateTireFunction(d.lateralTireForceFunction, float(lateralSlip));
    const double lateralLimit = dt > 0 ? sharedMass(across) * std::fabs(sideSpeed) / dt : 0.0;
    lateral = std::clamp(lateral, -lateralLimit, lateralLimit);

    const btVector3 force = normal * btScalar(suspension) + along * btScalar(longitudal) + across * btScalar(lateral);
    // A resting car is left asleep, as its suspension force alone would otherwise be added every
    // step; a motor torque or a turning wheel still acts on it.
    const bool driven = d.motorTorque != 0 || std::fabs(spin) > 1e-4;
    if (!actor.isSleeping() || driven)
    {
        actor.addForceAtPos(FromBt(force), FromBt(point), kForceModeForce, driven);
        if (other.isDynamic())
            other.addForceAtPos(FromBt(-force), FromBt(point), kForceModeForce, true);
    }

    // Stored last, because the compression rate above needs the previous step's values.
    wheel.m_AxleSpeed = float(spin);
    wheel.m_Compression = float(compression);
    wheel.m_ContactShape = ground.shape;
    WheelContactData& contact = wheel.m_Contact;
    contact.contactPoint = FromBt(point);
    contact.contactNormal = FromBt(normal);
    contact.longitudalDirection = FromBt(along);
    contact.lateralDirection = FromBt(across);
    contact.contactForce = float(suspension);
    contact.longitudalSlip = float(longitudalSlip);
    contact.lateralSlip = float(lateralSlip);
    contact.longitudalImpulse = float(longitudal * dt);
    contact.lateralImpulse = float(lateral * dt);
    contact.otherShapeMaterialIndex = ground.shape->getMaterial();
    contact.contactPosition = float(travel - compression);
}

} // namespace BulletKit
} // namespace PhysicsKit

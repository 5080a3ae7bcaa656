/*
 * Turns a wheel's slip into a tire value along a piecewise curve, and checks wheel descriptors for
 * finite, usable numbers.
 */
#include <cmath>

#include "Platform/PhysicsKit/PhysicsKit.h"

namespace PhysicsKit
{
// The curve is evaluated on the slip's magnitude and the sign restored at the end, so opposite
// slips give opposite values.
float EvaluateTireFunction(const TireFunctionDesc& curve, float slip)
{
    const float s = std::fabs(slip);
    float value;
    // Avoids dividing by a zero extremum slip; the negated test also catches NaN.
    if (!(curve.extremumSlip > 0))
        value = s > 0 ? curve.asymptoteValue : 0.0f;
    else if (s <= curve.extremumSlip)
        value = curve.extremumValue * s / curve.extremumSlip;
    else if (curve.asymptoteSlip > curve.extremumSlip && s < curve.asymptoteSlip)
    {
        // From (1, 2) to (3, 1), slip 2 gives t = 0.5 and 1.5 before stiffness.
        const float t = (s - curve.extremumSlip) / (curve.asymptoteSlip - curve.extremumSlip);
        value = curve.extremumValue + (curve.asymptoteValue - curve.extremumValue) * t;
    }
    else
        value = curve.asymptoteValue;
    value *= curve.stiffnessFactor;
    return slip < 0 ? -value : value;
}

bool WheelShapeDesc::isValid() const
{
    const auto finite = [](float v) { return std::isfinite(v); };
    return finite(radius) && radius > 0 && finite(suspensionTravel) && suspensionTravel >= 0 &&
           finite(suspension.spring) && finite(suspension.damper) && finite(suspension.targetValue) &&
           finite(inverseWheelMass) && inverseWheelMass > 0 && finite(motorTorque) && finite(brakeTorque) &&
           finite(steerAngle) && ShapeDesc::isValid();
}
}

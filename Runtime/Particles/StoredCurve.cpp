/*
 * Compacts freshly read keys in place and hands the kept ones to the curve.
 */
#include "Runtime/Particles/StoredCurve.h"

#include <cmath>

bool StoredCurveDetail::AssignReadKeys(AnimationCurve& curve, std::vector<Keyframe>& keys)
{
    size_t kept = 0;
    // Times 0, 2, 1, 3 keep 0, 2, 3.
    for (size_t i = 0; i < keys.size(); ++i)
        if (std::isfinite(keys[i].time) && (kept == 0 || keys[i].time > keys[kept - 1].time))
            keys[kept++] = keys[i];
    curve.Assign(keys.data(), keys.data() + kept);
    return kept != keys.size();
}

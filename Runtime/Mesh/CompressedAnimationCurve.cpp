/*
 * Packs a quaternion curve into bit vectors and rebuilds it. Times go through integer hundredths
 * and deltas, values through the quaternion packer, and slopes into one float vector holding all
 * in-slopes followed, where needed, by all out-slopes. No flag records which form was used: the
 * slope count per key tells the reader. Unpacking depends on IsConsistent, and data that fails it
 * yields an empty curve.
 */
#include "Runtime/Mesh/CompressedAnimationCurve.h"

#include <algorithm>
#include <cstring>

void CompressedAnimationCurve::CompressTimeKeys(const AnimationCurveQuat& curve)
{
    const int k = curve.GetKeyCount();
    // Starts at 0, so only negative times shift the curve: a first key at -0.5 gives offset -0.5,
    // while one at 2.0 leaves it at 0. No difference below can then be negative, as the unsigned
    // cast requires.
    float offset = 0;
    for (int i = 0; i < k; ++i)
        offset = std::min(offset, curve.GetKey(i).time);
    std::vector<uint32_t> deltas(k);
    uint32_t previous = 0;
    for (int i = 0; i < k; ++i)
    {
        // Truncates to whole hundredths: times 0.5 and 1.25 become 50 and 125, stored as deltas 50
        // and 75.
        const uint32_t t = uint32_t((curve.GetKey(i).time - offset) * 100.0f);
        deltas[i] = t - previous;
        previous = t;
    }
    m_Times.PackInts(deltas.data(), k);
}

std::vector<float> CompressedAnimationCurve::DecompressTimeKeys() const
{
    std::vector<float> times;
    // Checked before the count is used to size the lists.
    if (!m_Times.IsConsistent())
        return times;
    std::vector<uint32_t> deltas(m_Times.GetNumItems());
    m_Times.UnpackInts(deltas.data());
    times.resize(deltas.size());
    uint32_t sum = 0;
    for (size_t i = 0; i < deltas.size(); ++i)
    {
        // The sum stays an integer, so rounding does not build up from key to key; a sum of 125
        // gives 1.25.
        sum += deltas[i];
        times[i] = float(double(sum) * 0.01);
    }
    return times;
}

bool CompressedAnimationCurve::IsConsistent() const
{
    // Held in 64 bits so that 8 * keys cannot overflow.
    const uint64_t keys = m_Times.GetNumItems();
    return m_Times.IsConsistent() && m_Values.IsConsistentQuats() && m_Values.GetNumItems() == keys &&
           m_Slopes.IsConsistent() && (m_Slopes.GetNumItems() == 4 * keys || m_Slopes.GetNumItems() == 8 * keys);
}

void CompressedAnimationCurve::CompressQuaternionCurve(const std::string& path, const AnimationCurveQuat& curve)
{
    m_Path = path;
    m_PreInfinity = curve.GetPreInfinityInternal();
    m_PostInfinity = curve.GetPostInfinityInternal();
    CompressTimeKeys(curve);
    const int k = curve.GetKeyCount();
    std::vector<Quaternionf> values(k);
    std::vector<float> slopes(size_t(k) * 8);
    bool sameSlopes = true;
    for (int i = 0; i < k; ++i)
    {
        const KeyframeQuaternion& key = curve.GetKey(i);
        values[i] = key.value;
        const float in[4] = {key.inSlope.x, key.inSlope.y, key.inSlope.z, key.inSlope.w};
        const float out[4] = {key.outSlope.x, key.outSlope.y, key.outSlope.z, key.outSlope.w};
        std::memcpy(&slopes[size_t(4) * i], in, sizeof(in));
        // Out-slopes start after all in-slopes: with three keys, key 1 has its in-slope at 4 and
        // its out-slope at 16.
        std::memcpy(&slopes[size_t(4) * (k + i)], out, sizeof(out));
        // Compares bytes, so one differing bit in one key makes the whole curve store both halves.
        sameSlopes = sameSlopes && std::memcmp(in, out, sizeof(in)) == 0;
    }
    m_Values.PackQuats(values.data(), k);
    // With equal slopes only the first half is packed, four floats per key.
    m_Slopes.PackFloats(slopes.data(), 1, 4, sameSlopes ? 4 * k : 8 * k, 6, false);
}

void CompressedAnimationCurve::DecompressQuaternionCurve(AnimationCurveQuat& curve) const
{
    const std::vector<float> times = DecompressTimeKeys();
    const size_t k = times.size();
    std::vector<KeyframeQuaternion> keys(k);
    // DecompressTimeKeys returns an empty list for a bad time vector, which the count comparison
    // catches when items were declared.
    const bool usable = k == m_Times.GetNumItems() && IsConsistent();
    if (usable && k != 0)
    {
        std::vector<Quaternionf> values(m_Values.GetNumItems());
        m_Values.UnpackQuats(values.data());
        std::vector<float> slopes(m_Slopes.GetNumItems());
        m_Slopes.UnpackFloats(slopes.data(), 1, 4, 0, int(slopes.size()));
        const bool separateOut = slopes.size() == 8 * k;
        for (size_t i = 0; i < k; ++i)
        {
            keys[i].time = times[i];
            keys[i].value = values[i];
            const float* in = &slopes[4 * i];
            const float* out = separateOut ? &slopes[4 * (k + i)] : in;
            keys[i].inSlope = Quaternionf(in[0], in[1], in[2], in[3]);
            keys[i].outSlope = Quaternionf(out[0], out[1], out[2], out[3]);
        }
    }
    else
        keys.clear();
    // Reached for bad data too: the curve's old keys are replaced by none, and the wrap modes are
    // still set.
    curve.Assign(keys.data(), keys.data() + keys.size());
    curve.SetInternalWrapModes(m_PreInfinity, m_PostInfinity);
    curve.InvalidateCache();
}

using System;
using VaravEngine;

namespace AnimationBench
{
    // AnimationCurve.Evaluate from script over one curve of eight keys, at steadily advancing times
    // and at scattered ones.
    public static class CurveBench
    {
        static AnimationCurve s_Curve;
        static float[] s_Sequential;
        static float[] s_Random;

        // The keys and times the native baseline is handed as well.
        public static void Prepare(int count)
        {
            Keyframe[] keys = new Keyframe[8];
            for (int i = 0; i < keys.Length; ++i)
                keys[i] = new Keyframe(i, (i * 7) % 5, 0.5f * (i % 3), -0.25f * (i % 2));
            s_Curve = new AnimationCurve(keys);
            s_Sequential = new float[count];
            s_Random = new float[count];
            System.Random random = new System.Random(17);
            for (int i = 0; i < count; ++i)
            {
                s_Sequential[i] = 7.0f * i / count;
                s_Random[i] = (float)(random.NextDouble() * 7.0);
            }
        }

        public static float Sequential() { return Sum(s_Sequential); }
        public static float Scattered() { return Sum(s_Random); }

        static float Sum(float[] times)
        {
            float sum = 0.0f;
            for (int i = 0; i < times.Length; ++i)
                sum += s_Curve.Evaluate(times[i]);
            return sum;
        }

        public static float TimeAt(int index, bool scattered) { return scattered ? s_Random[index] : s_Sequential[index]; }
    }
}

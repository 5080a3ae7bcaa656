using System;
using System.Collections;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using qor.Tween;
using VaravEngine;

// The tweening library's per-frame work for 500 tweens under plain mono: the easing set through
// the engine's single-precision maths (double round trips in Mathf) against the same formulas on
// System.Math; path points and lengths, which rebuild their control points on every call; and the
// bytes of the tables a chase call builds against one Dictionary<string, object>. The C++
// baselines (<cmath>, glm's Catmull-Rom) are Bench/TweenCurves.cpp.
//
//   mcs -optimize+ -r:VaravEngine.dll -r:Scripts.dll -out:TweenBench.exe Bench/Tween/TweenBench.cs
//   mono TweenBench.exe [frames]
static class TweenBench
{
    const int Tweens = 500;
    const int Components = 3;
    const float Pi = 3.14159274f;

    static float SystemExponentialOut(float s, float e, float t) { return (float)((e - s) * (1.0 - Math.Pow(2.0, -10.0 * t)) + s); }
    static float SystemSineInOut(float s, float e, float t) { return (float)(-(e - s) * 0.5 * (Math.Cos(Math.PI * t) - 1.0) + s); }
    static float SystemElasticOut(float s, float e, float t)
    {
        float c = e - s;
        if (t == 0.0f)
            return s;
        if (t == 1.0f)
            return e;
        return (float)(c * Math.Pow(2.0, -10.0 * t) * Math.Sin((t - 0.075) * (2.0 * Math.PI) / 0.3) + c + s);
    }

    static double PerFrameMicroseconds(int frames, Func<float, float> frame)
    {
        float sink = frame(0.5f);
        Stopwatch watch = Stopwatch.StartNew();
        float t = 0;
        for (int f = 0; f < frames; f++)
        {
            sink += frame(t);
            t = t >= 1 ? 0 : t + 1.0f / 60;
        }
        watch.Stop();
        if (float.IsNaN(sink) && sink == 0)
            Console.WriteLine(sink);
        return watch.Elapsed.TotalMilliseconds * 1000.0 / frames;
    }

    static long BytesPerCall(int calls, Action call)
    {
        call();
        long before = GC.GetAllocatedBytesForCurrentThread();
        for (int i = 0; i < calls; i++)
            call();
        long after = GC.GetAllocatedBytesForCurrentThread();
        return (after - before) / calls;
    }

    static int Main(string[] args)
    {
        int frames = args.Length > 0 ? int.Parse(args[0], CultureInfo.InvariantCulture) : 2000;
        Func<float, float, float, float>[] ours = {
            TweenCurves.ExponentialOut, TweenCurves.SineInOut, TweenCurves.ElasticOut, TweenCurves.BounceOut, TweenCurves.CubicInOut
        };
        Func<float, float, float, float>[] system = {
            SystemExponentialOut, SystemSineInOut, SystemElasticOut, TweenCurves.BounceOut, TweenCurves.CubicInOut
        };
        Func<Func<float, float, float, float>[], Func<float, float>> easingFrame = curves => t =>
        {
            float sum = 0;
            for (int i = 0; i < Tweens; i++)
                for (int c = 0; c < Components; c++)
                    sum += curves[(i + c) % 5](0, 10, t);
            return sum;
        };
        Console.WriteLine("easing, 500 tweens x 3: Mathf {0,8:F1} us/frame   System.Math {1,8:F1} us/frame",
                          PerFrameMicroseconds(frames, easingFrame(ours)), PerFrameMicroseconds(frames, easingFrame(system)));

        Vector3[] path = new Vector3[8];
        for (int i = 0; i < path.Length; i++)
            path[i] = new Vector3(i * 2.0f, (float)Math.Sin(i * 0.7) * 3, (float)Math.Cos(i * 0.3));
        Console.WriteLine("PathPointAt, 500 per frame: {0,8:F1} us/frame",
                          PerFrameMicroseconds(frames, t => { float sum = 0; for (int i = 0; i < Tweens; i++) sum += TweenDriver.PathPointAt(path, t).x; return sum; }));
        Console.WriteLine("MeasurePath, 8 points:      {0,8:F2} us/call",
                          PerFrameMicroseconds(frames * 10, t => TweenDriver.MeasurePath(path)));

        // A chase call's short form builds one table and normalises it: a copy and the result.
        Vector3 target = new Vector3(10, 0, 0);
        long chase = BytesPerCall(10000, () =>
        {
            Hashtable built = TweenDriver.BuildArguments(TweenWords.Position, target, TweenWords.Duration, 1.0f);
            TweenDriver.NormalizeArguments(built);
        });
        long dictionary = BytesPerCall(10000, () =>
        {
            Dictionary<string, object> table = new Dictionary<string, object>(2);
            table.Add(TweenWords.Position, target);
            table.Add(TweenWords.Duration, 1.0f);
        });
        Console.WriteLine("chase tables: {0} bytes per call   Dictionary<string, object>: {1} bytes", chase, dictionary);
        return 0;
    }
}

using System;
using System.Diagnostics;
using System.Globalization;
using SN = System.Numerics;
using VaravEngine;

// The engine's Vector3, Quaternion and Matrix4x4 arithmetic, which evaluates in double and rounds
// to single at every stored value, against System.Numerics doing the same operations in single
// precision, on the same runtime. Only managed members are timed: members that cross into the
// engine need the embedded runtime's internal calls.
static class ValueTypesBench
{
    const int Count = 1024;

    static double Time(int rounds, Func<float> body)
    {
        float sink = body();
        Stopwatch watch = Stopwatch.StartNew();
        for (int r = 0; r < rounds; r++)
            sink += body();
        watch.Stop();
        if (float.IsNaN(sink) && sink == 0)
            Console.WriteLine(sink);
        return watch.Elapsed.TotalMilliseconds * 1e6 / ((double)rounds * Count);
    }

    static void Report(string what, double ours, double theirs)
    {
        Console.WriteLine("{0,-28} VaravEngine {1,7:F2} ns   System.Numerics {2,7:F2} ns   ratio {3,5:F2}", what, ours, theirs, ours / theirs);
    }

    static int Main(string[] args)
    {
        int rounds = args.Length > 0 ? int.Parse(args[0], CultureInfo.InvariantCulture) : 2000;
        System.Random random = new System.Random(1);
        Vector3[] v = new Vector3[Count];
        SN.Vector3[] nv = new SN.Vector3[Count];
        Quaternion[] q = new Quaternion[Count];
        SN.Quaternion[] nq = new SN.Quaternion[Count];
        Matrix4x4[] m = new Matrix4x4[Count];
        SN.Matrix4x4[] nm = new SN.Matrix4x4[Count];
        for (int i = 0; i < Count; i++)
        {
            float x = (float)random.NextDouble(), y = (float)random.NextDouble(), z = (float)random.NextDouble();
            v[i] = new Vector3(x, y, z);
            nv[i] = new SN.Vector3(x, y, z);
            float w = (float)Math.Sqrt(Math.Max(0, 1 - (x * x + y * y + z * z) / 3));
            q[i] = new Quaternion(x / 2, y / 2, z / 2, w);
            nq[i] = new SN.Quaternion(x / 2, y / 2, z / 2, w);
            for (int e = 0; e < 16; e++)
                m[i][e] = (float)random.NextDouble();
            // System.Numerics stores rows; fill it with the same mathematical matrix.
            nm[i] = new SN.Matrix4x4(m[i].m00, m[i].m10, m[i].m20, m[i].m30, m[i].m01, m[i].m11, m[i].m21, m[i].m31,
                                     m[i].m02, m[i].m12, m[i].m22, m[i].m32, m[i].m03, m[i].m13, m[i].m23, m[i].m33);
        }

        Report("Vector3 a + b * s", Time(rounds, () => { Vector3 acc = Vector3.Zero; for (int i = 0; i < Count; i++) acc = acc + v[i] * 0.5f; return acc.x; }),
               Time(rounds, () => { SN.Vector3 acc = SN.Vector3.Zero; for (int i = 0; i < Count; i++) acc = acc + nv[i] * 0.5f; return acc.X; }));
        Report("Vector3 Dot", Time(rounds, () => { float acc = 0; for (int i = 1; i < Count; i++) acc += Vector3.Dot(v[i], v[i - 1]); return acc; }),
               Time(rounds, () => { float acc = 0; for (int i = 1; i < Count; i++) acc += SN.Vector3.Dot(nv[i], nv[i - 1]); return acc; }));
        Report("Vector3 Cross", Time(rounds, () => { Vector3 acc = Vector3.Zero; for (int i = 1; i < Count; i++) acc = acc + Vector3.Cross(v[i], v[i - 1]); return acc.x; }),
               Time(rounds, () => { SN.Vector3 acc = SN.Vector3.Zero; for (int i = 1; i < Count; i++) acc = acc + SN.Vector3.Cross(nv[i], nv[i - 1]); return acc.X; }));
        Report("Vector3 Normalize", Time(rounds, () => { float acc = 0; for (int i = 0; i < Count; i++) acc += Vector3.Normalize(v[i]).x; return acc; }),
               Time(rounds, () => { float acc = 0; for (int i = 0; i < Count; i++) acc += SN.Vector3.Normalize(nv[i]).X; return acc; }));
        Report("Vector3 Distance", Time(rounds, () => { float acc = 0; for (int i = 1; i < Count; i++) acc += Vector3.Distance(v[i], v[i - 1]); return acc; }),
               Time(rounds, () => { float acc = 0; for (int i = 1; i < Count; i++) acc += SN.Vector3.Distance(nv[i], nv[i - 1]); return acc; }));
        Report("Quaternion * Quaternion", Time(rounds, () => { Quaternion acc = Quaternion.Identity; for (int i = 0; i < Count; i++) acc = acc * q[i]; return acc.w; }),
               Time(rounds, () => { SN.Quaternion acc = SN.Quaternion.Identity; for (int i = 0; i < Count; i++) acc = acc * nq[i]; return acc.W; }));
        Report("Quaternion * Vector3", Time(rounds, () => { float acc = 0; for (int i = 0; i < Count; i++) acc += (q[i] * v[i]).x; return acc; }),
               Time(rounds, () => { float acc = 0; for (int i = 0; i < Count; i++) acc += SN.Vector3.Transform(nv[i], nq[i]).X; return acc; }));
        Report("Quaternion Dot", Time(rounds, () => { float acc = 0; for (int i = 1; i < Count; i++) acc += Quaternion.Dot(q[i], q[i - 1]); return acc; }),
               Time(rounds, () => { float acc = 0; for (int i = 1; i < Count; i++) acc += SN.Quaternion.Dot(nq[i], nq[i - 1]); return acc; }));
        Report("Matrix4x4 * Matrix4x4", Time(rounds / 4, () => { float acc = 0; for (int i = 1; i < Count; i++) acc += (m[i] * m[i - 1]).m33; return acc; }),
               Time(rounds / 4, () => { float acc = 0; for (int i = 1; i < Count; i++) acc += (nm[i - 1] * nm[i]).M44; return acc; }));
        Report("Matrix4x4 point (affine)", Time(rounds, () => { float acc = 0; for (int i = 0; i < Count; i++) acc += m[i].MultiplyPointAffine(v[i]).x; return acc; }),
               Time(rounds, () => { float acc = 0; for (int i = 0; i < Count; i++) acc += SN.Vector3.Transform(nv[i], nm[i]).X; return acc; }));
        return 0;
    }
}

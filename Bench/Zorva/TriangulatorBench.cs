using System;
using System.Diagnostics;
using System.Globalization;
using VaravEngine;

// Ear clipping of star-shaped outlines of 100 to 1000 points under plain mono. The outlines come
// from a formula, not a random generator, so the GLU baseline (Bench/PolygonTessellation.cpp)
// tessellates exactly the same points.
//
//   mcs -optimize+ -r:VaravEngine.dll -r:Scripts.dll -out:TriangulatorBench.exe Bench/Zorva/TriangulatorBench.cs
//   mono TriangulatorBench.exe
static class TriangulatorBench
{
    // The same outline as the baseline's: radius 1 + 0.3 sin(7a) + 0.15 cos(13a), in single precision.
    static Vector2[] Outline(int n)
    {
        Vector2[] points = new Vector2[n];
        for (int i = 0; i < n; i++)
        {
            double angle = 2.0 * Math.PI * i / n;
            double radius = 1.0 + 0.3 * Math.Sin(7.0 * angle) + 0.15 * Math.Cos(13.0 * angle);
            points[i] = new Vector2((float)(radius * Math.Cos(angle)), (float)(radius * Math.Sin(angle)));
        }
        return points;
    }

    static int Main()
    {
        foreach (int n in new[] { 100, 250, 500, 1000 })
        {
            Vector2[] outline = Outline(n);
            int triangles = new qorPolygonTriangulator(outline).BuildTriangles().Length / 3;
            int runs = 0;
            Stopwatch watch = Stopwatch.StartNew();
            while (watch.Elapsed.TotalSeconds < 1.0 || runs < 3)
            {
                new qorPolygonTriangulator(outline).BuildTriangles();
                runs++;
            }
            double microseconds = watch.Elapsed.TotalMilliseconds * 1000.0 / runs;
            Console.WriteLine(string.Format(CultureInfo.InvariantCulture, "ear clipping, {0} points: {1} triangles, {2:F1} us per outline",
                                            n, triangles, microseconds));
        }
        return 0;
    }
}

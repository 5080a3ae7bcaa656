using System;
using System.Collections.Generic;
using System.Diagnostics;
using VaravEngine;

// Filling the text generator's vertex list: a ResizableList of UIVertex resized without keeping its
// contents and written through its buffer (as the copy call fills it) against List<T>.AddRange of
// the same records. Run by hand:
//   mcs -optimize+ -r:build/ci/Data/Managed/VaravEngine.dll -out:/tmp/ResizableListBench.exe Bench/VaravEngine/ResizableListBench.cs
//   MONO_PATH=build/ci/Data/Managed mono /tmp/ResizableListBench.exe [rounds]
static class ResizableListBench
{
    // Median seconds of one call of body, over rounds calls after one warm-up.
    static double Seconds(int rounds, Func<int> body)
    {
        long sink = body();
        double[] times = new double[rounds];
        for (int r = 0; r < rounds; r++)
        {
            Stopwatch watch = Stopwatch.StartNew();
            sink += body();
            times[r] = watch.Elapsed.TotalSeconds;
        }
        if (sink == long.MinValue)
            Console.WriteLine(sink);
        Array.Sort(times);
        return times[rounds / 2];
    }

    static void Main(string[] args)
    {
        int rounds = args.Length > 0 ? int.Parse(args[0]) : 201;
        foreach (int vertices in new[] { 64, 1024, 16384 })
        {
            UIVertex[] generated = new UIVertex[vertices];
            for (int i = 0; i < vertices; ++i)
                generated[i].position = new Vector3(i, i * 0.5f, 0);
            // One list each, kept across generations as the generator keeps its own.
            ResizableList<UIVertex> ours = new ResizableList<UIVertex>(204);
            List<UIVertex> theirs = new List<UIVertex>(204);
            const int generations = 100;
            double resizable = Seconds(rounds, () => {
                for (int g = 0; g < generations; ++g)
                {
                    ours.ResizeUninitialized(generated.Length);
                    Array.Copy(generated, ours.buffer, generated.Length);
                }
                return ours.Count;
            });
            double list = Seconds(rounds, () => {
                for (int g = 0; g < generations; ++g)
                {
                    theirs.Clear();
                    theirs.AddRange(generated);
                }
                return theirs.Count;
            });
            Console.WriteLine("{0,6} vertices: ResizableList {1,9:F2} us   List.AddRange {2,9:F2} us   a generation",
                              vertices, resizable / generations * 1e6, list / generations * 1e6);
        }
    }
}

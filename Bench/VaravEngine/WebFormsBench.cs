using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.Net.Http;
using System.Reflection;
using System.Runtime.Serialization;
using System.Text;
using System.Web;
using VaravEngine;

// URL escaping and multipart bodies of the engine's web forms against the class library's own, on
// the same runtime. Run by hand:
//   mcs -optimize+ -r:build/ci/Data/Managed/VaravEngine.dll -r:System.Web.dll -r:System.Net.Http.dll \
//       -out:/tmp/WebFormsBench.exe Bench/VaravEngine/WebFormsBench.cs
//   MONO_PATH=build/ci/Data/Managed mono /tmp/WebFormsBench.exe [rounds]
// The form's constructor draws its boundary through the engine's generator, an internal call that
// only the embedded runtime has; the bench builds the form without it and gives it a boundary.
static class WebFormsBench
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

    static void Report(string what, double megabytes, double ours, string theirName, double theirs)
    {
        Console.WriteLine("{0,-34} VaravEngine {1,8:F1} MB/s   {2,-26} {3,8:F1} MB/s   time ratio {4,5:F2}",
                          what, megabytes / ours, theirName, megabytes / theirs, ours / theirs);
    }

    // Letters, digits, punctuation, spaces and accented and CJK characters, to about 64 KB of UTF-8.
    static string MixedText(int utf8Bytes)
    {
        const string pieces = "Hello world, key=value&other=1; path/to/file.png? 100% done + more. ";
        const string accented = "éüßçñ€漢字ひら";
        System.Random random = new System.Random(7);
        StringBuilder text = new StringBuilder();
        while (Encoding.UTF8.GetByteCount(text.ToString()) < utf8Bytes)
        {
            for (int i = 0; i < 256; i++)
                text.Append(random.Next(4) == 0 ? accented[random.Next(accented.Length)] : pieces[random.Next(pieces.Length)]);
        }
        return text.ToString();
    }

    static WWWPostForm FormWithoutTheGenerator(string boundary)
    {
        WWWPostForm form = (WWWPostForm)FormatterServices.GetUninitializedObject(typeof(WWWPostForm));
        BindingFlags flags = BindingFlags.NonPublic | BindingFlags.Instance;
        typeof(WWWPostForm).GetField("partData", flags).SetValue(form, new List<byte[]>());
        typeof(WWWPostForm).GetField("fieldNames", flags).SetValue(form, new List<string>());
        typeof(WWWPostForm).GetField("fileNames", flags).SetValue(form, new List<string>());
        typeof(WWWPostForm).GetField("mediaTypes", flags).SetValue(form, new List<string>());
        typeof(WWWPostForm).GetField("boundary", flags).SetValue(form, Encoding.ASCII.GetBytes(boundary));
        return form;
    }

    static int Main(string[] args)
    {
        int rounds = args.Length > 0 ? int.Parse(args[0], CultureInfo.InvariantCulture) : 41;

        string text = MixedText(64 * 1024);
        double textMegabytes = Encoding.UTF8.GetByteCount(text) / 1e6;
        double ours = Seconds(rounds, () => WWWEscaper.UrlEncode(text).Length);
        double web = Seconds(rounds, () => HttpUtility.UrlEncode(text).Length);
        double uri = Seconds(rounds, () => Uri.EscapeDataString(text).Length);
        Report("UrlEncode, 64 KB mixed text", textMegabytes, ours, "HttpUtility.UrlEncode", web);
        Report("UrlEncode, 64 KB mixed text", textMegabytes, ours, "Uri.EscapeDataString", uri);

        byte[] file = new byte[1 << 20];
        new System.Random(3).NextBytes(file);
        const string boundary = "VGVvY6FfuF0xuKXZrQXUWRFymLWKxCanbsRHjnrh";
        WWWPostForm form = FormWithoutTheGenerator(boundary);
        form.AddField("name", "snapshot");
        form.AddBinaryField("file", file, "shot.dat", "application/octet-stream");
        double fileMegabytes = file.Length / 1e6;
        double body = Seconds(rounds, () => form.body.Length);
        double content = Seconds(rounds, () =>
        {
            using (MultipartFormDataContent multipart = new MultipartFormDataContent(boundary))
            {
                multipart.Add(new StringContent("snapshot"), "name");
                ByteArrayContent part = new ByteArrayContent(file);
                part.Headers.ContentType = new System.Net.Http.Headers.MediaTypeHeaderValue("application/octet-stream");
                multipart.Add(part, "file", "shot.dat");
                return multipart.ReadAsByteArrayAsync().Result.Length;
            }
        });
        Report("multipart body, 1 MB file", fileMegabytes, body, "MultipartFormDataContent", content);
        return 0;
    }
}

using System;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Json;
using System.Text;
using qor;
using qor.Zorva;

// Parse of a floor-plan sized JSON text and keyed reads through it, against Mono's System.Json on
// the same text; protocol frames built and parsed per second, against a BinaryWriter/BinaryReader
// pair doing the same fields.
static class JsonAndFrameBench
{
    static int Main(string[] args)
    {
        double targetMegabytes = args.Length > 0 ? double.Parse(args[0], CultureInfo.InvariantCulture) : 1.0;
        string text = MakePlan(targetMegabytes);
        Console.WriteLine("plan text: {0:F2} MB, {1} levels", text.Length / 1048576.0, LevelCount);

        Report("parse", "qor.JSONText", Time(10, () => JSONText.Parse(text)),
            "System.Json", Time(10, () => JsonValue.Parse(text)), text.Length);

        JSONNode ours = JSONText.Parse(text);
        JsonValue theirs = JsonValue.Parse(text);
        double checkOurs = 0, checkTheirs = 0;
        double readOurs = Time(20, () => checkOurs = ReadAll(ours));
        double readTheirs = Time(20, () => checkTheirs = ReadAll(theirs));
        if (Math.Abs(checkOurs - checkTheirs) > 1e-3 * Math.Abs(checkTheirs))
            throw new Exception("the two trees read differently: " + checkOurs + " vs " + checkTheirs);
        Report("keyed reads of every element", "qor.JSONNode", readOurs, "System.Json", readTheirs, 0);

        const int frames = 1000000;
        double ourFrames = Time(5, () => FramesOurs(frames));
        double baseFrames = Time(5, () => FramesBaseline(frames));
        Console.WriteLine("frames built+parsed: WireFrame {0:F2} M/s, BinaryWriter/Reader {1:F2} M/s, ratio {2:F2}",
            frames / ourFrames / 1e6, frames / baseFrames / 1e6, baseFrames / ourFrames);
        return 0;
    }

    const int LevelCount = 6;

    // A plan like the configuration's: levels of areas of device elements, each with a position,
    // a style and states. Grown until it reaches the requested size.
    static string MakePlan(double megabytes)
    {
        var s = new StringBuilder();
        var random = new Random(7);
        s.Append("{\"plans\":[{\"name\":\"user\",\"plan size\":{\"width\":1024,\"height\":768},\"levels\":[");
        int target = (int)(megabytes * 1048576);
        int element = 0;
        for (int level = 0; level < LevelCount; level++)
        {
            if (level > 0) s.Append(',');
            s.Append("{\"name\":\"Level ").Append(level).Append("\",\"style\":{\"image\":\"lvl.png\",\"scale\":1},\"areas\":[");
            for (int area = 0; area < 12; area++)
            {
                if (area > 0) s.Append(',');
                s.Append("{\"name\":\"Room ").Append(area).Append("\",\"colour\":{\"red\":0.5,\"green\":0.25,\"blue\":1},\"elements\":[");
                int perArea = Math.Max(1, target / (LevelCount * 12 * 280));
                for (int e = 0; e < perArea; e++, element++)
                {
                    if (e > 0) s.Append(',');
                    s.Append("{\"name\":\"Device ").Append(element).Append("\",\"scale\":1,\"factor x\":1,\"factor y\":1,\"mode\":")
                     .Append(random.Next(4)).Append(",\"definition reference\":").Append(1000 + element)
                     .Append(",\"position\":{\"x\":").Append((random.NextDouble() * 1024).ToString("F2", CultureInfo.InvariantCulture))
                     .Append(",\"y\":").Append((random.NextDouble() * 768).ToString("F2", CultureInfo.InvariantCulture))
                     .Append("},\"states\":[{\"size\":{\"width\":32,\"height\":32},\"image\":\"on.png\",\"label\":\"On \\u00b0C\"},")
                     .Append("{\"size\":{\"width\":32,\"height\":32},\"image\":\"off.png\",\"label\":\"Off\"}]}");
                }
                s.Append("]}");
            }
            s.Append("]}");
        }
        s.Append("]}],\"resources\":{\"resource list\":[]}}");
        return s.ToString();
    }

    static double ReadAll(JSONNode root)
    {
        double sum = 0;
        JSONNode levels = root["plans"][0]["levels"];
        for (int l = 0; l < levels.Count; l++)
        {
            JSONNode areas = levels[l]["areas"];
            for (int a = 0; a < areas.Count; a++)
            {
                JSONNode area = areas[a];
                sum += area["colour"]["red"].FloatValue;
                JSONNode elements = area["elements"];
                for (int e = 0; e < elements.Count; e++)
                {
                    JSONNode el = elements[e];
                    JSONNode position = el["position"];
                    sum += position["x"].FloatValue + position["y"].FloatValue + el["scale"].FloatValue
                        + el["mode"].IntegerValue + el["definition reference"].IntegerValue
                        + el["states"][0]["size"]["width"].FloatValue + el["name"].Text.Length;
                }
            }
        }
        return sum;
    }

    static double ReadAll(JsonValue root)
    {
        double sum = 0;
        JsonValue levels = root["plans"][0]["levels"];
        for (int l = 0; l < levels.Count; l++)
        {
            JsonValue areas = levels[l]["areas"];
            for (int a = 0; a < areas.Count; a++)
            {
                JsonValue area = areas[a];
                sum += (float)area["colour"]["red"];
                JsonValue elements = area["elements"];
                for (int e = 0; e < elements.Count; e++)
                {
                    JsonValue el = elements[e];
                    JsonValue position = el["position"];
                    sum += (float)position["x"] + (float)position["y"] + (float)el["scale"]
                        + (int)el["mode"] + (int)el["definition reference"]
                        + (float)el["states"][0]["size"]["width"] + ((string)el["name"]).Length;
                }
            }
        }
        return sum;
    }

    static readonly byte[] Header = new byte[WireFrame.HeaderSize];

    static void FramesOurs(int count)
    {
        long check = 0;
        var received = new WireFrame();
        for (int i = 0; i < count; i++)
        {
            var frame = new WireFrame();
            frame.SetKind(1);
            frame.SetId(1000 + (i & 1023));
            if ((i & 3) == 0)
                frame.SetString("21.5 C");
            else
                frame.SetUInt32((uint)i);
            byte[] wire = frame.GetBuffer();
            Buffer.BlockCopy(wire, 0, Header, 0, WireFrame.HeaderSize);
            if (received.ParseHeader(Header) != 0)
                throw new Exception("bad header");
            if (wire.Length > WireFrame.HeaderSize)
                Buffer.BlockCopy(wire, WireFrame.HeaderSize, received.GetBuffer(), WireFrame.HeaderSize, wire.Length - WireFrame.HeaderSize);
            check += received.GetId() + (received.HasInlineValue() ? received.GetUInt32() : (uint)received.GetValueString().Length);
        }
        if (check == 0)
            throw new Exception("nothing read");
    }

    // The same fields by hand: kind, type, id and value through a BinaryWriter into a reused
    // stream, read back with a BinaryReader.
    static void FramesBaseline(int count)
    {
        long check = 0;
        var stream = new MemoryStream(64);
        var writer = new BinaryWriter(stream, Encoding.UTF8);
        var reader = new BinaryReader(stream, Encoding.UTF8);
        for (int i = 0; i < count; i++)
        {
            stream.Position = 0;
            writer.Write((byte)1);
            writer.Write(1000 + (i & 1023));
            bool text = (i & 3) == 0;
            writer.Write((byte)(text ? 12 : 7));
            if (text)
                writer.Write("21.5 C");
            else
                writer.Write((uint)i);
            writer.Flush();
            stream.Position = 0;
            reader.ReadByte();
            int id = reader.ReadInt32();
            byte type = reader.ReadByte();
            check += id + (type == 7 ? reader.ReadUInt32() : (uint)reader.ReadString().Length);
        }
        if (check == 0)
            throw new Exception("nothing read");
    }

    // Best of several runs after one warm-up, in seconds.
    static double Time(int runs, Action work)
    {
        work();
        double best = double.MaxValue;
        for (int r = 0; r < runs; r++)
        {
            var watch = Stopwatch.StartNew();
            work();
            best = Math.Min(best, watch.Elapsed.TotalSeconds);
        }
        return best;
    }

    static void Report(string what, string oursName, double ours, string baseName, double baseline, int bytes)
    {
        string rate = bytes > 0 ? string.Format(CultureInfo.InvariantCulture, " ({0:F1} vs {1:F1} MB/s)",
            bytes / 1048576.0 / ours, bytes / 1048576.0 / baseline) : "";
        Console.WriteLine(string.Format(CultureInfo.InvariantCulture, "{0}: {1} {2:F2} ms, {3} {4:F2} ms, ratio {5:F2}{6}",
            what, oursName, ours * 1000, baseName, baseline * 1000, baseline / ours, rate));
    }
}

using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Net;
using System.Net.Sockets;
using System.Text;
using System.Threading;
using qor;
using qor.Video;
using qor.Zorva;

/// <summary>
/// The fuzz harness of the client's managed parsers: the plan's JSON text and binary forms and the
/// check of the plan read, the server link's wire frames and the camera's MJPEG stream (response
/// header, parts, chunks), each fed from raw bytes as it is fed from the network. A parser may refuse its input only with the
/// exceptions it documents; anything else, a hang or a frame that is not what was sent, is a find.
///
///   varav-managed-fuzz.exe list
///   varav-managed-fuzz.exe replay TARGET FOLDER...           every seed and saved input once
///   varav-managed-fuzz.exe fuzz TARGET SECONDS CORPUS FINDS  mutates the seeds and the corpus
///
/// The fuzz mode is a plain mutation fuzzer (bit flips, byte changes, cuts, splices, repeats,
/// interesting numbers), since the runtime gives no coverage to steer by; it adds to CORPUS the
/// inputs that end in a result not seen before and writes every find to FINDS.
/// </summary>
static class ManagedFuzz
{
    delegate void Target(byte[] data);

    static readonly SortedDictionary<string, Target> Targets = new SortedDictionary<string, Target>
    {
        { "ManagedJSONTextFuzz", JSONTextTarget },
        { "ManagedJSONBinaryFuzz", JSONBinaryTarget },
        { "ManagedWireFrameFuzz", WireFrameTarget },
        { "ManagedMjpegPartFuzz", MjpegTarget },
        { "ManagedPlanCheckFuzz", PlanCheckTarget },
    };

    static readonly string[] UsageLines =
    {
        "usage: varav-managed-fuzz.exe list | replay TARGET FOLDER... | fuzz TARGET SECONDS CORPUS FINDS",
        "  list                              the targets, one a line",
        "  replay TARGET FOLDER...           every seed of the target and every file under the folders once;",
        "                                    status 1 when one fails",
        "  fuzz TARGET SECONDS CORPUS FINDS  mutates the seeds and the corpus for SECONDS, adding new inputs",
        "                                    to CORPUS and every find to FINDS",
        "  --help                            print this and exit",
    };

    static void PrintUsage(TextWriter output)
    {
        foreach (string line in UsageLines)
            output.WriteLine(line);
    }

    // A usage error: one line, the usage, status 2, before anything runs.
    static int Usage(string problem)
    {
        Console.Error.WriteLine("varav-managed-fuzz.exe: " + problem);
        PrintUsage(Console.Error);
        return 2;
    }

    static int Main(string[] args)
    {
        qorUtility.LogSink = message => { };
        if (Array.IndexOf(args, "--help") >= 0 || Array.IndexOf(args, "-h") >= 0)
        {
            PrintUsage(Console.Out);
            return 0;
        }
        if (args.Length == 0)
            return Usage("no mode given");
        string mode = args[0];
        if (mode.StartsWith("-", StringComparison.Ordinal))
            return Usage("unknown option " + mode);
        if (mode == "list")
        {
            if (args.Length > 1)
                return Usage("unexpected argument " + args[1]);
            foreach (string name in Targets.Keys)
                Console.WriteLine(name);
            return 0;
        }
        if (mode != "replay" && mode != "fuzz")
            return Usage("unknown mode " + mode);
        if (args.Length < 2)
            return Usage(mode + " needs a target (list names them)");
        Target target;
        if (!Targets.TryGetValue(args[1], out target))
            return Usage("unknown target " + args[1] + " (list names them)");
        // A mistyped folder would replay the seeds alone and pass.
        if (mode == "replay")
            for (int i = 2; i < args.Length; i++)
                if (!Directory.Exists(args[i]))
                    return Usage(args[i] + ": no such folder");
        double seconds = 0;
        if (mode == "fuzz" && args.Length != 5)
            return Usage("fuzz takes TARGET SECONDS CORPUS FINDS");
        if (mode == "fuzz" && (!double.TryParse(args[2], System.Globalization.NumberStyles.Float,
                                                System.Globalization.CultureInfo.InvariantCulture, out seconds) || !(seconds > 0)))
            return Usage(args[2] + ": not a number of seconds");
        List<byte[]> seeds = Seeds(args[1]);
        if (args[0] == "replay")
        {
            int replayed = 0, failed = 0;
            var inputs = new List<KeyValuePair<string, byte[]>>();
            for (int i = 0; i < seeds.Count; i++)
                inputs.Add(new KeyValuePair<string, byte[]>("seed " + i, seeds[i]));
            for (int i = 2; i < args.Length; i++)
                foreach (string file in Files(args[i]))
                    inputs.Add(new KeyValuePair<string, byte[]>(file, File.ReadAllBytes(file)));
            foreach (KeyValuePair<string, byte[]> input in inputs)
            {
                string find = Run(target, input.Value);
                replayed++;
                if (find != null)
                {
                    failed++;
                    Console.Error.WriteLine(input.Key + ": " + find);
                }
            }
            Console.WriteLine("replayed {0} inputs ({1} seeds, {2} saved), {3} failed", replayed, seeds.Count, replayed - seeds.Count, failed);
            return failed == 0 && replayed > 0 ? 0 : 1;
        }
        return Fuzz(args[1], target, seeds, seconds, args[3], args[4]);
    }

    static IEnumerable<string> Files(string folder)
    {
        if (!Directory.Exists(folder))
            yield break;
        var files = new List<string>(Directory.GetFiles(folder, "*", SearchOption.AllDirectories));
        files.Sort(StringComparer.Ordinal);
        foreach (string file in files)
            if (!Path.GetFileName(file).StartsWith(".", StringComparison.Ordinal))
                yield return file;
    }

    // Null when the input went as the target allows; else what went wrong. An input that runs
    // longer than the time bound is a find too: the parsers run on the main thread.
    static string Run(Target target, byte[] data)
    {
        string find = null;
        var thread = new Thread(() =>
        {
            try
            {
                target(data);
            }
            catch (Exception e)
            {
                find = e.ToString();
            }
        }, 64 * 1024 * 1024);
        thread.Start();
        if (!thread.Join(TimeBoundMs))
            return "ran longer than " + TimeBoundMs + " ms";
        return find;
    }

    const int TimeBoundMs = 20000;

    // ---- targets -----------------------------------------------------------------------------

    static void JSONTextTarget(byte[] data)
    {
        string text = Encoding.UTF8.GetString(data);
        string measured = JSONText.Measure(text);
        JSONNode node = null;
        string read = null;
        try
        {
            node = JSONText.Parse(text);
        }
        catch (JSONException e)
        {
            read = e.Message;
        }
        // A member outside any container is the one error that needs the tree; the count finds
        // what comes after it instead.
        if (read != JSONNode.NoContainerError && read != measured)
            throw new InvalidOperationException("measured \"" + measured + "\" but read \"" + read + "\"");
        if (ReferenceEquals(node, null))
            return;
        // What was read keeps its shape through the binary form. (Not through the text: the lenient
        // reader trims a name before a closing bracket but not before a comma, so a name ending in
        // a blank reads back without it when it comes last.)
        string compact = node.ToCompactText();
        var stream = new MemoryStream();
        JSONNode.SaveBinary(node, stream);
        stream.Position = 0;
        if (JSONNode.LoadBinary(stream).ToCompactText() != compact)
            throw new InvalidOperationException("the binary form does not read back as the text");
    }

    static void JSONBinaryTarget(byte[] data)
    {
        try
        {
            JSONNode node = JSONNode.LoadBinary(new MemoryStream(data));
            if (!ReferenceEquals(node, null))
                node.ToCompactText();
        }
        catch (JSONException)
        {
        }
        catch (EndOfStreamException)
        {
        }
    }

    static void WireFrameTarget(byte[] data)
    {
        // Frames one after another, as the link reads them: a 9-byte header, then its payload.
        int at = 0;
        while (at + WireFrame.HeaderSize <= data.Length)
        {
            var header = new byte[WireFrame.HeaderSize];
            Buffer.BlockCopy(data, at, header, 0, header.Length);
            at += header.Length;
            var frame = new WireFrame();
            int parsed = frame.ParseHeader(header);
            if (parsed != WireFrame.HeaderParsed)
                continue;
            byte[] buffer = frame.GetBuffer();
            int payload = buffer.Length - WireFrame.HeaderSize;
            // The link waits for the whole payload: a frame the input does not finish is never read.
            if (payload > data.Length - at)
                break;
            Buffer.BlockCopy(data, at, buffer, WireFrame.HeaderSize, payload);
            at += payload;
            ReadValues(frame);
        }
    }

    // Every getter the link's handlers use. A received frame's payload may be shorter than the
    // value a getter reads: the frame raises the index error it documents for that to the caller.
    static void ReadValues(WireFrame frame)
    {
        Action<Action> read = getter =>
        {
            try
            {
                getter();
            }
            catch (IndexOutOfRangeException)
            {
            }
        };
        frame.ToString();
        frame.GetKind();
        frame.GetType();
        frame.GetId();
        frame.HasInlineValue();
        frame.GetLength();
        frame.GetPayloadLength();
        frame.GetBool();
        frame.GetByte();
        read(() => frame.GetInt16());
        read(() => frame.GetUInt16());
        read(() => frame.GetInt32());
        read(() => frame.GetUInt32());
        read(() => frame.GetInt64());
        read(() => frame.GetUInt64());
        read(() => frame.GetFloat());
        read(() => frame.GetDouble());
        read(() => frame.GetInt32Array());
        read(() => frame.GetValueString());
    }

    // The plan's check over a description the reader takes: it answers or names a fault, never
    // fails otherwise, gives the same answer twice and leaves the description as it found it (a
    // member read through the JSON model's stand-in for a missing one would be added to it).
    static void PlanCheckTarget(byte[] data)
    {
        string text = Encoding.UTF8.GetString(data);
        if (JSONText.Measure(text) != null)
            return;
        JSONNode description;
        try
        {
            description = JSONText.Parse(text);
        }
        catch (JSONException)
        {
            // A member outside any container, which only the tree finds: refused as unreadable.
            return;
        }
        if (ReferenceEquals(description, null))
            return;
        string before = description.ToCompactText();
        var pictures = new Dictionary<string, qorPlanPictures.StoredPicture>();
        string first = qorConfigurationCheck.PlanSize(description) ?? qorConfigurationCheck.PlanStyles(description) ??
                       qorConfigurationCheck.PlanExtents(description) ?? qorConfigurationCheck.PictureSize(description, pictures) ??
                       qorConfigurationCheck.MissingPicture(description, pictures);
        string second = qorConfigurationCheck.PlanSize(description) ?? qorConfigurationCheck.PlanStyles(description) ??
                        qorConfigurationCheck.PlanExtents(description) ?? qorConfigurationCheck.PictureSize(description, pictures) ??
                        qorConfigurationCheck.MissingPicture(description, pictures);
        if (first != second)
            throw new InvalidOperationException("checked twice: \"" + first + "\" then \"" + second + "\"");
        if (description.ToCompactText() != before)
            throw new InvalidOperationException("the check changed the description");
    }

    // The camera stream from a loopback peer that sends the input and closes; the client must
    // deliver only whole parts, each as long as its header said, and never fail otherwise than
    // through its error handler.
    static void MjpegTarget(byte[] data)
    {
        var listener = new TcpListener(IPAddress.Loopback, 0);
        listener.Start();
        int port = ((IPEndPoint)listener.LocalEndpoint).Port;
        var client = new MjpegClient();
        client.ReadTimeoutMs = 300;
        client.FrameTimeoutMs = 600;
        client.MaxQueuedFrames = 1000;
        var sent = new ManualResetEvent(false);
        var server = new Thread(() =>
        {
            try
            {
                using (Socket s = listener.AcceptSocket())
                {
                    s.ReceiveTimeout = 1000;
                    var request = new byte[4096];
                    s.Receive(request);
                    s.Send(data);
                    s.Shutdown(SocketShutdown.Send);
                    sent.Set();
                    // Until the client lets go (or a little while).
                    s.Poll(500000, SelectMode.SelectRead);
                }
            }
            catch (SocketException)
            {
            }
            catch (ObjectDisposedException)
            {
            }
            finally
            {
                sent.Set();
            }
        });
        server.Start();
        try
        {
            client.SetUrl("http://127.0.0.1:" + port + "/cam");
            client.Start();
            sent.WaitOne(5000);
            server.Join(3000);
            byte[] frame;
            while ((frame = client.DequeueFrame()) != null)
                if (frame.Length == 0)
                    throw new InvalidOperationException("an empty frame was delivered");
        }
        finally
        {
            client.Stop();
            listener.Stop();
        }
    }

    // ---- seeds -------------------------------------------------------------------------------

    static byte[] Ascii(string text)
    {
        return Encoding.ASCII.GetBytes(text);
    }

    static byte[] Concat(params byte[][] pieces)
    {
        var all = new MemoryStream();
        foreach (byte[] p in pieces)
            all.Write(p, 0, p.Length);
        return all.ToArray();
    }

    static List<byte[]> Seeds(string target)
    {
        var seeds = new List<byte[]>();
        const string plan = "{\"plans\":[{\"name\":\"Home\",\"size\":{\"width\":800,\"height\":600},\"levels\":[{\"areas\":" +
            "[{\"image\":\"a_hall\",\"x\":1.5}]}]}],\"definitions\":[{\"id\":\"7\",\"text\":\"Hall \\u00e9 \\\"x\\\"\"}]}";
        switch (target)
        {
            case "ManagedJSONTextFuzz":
                seeds.Add(Encoding.UTF8.GetBytes(plan));
                seeds.Add(Encoding.UTF8.GetBytes("[1,2.5,-3e4,true,false,null,\"\",[],{}]"));
                seeds.Add(Encoding.UTF8.GetBytes("{a:1, b : [x y], \"c\\n\":\"\\t\"}"));
                seeds.Add(Encoding.UTF8.GetBytes(new string('[', 40) + new string(']', 40)));
                break;
            case "ManagedJSONBinaryFuzz":
            {
                var stream = new MemoryStream();
                JSONNode.SaveBinary(JSONText.Parse(plan), stream);
                seeds.Add(stream.ToArray());
                stream = new MemoryStream();
                JSONNode.SaveBinary(JSONText.Parse("[1,[2,[3]],{\"k\":\"v\"}]"), stream);
                seeds.Add(stream.ToArray());
                break;
            }
            case "ManagedWireFrameFuzz":
            {
                var all = new MemoryStream();
                var frame = new WireFrame();
                frame.SetKind(2);
                frame.SetType(3);
                frame.SetId(3005);
                frame.SetInt32(21);
                all.Write(frame.GetBuffer(), 0, frame.GetLength());
                frame = new WireFrame();
                frame.SetKind(2);
                frame.SetId(1010006);
                frame.SetString("{\"name\":\"demo\"}");
                all.Write(frame.GetBuffer(), 0, frame.GetLength());
                seeds.Add(all.ToArray());
                break;
            }
            case "ManagedPlanCheckFuzz":
                seeds.Add(Encoding.UTF8.GetBytes(plan));
                // One of each kind of place and field the check bounds, at its bound or near it.
                seeds.Add(Encoding.UTF8.GetBytes(
                    "{\"resources\":{\"resource list\":[{\"key\":\"s\",\"value\":\"s.png\"}]},\"definitions\":[" +
                    "{\"id\":\"1\",\"kind\":\"gauge\",\"segments\":100,\"label\":\"Temperature\",\"state text 0\":\"On\"}," +
                    "{\"id\":\"2\",\"kind\":\"dimmer\",\"group\":\"dimmer widget\",\"group list\":[{\"switch\":3},{\"level\":4}]}," +
                    "{\"id\":\"3\",\"kind\":\"link\",\"address\":\"https://example.org/\",\"configuration\":\"{\\\"settings\\\":{}}\"}]," +
                    "\"plans\":[{\"name\":\"home\",\"plan size\":{\"width\":1024,\"height\":768},\"plan button\":{\"image\":\"s\",\"scale\":1}," +
                    "\"levels\":[{\"name\":\"G\",\"style\":{\"image\":\"s\",\"scale\":1},\"areas\":[{\"name\":\"K\",\"area image\":\"a:k\"," +
                    "\"style\":{\"image\":\"a:k\"},\"elements\":[{\"name\":\"T\",\"definition\":\"1\",\"scale\":1,\"factor x\":16,\"factor y\":-1," +
                    "\"states\":[{\"image\":\"s\",\"size\":{\"width\":32,\"height\":32}}]},{\"name\":\"D\",\"definition\":\"2\"}," +
                    "{\"name\":\"L\",\"definition\":\"3\"}]}]}]}]}"));
                break;
            case "ManagedMjpegPartFuzz":
            {
                byte[] jpeg = new byte[300];
                jpeg[0] = 0xFF;
                jpeg[1] = 0xD8;
                jpeg[298] = 0xFF;
                jpeg[299] = 0xD9;
                byte[] head = Ascii("HTTP/1.0 200 OK\r\nContent-Type: multipart/x-mixed-replace;boundary=b\r\n\r\n");
                byte[] part = Concat(Ascii("--b\r\nContent-Type: image/jpeg\r\nContent-Length: 300\r\n\r\n"), jpeg, Ascii("\r\n"));
                seeds.Add(Concat(head, part, part));
                byte[] chunkedHead = Ascii("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Type: multipart/x-mixed-replace; boundary=\"b\"\r\n\r\n");
                seeds.Add(Concat(chunkedHead, Ascii(part.Length.ToString("x") + "\r\n"), part, Ascii("\r\n0\r\n\r\n")));
                seeds.Add(Concat(Ascii("HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n"), part));
                break;
            }
        }
        return seeds;
    }

    // ---- mutation fuzzing ---------------------------------------------------------------------

    static int Fuzz(string name, Target target, List<byte[]> seeds, double seconds, string corpusFolder, string findsFolder)
    {
        Directory.CreateDirectory(corpusFolder);
        Directory.CreateDirectory(findsFolder);
        var corpus = new List<byte[]>(seeds);
        foreach (string file in Files(corpusFolder))
            corpus.Add(File.ReadAllBytes(file));
        var random = new Random(Environment.TickCount);
        var seen = new HashSet<string>();
        var watch = Stopwatch.StartNew();
        long runs = 0;
        int finds = 0;
        while (watch.Elapsed.TotalSeconds < seconds)
        {
            byte[] input = Mutate(corpus[random.Next(corpus.Count)], corpus[random.Next(corpus.Count)], random);
            string find = Run(target, input);
            runs++;
            if (find != null)
            {
                finds++;
                File.WriteAllBytes(Path.Combine(findsFolder, "find-" + finds), input);
                File.WriteAllText(Path.Combine(findsFolder, "find-" + finds + ".txt"), find);
                continue;
            }
            // A new outcome (the shape of what the input led to) keeps the input for mutation.
            string outcome = Outcome(name, input);
            if (outcome != null && seen.Add(outcome) && corpus.Count < 4096)
            {
                corpus.Add(input);
                File.WriteAllBytes(Path.Combine(corpusFolder, "input-" + corpus.Count), input);
            }
        }
        Console.WriteLine("stat::number_of_executed_units: {0}", runs);
        Console.WriteLine("stat::average_exec_per_sec: {0}", (long)(runs / Math.Max(1.0, watch.Elapsed.TotalSeconds)));
        Console.WriteLine("cov: {0} outcomes, corpus {1}, finds {2}", seen.Count, corpus.Count, finds);
        return finds == 0 ? 0 : 1;
    }

    // What an input led to, coarsely: its error text or its tree's shape for JSON, the header
    // results for frames; MJPEG inputs are too dear to run twice and keep no outcome.
    static string Outcome(string name, byte[] input)
    {
        try
        {
            switch (name)
            {
                case "ManagedJSONTextFuzz":
                {
                    string text = Encoding.UTF8.GetString(input);
                    string error = JSONText.Measure(text);
                    return error ?? Shape(JSONText.Parse(text), 0);
                }
                case "ManagedJSONBinaryFuzz":
                    return Shape(JSONNode.LoadBinary(new MemoryStream(input)), 0);
                case "ManagedPlanCheckFuzz":
                {
                    // The check's answer without its numbers: each fault and each place once.
                    string text = Encoding.UTF8.GetString(input);
                    string error = JSONText.Measure(text);
                    if (error != null)
                        return null;
                    JSONNode description = JSONText.Parse(text);
                    string reason = qorConfigurationCheck.PlanSize(description) ?? qorConfigurationCheck.PlanStyles(description) ?? "taken";
                    return System.Text.RegularExpressions.Regex.Replace(reason, "[0-9]+|\"[^\"]*\"", "#");
                }
                case "ManagedWireFrameFuzz":
                {
                    var text = new StringBuilder();
                    for (int at = 0; at + WireFrame.HeaderSize <= input.Length && text.Length < 64; at += WireFrame.HeaderSize)
                    {
                        var header = new byte[WireFrame.HeaderSize];
                        Buffer.BlockCopy(input, at, header, 0, header.Length);
                        text.Append(new WireFrame().ParseHeader(header)).Append(WireFrame.MakeType(header[0], header[1]) % 8);
                    }
                    return text.ToString();
                }
                default:
                    return input.Length < 4096 ? Convert.ToBase64String(input, 0, Math.Min(input.Length, 24)) : null;
            }
        }
        catch (Exception e)
        {
            return e.GetType().Name + ":" + e.Message;
        }
    }

    static string Shape(JSONNode node, int depth)
    {
        if (ReferenceEquals(node, null) || depth > 6)
            return "_";
        if (node is JSONListNode)
            return "[" + node.Count + "]";
        if (node is JSONObjectNode)
            return "{" + node.Count + "}";
        return "v" + Math.Min(node.Text.Length, 8);
    }

    const string Punctuation = "{}[]:,\"\\ \r\n-0123456789aeEnrtu";
    static readonly int[] Interesting = { 0, 1, -1, 127, 128, 255, 256, 32767, 32768, 65535, 65536, int.MaxValue, int.MinValue };

    static byte[] Mutate(byte[] input, byte[] other, Random random)
    {
        var bytes = new List<byte>(input);
        int steps = 1 + random.Next(6);
        for (int s = 0; s < steps; s++)
        {
            int at = bytes.Count == 0 ? 0 : random.Next(bytes.Count);
            switch (random.Next(8))
            {
                case 0:
                    if (bytes.Count > 0)
                        bytes[at] ^= (byte)(1 << random.Next(8));
                    break;
                case 1:
                    if (bytes.Count > 0)
                        bytes[at] = (byte)random.Next(256);
                    break;
                case 2:
                    if (bytes.Count > 0)
                        bytes.RemoveRange(at, Math.Min(bytes.Count - at, 1 + random.Next(16)));
                    break;
                case 3:
                    bytes.Insert(at, (byte)Punctuation[random.Next(Punctuation.Length)]);
                    break;
                case 4:
                {
                    int from = other.Length == 0 ? 0 : random.Next(other.Length);
                    int count = Math.Min(other.Length - from, random.Next(64));
                    var piece = new byte[count];
                    Array.Copy(other, from, piece, 0, count);
                    bytes.InsertRange(at, piece);
                    break;
                }
                case 5:
                {
                    int value = Interesting[random.Next(Interesting.Length)];
                    for (int k = 0; k < 4 && at + k < bytes.Count; k++)
                        bytes[at + k] = (byte)(value >> (8 * k));
                    break;
                }
                case 6:
                    if (bytes.Count > 0 && bytes.Count < 1 << 20)
                    {
                        int count = Math.Min(bytes.Count - at, 1 + random.Next(32));
                        var piece = bytes.GetRange(at, count);
                        for (int r = random.Next(64); r > 0; r--)
                            bytes.InsertRange(at, piece);
                    }
                    break;
                default:
                    if (bytes.Count > 0)
                        bytes.RemoveRange(at, bytes.Count - at);
                    break;
            }
        }
        return bytes.ToArray();
    }
}

using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.Threading;
using NUnit.Framework;

namespace VaravTests.Zorva
{
    /// <summary>One frame as the home-server simulator reports it: "frame 3 u in kind=1 type=9 id=1000003 value=2 len=9".</summary>
    public struct SimulatorFrame
    {
        public int Connection;
        public char Role;
        public bool Incoming;
        public int Kind;
        public int Type;
        public int Id;
        public uint Value;
        public int Length;

        public override string ToString()
        {
            return Role + (Incoming ? ">" : "<") + Id;
        }
    }

    /// <summary>
    /// The built home-server simulator (varav-home-server) as a child process on a loopback port. It
    /// stops by itself after its time limit and as soon as this process closes its stdin.
    /// </summary>
    public sealed class HomeServerProcess : IDisposable
    {
        readonly Process process;
        readonly List<string> lines = new List<string>();
        readonly object linesLock = new object();
        readonly Thread reader;

        public int Port { get; private set; }

        public string HostText
        {
            get { return "127.0.0.1:" + Port; }
        }

        static string ExecutablePath
        {
            get
            {
                string dir = Environment.GetEnvironmentVariable("VARAV_BUILD_DIR");
                Assert.IsNotNull(dir, "VARAV_BUILD_DIR is not set (run through ctest)");
                return System.IO.Path.Combine(dir, "varav-home-server");
            }
        }

        public HomeServerProcess(string extraArguments = "", int port = 0, int maxSeconds = 120)
        {
            var info = new ProcessStartInfo(ExecutablePath,
                "--port " + port + " --exit-with-stdin --max-seconds " + maxSeconds + " " + extraArguments)
            {
                UseShellExecute = false,
                RedirectStandardInput = true,
                RedirectStandardOutput = true,
                RedirectStandardError = true,
            };
            process = Process.Start(info);
            string first = process.StandardOutput.ReadLine();
            if (first == null || !first.StartsWith("listening 127.0.0.1:", StringComparison.Ordinal))
            {
                string error = process.StandardError.ReadToEnd();
                Dispose();
                Assert.Fail("home server did not start: " + first + " " + error);
            }
            Port = int.Parse(first.Substring(first.LastIndexOf(':') + 1), CultureInfo.InvariantCulture);
            reader = new Thread(() =>
            {
                string line;
                while ((line = process.StandardOutput.ReadLine()) != null)
                {
                    lock (linesLock)
                        lines.Add(line);
                }
            }) { IsBackground = true };
            reader.Start();
        }

        /// <summary>
        /// A simulator on a port that an earlier one held. In the moment between the two, another
        /// connection on this machine may have been given that port as its local one; it frees soon.
        /// </summary>
        public static HomeServerProcess StartOnPort(string extraArguments, int port)
        {
            for (int attempt = 1; ; attempt++)
            {
                try
                {
                    return new HomeServerProcess(extraArguments, port);
                }
                catch (AssertionException)
                {
                    if (attempt == 40)
                        throw;
                    Thread.Sleep(50);
                }
            }
        }

        public List<string> Lines
        {
            get
            {
                lock (linesLock)
                    return new List<string>(lines);
            }
        }

        public int CountLines(string prefix)
        {
            int n = 0;
            foreach (string line in Lines)
            {
                if (line.StartsWith(prefix, StringComparison.Ordinal))
                    n++;
            }
            return n;
        }

        public List<SimulatorFrame> Frames
        {
            get
            {
                var frames = new List<SimulatorFrame>();
                foreach (string line in Lines)
                {
                    if (!line.StartsWith("frame ", StringComparison.Ordinal))
                        continue;
                    string[] p = line.Split(' ');
                    var f = new SimulatorFrame
                    {
                        Connection = int.Parse(p[1], CultureInfo.InvariantCulture),
                        Role = p[2][0],
                        Incoming = p[3] == "in",
                    };
                    for (int i = 4; i < p.Length; i++)
                    {
                        string[] kv = p[i].Split('=');
                        uint v = uint.Parse(kv[1], CultureInfo.InvariantCulture);
                        switch (kv[0])
                        {
                            case "kind": f.Kind = (int)v; break;
                            case "type": f.Type = (int)v; break;
                            case "id": f.Id = (int)v; break;
                            case "value": f.Value = v; break;
                            case "len": f.Length = (int)v; break;
                        }
                    }
                    frames.Add(f);
                }
                return frames;
            }
        }

        public int CountFrames(char role, bool incoming, int id)
        {
            int n = 0;
            foreach (SimulatorFrame f in Frames)
            {
                if (f.Role == role && f.Incoming == incoming && f.Id == id)
                    n++;
            }
            return n;
        }

        /// <summary>A command line for the simulator's stdin (drop, mute on|off, fault NAME N, push ...).</summary>
        public void Command(string line)
        {
            process.StandardInput.WriteLine(line);
            process.StandardInput.Flush();
        }

        /// <summary>Ends the simulator at once, as a crash would: the kernel resets its connections.</summary>
        public void Kill()
        {
            try
            {
                process.Kill();
                process.WaitForExit(5000);
            }
            catch (InvalidOperationException)
            {
            }
        }

        /// <summary>Polls condition every 5 ms until it holds or the time is up.</summary>
        public static bool WaitFor(Func<bool> condition, double seconds)
        {
            var watch = Stopwatch.StartNew();
            while (watch.Elapsed.TotalSeconds < seconds)
            {
                if (condition())
                    return true;
                Thread.Sleep(5);
            }
            return condition();
        }

        public void Dispose()
        {
            try
            {
                if (!process.HasExited)
                {
                    process.StandardInput.Close();
                    if (!process.WaitForExit(5000))
                        process.Kill();
                }
                process.WaitForExit(5000);
            }
            catch (InvalidOperationException)
            {
            }
            catch (System.IO.IOException)
            {
            }
            if (reader != null)
                reader.Join(2000);
            // The runtime keeps the redirected pipes open past Dispose; close them here.
            try
            {
                process.StandardOutput.Close();
                process.StandardError.Close();
            }
            catch (InvalidOperationException)
            {
            }
            process.Dispose();
        }
    }
}

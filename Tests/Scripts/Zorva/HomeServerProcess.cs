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
    public sealed class HomeServerProcess : ToolProcess
    {
        public string HostText
        {
            get { return "127.0.0.1:" + Port; }
        }

        public HomeServerProcess(string extraArguments = "", int port = 0, int maxSeconds = 120)
            : base("varav-home-server", port, maxSeconds, extraArguments)
        {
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
    }
}

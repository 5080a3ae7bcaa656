using System.Collections.Generic;
using qor.Zorva;

namespace VaravTests.Zorva
{
    /// <summary>
    /// Everything a session raises, as short texts ("state Connected", "problem Downstream
    /// ConnectionLost", "frame 1010021"), plus the received frames; filled on the socket and
    /// supervisor threads, read by the test.
    /// </summary>
    public sealed class SessionRecorder
    {
        readonly object gate = new object();
        readonly List<string> entries = new List<string>();
        readonly List<IFrame> frames = new List<IFrame>();

        public SessionRecorder(TcpClientUqam session)
        {
            session.SessionStateChanged += (s, state, argument) => Add("state " + state);
            session.ConnectionProblem += (s, type, state, argument) => Add("problem " + type + " " + state);
            session.FrameReceived += (s, frame) =>
            {
                lock (gate)
                    frames.Add(frame);
                Add("frame " + frame.GetId());
            };
        }

        void Add(string entry)
        {
            lock (gate)
                entries.Add(entry);
        }

        public List<string> Entries
        {
            get
            {
                lock (gate)
                    return new List<string>(entries);
            }
        }

        /// <summary>The entries other than received frames.</summary>
        public List<string> Events
        {
            get
            {
                var events = new List<string>();
                foreach (string e in Entries)
                {
                    if (!e.StartsWith("frame "))
                        events.Add(e);
                }
                return events;
            }
        }

        public List<IFrame> Frames
        {
            get
            {
                lock (gate)
                    return new List<IFrame>(frames);
            }
        }

        public int Count(string entry)
        {
            int n = 0;
            foreach (string e in Entries)
            {
                if (e == entry)
                    n++;
            }
            return n;
        }

        public bool WaitFor(string entry, int count, double seconds = 20)
        {
            return HomeServerProcess.WaitFor(() => Count(entry) >= count, seconds);
        }
    }
}

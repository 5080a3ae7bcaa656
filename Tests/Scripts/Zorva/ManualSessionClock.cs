using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Threading;
using NUnit.Framework;
using qor.Zorva;

namespace VaravTests.Zorva
{
    /// <summary>
    /// A clock that moves only when the test says so. The supervisor's waits park on it until the
    /// test advances time past their end, so each round of supervision runs exactly when the test
    /// wants it, and minutes of supervision take milliseconds.
    /// </summary>
    public sealed class ManualSessionClock : ISessionClock
    {
        // A parked wait gives up after this much real time, so that a test that forgets to stop the
        // session cannot hang the run.
        const int RealTimeLimitMs = 120000;

        readonly object gate = new object();
        DateTime now = new DateTime(2026, 3, 1, 12, 0, 0, DateTimeKind.Local);
        readonly List<int> waits = new List<int>();
        bool parked;
        DateTime currentDue;

        public DateTime Now
        {
            get
            {
                lock (gate)
                    return now;
            }
        }

        public bool Wait(WaitHandle stop, int milliseconds)
        {
            var watch = Stopwatch.StartNew();
            DateTime due;
            lock (gate)
            {
                waits.Add(milliseconds);
                due = now.AddMilliseconds(milliseconds);
                currentDue = due;
                parked = true;
                Monitor.PulseAll(gate);
            }
            try
            {
                for (;;)
                {
                    if (stop.WaitOne(0))
                        return true;
                    lock (gate)
                    {
                        if (now >= due)
                            return false;
                        Monitor.Wait(gate, 5);
                    }
                    if (watch.ElapsedMilliseconds > RealTimeLimitMs)
                        return true;
                }
            }
            finally
            {
                lock (gate)
                {
                    parked = false;
                    Monitor.PulseAll(gate);
                }
            }
        }

        /// <summary>The waits the supervisor asked for, in order.</summary>
        public List<int> Waits
        {
            get
            {
                lock (gate)
                    return new List<int>(waits);
            }
        }

        /// <summary>Moves time on without waiting for anyone.</summary>
        public void Advance(int milliseconds)
        {
            lock (gate)
            {
                now = now.AddMilliseconds(milliseconds);
                Monitor.PulseAll(gate);
            }
        }

        /// <summary>Blocks until the supervisor has entered its n-th wait (counted from 1).</summary>
        public void AwaitWait(int n)
        {
            var watch = Stopwatch.StartNew();
            lock (gate)
            {
                while (!(waits.Count >= n && (waits.Count > n || parked)))
                {
                    Assert.Less(watch.ElapsedMilliseconds, 10000, "the supervisor did not reach wait " + n);
                    Monitor.Wait(gate, 10);
                }
            }
        }

        /// <summary>
        /// Ends the supervisor's current wait by moving time to its end, and returns once the round that
        /// follows has run and the next wait has begun. Returns that next wait's length.
        /// </summary>
        public int RunRound()
        {
            int n;
            lock (gate)
                n = waits.Count;
            AwaitWait(n);
            lock (gate)
            {
                if (now < currentDue)
                    now = currentDue;
                Monitor.PulseAll(gate);
            }
            AwaitWait(n + 1);
            lock (gate)
                return waits[n];
        }
    }
}

using System;
using System.Diagnostics;

namespace VaravEngine
{
    // The GUI's clock for its repeats (held scrollbar arrows, track presses). It reads the local time
    // once and then runs on a stopwatch, so a daylight-saving change or a step of the wall clock
    // neither stalls a repeat for an hour nor fires it at once.
    public sealed class GUIClock
    {
        static DateTime s_Start = DateTime.Now;
        static readonly Stopwatch s_Running = Stopwatch.StartNew();

        public GUIClock()
        {
        }

        public static DateTime now
        {
            get { return s_Start + s_Running.Elapsed; }
        }

        // The clock reads the value now and runs on from it.
        internal static void Set(DateTime value)
        {
            s_Start = value - s_Running.Elapsed;
        }
    }
}

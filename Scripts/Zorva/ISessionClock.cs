using System;
using System.Threading;

namespace qor.Zorva
{
    /// <summary>
    /// The time source of the session's supervision: the moments of last activity, the supervisor's
    /// waits and the connect time limit. Tests replace it so that minutes of supervision pass without
    /// sleeping.
    /// </summary>
    public interface ISessionClock
    {
        DateTime Now { get; }

        /// <summary>Waits up to milliseconds; true as soon as stop is signalled.</summary>
        bool Wait(WaitHandle stop, int milliseconds);
    }

    public sealed class SystemSessionClock : ISessionClock
    {
        public static readonly SystemSessionClock Instance = new SystemSessionClock();

        public DateTime Now
        {
            get { return DateTime.Now; }
        }

        public bool Wait(WaitHandle stop, int milliseconds)
        {
            return stop.WaitOne(milliseconds);
        }
    }
}

using System;
using System.Collections.Generic;

namespace VaravTests.Zorva
{
    // Collects what the client logs while it is alive; disposing restores the previous sink.
    sealed class LogCapture : IDisposable
    {
        readonly Action<object> previous;
        readonly List<string> lines = new List<string>();

        public LogCapture()
        {
            previous = qorUtility.LogSink;
            qorUtility.LogSink = message =>
            {
                lock (lines)
                    lines.Add(message == null ? null : message.ToString());
            };
        }

        public List<string> Lines
        {
            get { lock (lines) return new List<string>(lines); }
        }

        public void Dispose()
        {
            qorUtility.LogSink = previous;
        }
    }
}

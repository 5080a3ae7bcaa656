using System;
using qor.Video;
using System.Collections.Generic;
using System.Diagnostics;
using System.Threading;

namespace VaravTests.Video
{
    /// <summary>Records what a client reports through its two callbacks, from whichever thread.</summary>
    public sealed class StreamRecorder
    {
        public struct Delivery
        {
            public byte[] Bytes;   // copied inside the handler, as the handler's contract demands
            public int Offset;
            public int Count;
            public int BufferLength;
        }

        readonly List<Delivery> deliveries = new List<Delivery>();
        readonly List<object> reports = new List<object>();

        public StreamRecorder(MjpegClient client, bool recordFrames = true)
        {
            if (recordFrames)
                client.FrameHandler += OnFrame;
            client.ErrorHandler += OnError;
        }

        void OnFrame(IMjpegStream stream, byte[] buffer, int offset, int count)
        {
            var copy = new byte[count];
            Buffer.BlockCopy(buffer, offset, copy, 0, count);
            lock (deliveries)
                deliveries.Add(new Delivery { Bytes = copy, Offset = offset, Count = count, BufferLength = buffer.Length });
        }

        void OnError(IMjpegStream stream, object information)
        {
            lock (reports)
                reports.Add(information);
        }

        public List<Delivery> Deliveries
        {
            get
            {
                lock (deliveries)
                    return new List<Delivery>(deliveries);
            }
        }

        public List<object> Reports
        {
            get
            {
                lock (reports)
                    return new List<object>(reports);
            }
        }

        public static string Describe(List<object> reports)
        {
            var texts = new List<string>();
            foreach (object r in reports)
                texts.Add(r == null ? "null" : r.GetType().Name + ": " + r);
            return string.Join(" | ", texts.ToArray());
        }

        /// <summary>Takes frames off the client's queue until `count` arrived or the time is up.</summary>
        public static List<byte[]> DrainQueue(MjpegClient client, int count, double seconds)
        {
            var frames = new List<byte[]>();
            var clock = Stopwatch.StartNew();
            while (frames.Count < count && clock.Elapsed.TotalSeconds < seconds)
            {
                byte[] frame = client.DequeueFrame();
                if (frame != null)
                    frames.Add(frame);
                else
                    Thread.Sleep(2);
            }
            return frames;
        }
    }
}

using System;
using System.Collections.Generic;
using System.IO;
using NUnit.Framework;
using qor.Zorva;

namespace VaravTests.Zorva
{
    /// <summary>
    /// The session's queue of events for the main thread against a server that sends more than the
    /// main thread takes: the bounds hold, what was queued arrives in order, the session is rebuilt,
    /// and a download's progress, not its end, gives way while the main thread is behind.
    /// </summary>
    [TestFixture]
    public class EventQueueBoundTest
    {
        const int FloodId = 1000;
        const string QueueFullLog = "the server sends more than the application takes";

        static uint FloodNumber(IFrame frame)
        {
            if (frame.GetType() == (int)EFrameType.UInt32)
                return frame.GetUInt32();
            byte[] b = frame.GetBuffer();
            return BitConverter.ToUInt32(b, WireFrame.HeaderSize);
        }

        [Test]
        public void FloodIsRefusedAtTheBoundAndTheSessionRebuilt()
        {
            var cases = new[]
            {
                // 9-byte frames fill the count first, 64 KiB frames the bytes.
                new { Name = "9-byte frames", Flood = "flood 20000 0", MaxEvents = 1000, MaxBytes = TcpClientUqam.DefaultMaxQueuedEventBytes, FrameBytes = 9 },
                new { Name = "64 KiB frames", Flood = "flood 200 65536", MaxEvents = TcpClientUqam.DefaultMaxQueuedEvents, MaxBytes = 1L << 20, FrameBytes = 9 + 65536 },
            };
            foreach (var c in cases)
            {
                using (var server = new HomeServerProcess("--quiet"))
                using (var h = new DriverHarness())
                using (var log = new LogCapture())
                {
                    TcpClientUqam session = h.Driver.SessionClient;
                    session.MaxQueuedEvents = c.MaxEvents;
                    session.MaxQueuedEventBytes = c.MaxBytes;
                    int framesAtLoss = -1;
                    h.Driver.ConnectionChanged += (d, type, state, argument) =>
                    {
                        if (framesAtLoss < 0)
                            framesAtLoss = h.Frames.Count;
                    };
                    h.Driver.Connect(server.HostText, 18000, "anna", "pw");
                    Assert.IsTrue(h.PumpUntil(() => h.Count("available") == 1 && session.QueuedEventCount == 0 &&
                        h.Frames.Exists(f => f.GetId() == (int)EUqamMessage.KeepAlive)), c.Name + ": " + string.Join(", ", h.Events));
                    int framesBefore = h.Frames.Count;

                    // Nobody pumps while the flood comes.
                    server.Command(c.Flood);
                    Assert.IsTrue(HomeServerProcess.WaitFor(() => log.Lines.Exists(l => l.Contains(QueueFullLog)), 60), c.Name);
                    int queued = session.QueuedEventCount;
                    long bytes = session.QueuedEventBytes;
                    // Beyond the bound only the session's own few reports of the loss and the rebuild.
                    Assert.LessOrEqual(queued, c.MaxEvents + 4, c.Name);
                    Assert.LessOrEqual(bytes, c.MaxBytes, c.Name);
                    Assert.Greater(bytes + c.FrameBytes, Math.Min(c.MaxBytes, (long)c.MaxEvents * c.FrameBytes) - c.FrameBytes,
                        c.Name + ": the queue was full when it refused");

                    Assert.IsTrue(h.PumpUntil(() => h.Count("state Connected") >= 2, 30), c.Name + ": " + string.Join(", ", h.Events));
                    Assert.AreEqual(1, h.Count("connection Downstream ConnectionLost"), c.Name);
                    Assert.AreEqual(1, log.Lines.FindAll(l => l.Contains(QueueFullLog)).Count, c.Name + ": logged once");

                    // What was queued before the refusal arrives whole and in order, and before the loss.
                    List<IFrame> flood = h.Frames.GetRange(framesBefore, h.Frames.Count - framesBefore)
                        .FindAll(f => f.GetId() == FloodId);
                    Assert.Greater(flood.Count, 0, c.Name);
                    Assert.Less(flood.Count, c.Name.StartsWith("9") ? 20000 : 200, c.Name + ": the flood was cut");
                    for (int i = 0; i < flood.Count; i++)
                    {
                        Assert.AreEqual((uint)i, FloodNumber(flood[i]), c.Name + ": frame " + i);
                        Assert.AreEqual(c.FrameBytes, flood[i].GetLength(), c.Name);
                    }
                    Assert.LessOrEqual(framesBefore + flood.Count, framesAtLoss, c.Name + ": the loss is reported after them");
                    Assert.IsTrue(h.PumpUntil(() => h.Count("ready") >= 1, 30), c.Name + ": the rebuilt session checks again");
                }
            }
        }

        [Test]
        public void DownloadProgressGivesWayWhileTheMainThreadIsBehind()
        {
            // 128 pieces and more reports than the bound: unmerged they would not fit.
            using (var server = new HomeServerProcess("--download-piece-bytes 128"))
            using (var h = new DriverHarness())
            using (var log = new LogCapture())
            {
                TcpClientUqam session = h.Driver.SessionClient;
                session.MaxQueuedEvents = 100;
                h.Driver.Connect(server.HostText, 18000, "anna", "pw");
                // The check asks for the file during a pump; after that nobody pumps until it has come.
                Assert.IsTrue(h.PumpUntil(() => server.CountFrames('u', true, (int)EUqamMessage.ConfigurationFile) == 1),
                    string.Join(", ", h.Events));
                Assert.IsTrue(HomeServerProcess.WaitFor(() =>
                {
                    TcpClientUqam.IDownloadConfiguration live = session.ConfigurationDownload;
                    return live != null && live.IsComplete;
                }, 15));
                // The simulator's record of the pieces comes through its output pipe and can trail
                // the client's end of the download.
                HomeServerProcess.WaitFor(() => server.CountFrames('d', false, (int)EUqamMessage.ConfigurationFile) - 2 > 100, 20);
                int pieces = server.CountFrames('d', false, (int)EUqamMessage.ConfigurationFile) - 2;
                Assert.Greater(pieces, 100);
                Assert.Less(session.QueuedEventCount, 100, "the reports were merged");
                Assert.IsFalse(log.Lines.Exists(l => l.Contains(QueueFullLog)));

                Assert.IsTrue(h.PumpUntil(() => h.Count("available") == 1), string.Join(", ", h.Events));
                Assert.AreEqual(1, h.Downloads.FindAll(d => d.IsComplete).Count);
                Assert.IsTrue(h.Downloads[h.Downloads.Count - 1].IsComplete, "the end comes last");
                for (int i = 1; i < h.Downloads.Count; i++)
                    Assert.GreaterOrEqual(h.Downloads[i].Received, h.Downloads[i - 1].Received, "in order");
                Assert.AreEqual(new FileInfo(h.ConfigurationPath("demo")).Length, h.LastFinished.Received);
                Assert.IsTrue(h.Driver.IsConnected);
            }
        }
    }
}

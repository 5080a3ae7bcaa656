using System;
using qor.Video;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Runtime.CompilerServices;
using System.Threading;
using NUnit.Framework;

namespace VaravTests.Video
{
    /// <summary>The client against the test camera process, over loopback.</summary>
    [TestFixture]
    public class MjpegClientSimulatorTest
    {
        CameraServerProcess camera;

        [TestFixtureSetUp]
        public void StartCamera()
        {
            camera = new CameraServerProcess();
        }

        [TestFixtureTearDown]
        public void StopCamera()
        {
            if (camera != null)
                camera.Dispose();
        }

        // Frame sizes in bytes, cycled by the camera, and the pause between frames. Sizes under 1 KB
        // arrive together with their part header; with no pause several parts share one read.
        [TestCase("200", 30, 0)]
        [TestCase("200,350,600,900", 40, 0)]
        [TestCase("1000,1023,1024,1025,1100", 25, 0)]
        [TestCase("4000", 20, 5)]
        [TestCase("50000", 12, 0)]
        [TestCase("500000", 6, 0)]
        [TestCase("200,500000,300,70000", 8, 0)]
        public void EveryFrameIsQueuedOnceAndIntact(string sizes, int frames, int intervalMs)
        {
            RunIntegrity("/cam?size=" + sizes + "&frames=" + frames + "&interval=" + intervalMs, sizes, frames);
        }

        [TestCase("/cam?fault=header-after-type&size=3000&frames=10&interval=0", "3000", 10)]
        [TestCase("/cam?fault=tiny&frames=40", "200,350,600,900", 40)]
        [TestCase("/cam?quote=1&boundary=--Quoted.Boundary--&size=2500&frames=10&interval=0", "2500", 10)]
        public void StreamVariantsStillGiveEveryFrame(string target, string sizes, int frames)
        {
            RunIntegrity(target, sizes, frames);
        }

        void RunIntegrity(string target, string sizes, int frames)
        {
            int[] expectedSizes = sizes.Split(',').Select(int.Parse).ToArray();
            // Every frame is checked, so none may be pushed out by a later one before the test takes it.
            var client = new MjpegClient { MaxQueuedFrames = frames };
            var recorder = new StreamRecorder(client);
            client.SetUrl(camera.Url(target));
            try
            {
                client.Start();
                List<byte[]> queued = StreamRecorder.DrainQueue(client, frames, 20);
                // The camera holds the connection after its last frame: anything more would be a double.
                Thread.Sleep(200);
                Assert.IsNull(client.DequeueFrame(), "a frame was queued more than once");
                Assert.AreEqual(frames, queued.Count, "frames queued; reports: " + StreamRecorder.Describe(recorder.Reports));
                for (int i = 0; i < frames; i++)
                {
                    Assert.AreEqual(expectedSizes[i % expectedSizes.Length], queued[i].Length, "size of frame " + i);
                    Assert.AreEqual(i, TestJpegFrames.CheckIntact(queued[i], 0, queued[i].Length, "queued frame " + i));
                }
                List<StreamRecorder.Delivery> handled = recorder.Deliveries;
                Assert.AreEqual(frames, handled.Count, "frame handler calls");
                for (int i = 0; i < frames; i++)
                {
                    Assert.AreEqual(1048576, handled[i].BufferLength, "the handler gets the receive buffer");
                    Assert.AreEqual(queued[i].Length, handled[i].Count);
                    CollectionAssert.AreEqual(queued[i], handled[i].Bytes, "handler and queue differ at frame " + i);
                }
                Assert.IsEmpty(recorder.Reports, StreamRecorder.Describe(recorder.Reports));
            }
            finally
            {
                client.Stop();
            }
        }

        [Test]
        public void CameraFasterThanTheReaderLeavesOnlyTheNewestFramesQueued()
        {
            // 64 KiB parts back to back, and nobody takes any: the queue keeps the newest few.
            const int Frames = 300;
            var client = new MjpegClient();
            var recorder = new StreamRecorder(client, false);
            int handled = 0;
            client.FrameHandler += (stream, buffer, offset, count) => Interlocked.Increment(ref handled);
            client.SetUrl(camera.Url("/cam?size=65536&frames=" + Frames + "&interval=0"));
            try
            {
                client.Start();
                Assert.IsTrue(CameraServerProcess.WaitFor(() => Volatile.Read(ref handled) == Frames, 60),
                    handled + " frames; reports: " + StreamRecorder.Describe(recorder.Reports));
                // The handler runs just before its frame is queued; the last one lands a moment later.
                Assert.IsTrue(CameraServerProcess.WaitFor(() => client.DroppedFrames == Frames - MjpegClient.DefaultMaxQueuedFrames, 20),
                    "dropped " + client.DroppedFrames);
                var held = new List<byte[]>();
                for (byte[] f; (f = client.DequeueFrame()) != null;)
                    held.Add(f);
                Assert.AreEqual(MjpegClient.DefaultMaxQueuedFrames, held.Count);
                for (int i = 0; i < held.Count; i++)
                {
                    int expected = Frames - MjpegClient.DefaultMaxQueuedFrames + i;
                    Assert.AreEqual(expected, TestJpegFrames.CheckIntact(held[i], 0, 65536, "held frame " + i));
                }
                Assert.IsEmpty(recorder.Reports, StreamRecorder.Describe(recorder.Reports));
            }
            finally
            {
                client.Stop();
            }
        }

        [Test]
        public void PartsWithoutLengthRestartWithGrowingDelayAndReportEachTime()
        {
            var client = new MjpegClient();
            var recorder = new StreamRecorder(client);
            int before = camera.CountLines("request ");
            client.SetUrl(camera.Url("/cam?fault=no-length&frames=3"));
            try
            {
                var watch = System.Diagnostics.Stopwatch.StartNew();
                client.Start();
                // Reconnections come 0.5 s and then 1 s after a failure: a delay can only grow on a
                // loaded machine, so the third connection comes no earlier than 1.5 s after the start.
                Assert.IsTrue(CameraServerProcess.WaitFor(() => camera.CountLines("request ") - before >= 3, 30),
                    "connections: " + (camera.CountLines("request ") - before));
                Assert.That(watch.ElapsedMilliseconds, Is.GreaterThanOrEqualTo(1500), "the delay grows");
                int connections = camera.CountLines("request ") - before;
                List<object> reports = recorder.Reports;
                Assert.That(reports.Count, Is.InRange(connections - 1, connections), StreamRecorder.Describe(reports));
                foreach (object report in reports)
                    StringAssert.Contains("Content-Length", report as string);
                Assert.IsEmpty(recorder.Deliveries);
            }
            finally
            {
                client.Stop();
            }
            int stopped = camera.CountLines("request ");
            Thread.Sleep(1200);
            Assert.AreEqual(stopped, camera.CountLines("request "), "Stop cancels the planned reconnection");
        }

        [Test]
        public void WrongContentTypeStopsTheClientWithoutRestart()
        {
            var client = new MjpegClient();
            var recorder = new StreamRecorder(client);
            int before = camera.CountLines("request ");
            client.SetUrl(camera.Url("/cam?fault=wrong-type"));
            client.Start();
            Assert.IsTrue(CameraServerProcess.WaitFor(() => recorder.Reports.Count > 0, 20));
            Thread.Sleep(1000);
            Assert.AreEqual(1, camera.CountLines("request ") - before, "no reconnection after a rejected response");
            List<object> reports = recorder.Reports;
            Assert.AreEqual(1, reports.Count, StreamRecorder.Describe(reports));
            Assert.IsInstanceOf<string>(reports[0]);
            StringAssert.Contains("not an MJPEG stream", (string)reports[0]);
            Assert.IsNull(client.DequeueFrame());
            client.Stop();
        }

        // The camera ends the connection inside a frame's data, or while the next part header is awaited.
        [TestCase("/cam?fault=close-mid-frame&size=3000")]
        [TestCase("/cam?size=3000&frames=1&end=close")]
        public void PeerCloseRestartsAndNeverDeliversAPartialFrame(string target)
        {
            var client = new MjpegClient();
            var recorder = new StreamRecorder(client);
            int before = camera.CountLines("request ");
            client.SetUrl(camera.Url(target));
            try
            {
                client.Start();
                // Each connection gives one whole frame, so each restart waits the first delay again.
                Assert.IsTrue(CameraServerProcess.WaitFor(() => recorder.Deliveries.Count >= 3, 20),
                    "frames over restarts: " + recorder.Deliveries.Count);
            }
            finally
            {
                client.Stop();
            }
            Assert.That(camera.CountLines("request ") - before, Is.GreaterThanOrEqualTo(3));
            foreach (StreamRecorder.Delivery d in recorder.Deliveries)
            {
                Assert.AreEqual(3000, d.Count);
                Assert.AreEqual(0, TestJpegFrames.CheckIntact(d.Bytes, 0, d.Count, "frame after restart"));
            }
            Assert.IsEmpty(recorder.Reports, "a closed connection is no error: " + StreamRecorder.Describe(recorder.Reports));
        }

        // The camera asks for viewer:secret; an absent or wrong login gets 401 and no stream.
        [TestCase("viewer:secret@", true)]
        [TestCase("viewer:wrong@", false)]
        [TestCase("", false)]
        public void LoginIsSentAsBasicAuthorization(string login, bool accepted)
        {
            using (var guarded = new CameraServerProcess("--user viewer --password secret"))
            {
                var client = new MjpegClient();
                var recorder = new StreamRecorder(client);
                client.SetUrl("http://" + login + "127.0.0.1:" + guarded.Port + "/cam?size=2000&frames=2&interval=0");
                try
                {
                    client.Start();
                    if (accepted)
                    {
                        Assert.AreEqual(2, StreamRecorder.DrainQueue(client, 2, 5).Count, StreamRecorder.Describe(recorder.Reports));
                        Assert.IsEmpty(recorder.Reports);
                    }
                    else
                    {
                        Assert.IsTrue(CameraServerProcess.WaitFor(() => recorder.Reports.Count > 0, 20));
                        StringAssert.Contains("not an MJPEG stream", recorder.Reports[0] as string);
                        Assert.IsNull(client.DequeueFrame());
                    }
                }
                finally
                {
                    client.Stop();
                }
                string expected = login.Length == 0 ? "auth=none" : accepted ? "auth=ok" : "auth=bad";
                Assert.IsTrue(CameraServerProcess.WaitFor(() => guarded.CountLines("request 1 GET /cam") == 1, 20));
                StringAssert.EndsWith(expected, guarded.Lines.First(l => l.StartsWith("request 1 ", StringComparison.Ordinal)));
            }
        }

        [Test]
        public void QueueOperationsAndStop()
        {
            var client = new MjpegClient();
            var recorder = new StreamRecorder(client);
            Assert.IsNull(client.DequeueFrame());
            Assert.IsNull(client.PeekFrame());
            client.SetUrl(camera.Url("/cam?size=2000&frames=3&interval=0"));
            client.Start();
            try
            {
                // The handler runs just before each frame is queued.
                Assert.IsTrue(CameraServerProcess.WaitFor(() => recorder.Deliveries.Count == 3, 20));
                Thread.Sleep(100);
                byte[] peeked = client.PeekFrame();
                Assert.AreSame(peeked, client.PeekFrame(), "peek leaves the frame in place");
                Assert.AreSame(peeked, client.DequeueFrame());
                Assert.AreEqual(0, TestJpegFrames.CheckIntact(peeked, 0, 2000, "first frame"));
                Assert.AreEqual(1, TestJpegFrames.CheckIntact(client.PeekFrame(), 0, 2000, "second frame"));
                client.ClearFrames();
                Assert.IsNull(client.PeekFrame());
                Assert.IsNull(client.DequeueFrame());
            }
            finally
            {
                client.Stop();
                client.Stop();
            }
            // A new Start serves again at once, and Stop empties the queue.
            client.Start();
            Assert.IsTrue(CameraServerProcess.WaitFor(() => client.PeekFrame() != null, 20));
            client.Stop();
            Assert.IsNull(client.PeekFrame());
        }

        static int OpenDescriptors()
        {
            return Directory.GetFileSystemEntries("/proc/self/fd").Length;
        }

        [Test]
        public void HundredStartStopCyclesLeaveNoConnectionBehind()
        {
            var client = new MjpegClient();
            client.SetUrl(camera.Url("/cam?size=1500&frames=1000&interval=20"));
            // One cycle first: the runtime opens its own descriptors (poll set, pipes) on first use.
            client.Start();
            StreamRecorder.DrainQueue(client, 1, 5);
            client.Stop();
            Assert.IsTrue(CameraServerProcess.WaitFor(() => camera.OpenConnections == 0, 20));
            int descriptors = OpenDescriptors();
            int requestsBefore = camera.CountLines("request ");

            for (int i = 0; i < 100; i++)
            {
                client.Start();
                // Half of the cycles stop while connecting, half once the stream runs.
                if (i % 2 == 1)
                    Assert.AreEqual(1, StreamRecorder.DrainQueue(client, 1, 5).Count, "cycle " + i);
                client.Stop();
            }
            Assert.IsTrue(CameraServerProcess.WaitFor(() => camera.OpenConnections == 0, 20),
                "connections the camera still sees open: " + camera.OpenConnections);
            Assert.That(camera.CountLines("request ") - requestsBefore, Is.InRange(50, 100));
            Assert.IsTrue(CameraServerProcess.WaitFor(() => OpenDescriptors() <= descriptors, 20),
                "descriptors " + descriptors + " before, " + OpenDescriptors() + " after");
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        static void StartAndForget(string url)
        {
            var client = new MjpegClient();
            client.SetUrl(url);
            client.Start();
            Assert.AreEqual(1, StreamRecorder.DrainQueue(client, 1, 5).Count);
        }

        [Test]
        public void ClientDroppedWithoutStopClosesItsConnection()
        {
            Assert.IsTrue(CameraServerProcess.WaitFor(() => camera.OpenConnections == 0, 20));
            StartAndForget(camera.Url("/cam?size=1500&frames=1000&interval=20"));
            Assert.IsTrue(CameraServerProcess.WaitFor(() => camera.OpenConnections == 1, 20));
            // A pending read must not keep the client alive; once collected, its finalizer stops it.
            Assert.IsTrue(CameraServerProcess.WaitFor(() =>
            {
                GC.Collect();
                GC.WaitForPendingFinalizers();
                return camera.OpenConnections == 0;
            }, 5), "the dropped client still streams");
        }

        [Test]
        public void StartingAgainReplacesTheConnection()
        {
            var client = new MjpegClient();
            client.SetUrl(camera.Url("/cam?size=1500&frames=1000&interval=20"));
            Assert.IsTrue(CameraServerProcess.WaitFor(() => camera.OpenConnections == 0, 20));
            try
            {
                for (int i = 0; i < 5; i++)
                {
                    client.Start();
                    Assert.AreEqual(1, StreamRecorder.DrainQueue(client, 1, 5).Count);
                    Assert.IsTrue(CameraServerProcess.WaitFor(() => camera.OpenConnections == 1, 20),
                        "open connections after start " + i + ": " + camera.OpenConnections);
                }
            }
            finally
            {
                client.Stop();
            }
            Assert.IsTrue(CameraServerProcess.WaitFor(() => camera.OpenConnections == 0, 20));
        }

        [Test]
        public void SnapshotIsOneJpegOfTheAskedSize()
        {
            using (var tcp = new System.Net.Sockets.TcpClient("127.0.0.1", camera.Port))
            {
                byte[] body;
                string head;
                ReadAnswer(tcp, "GET /snapshot?size=5000 HTTP/1.0\r\n\r\n", out body, out head);
                StringAssert.Contains("Content-Type: image/jpeg", head);
                StringAssert.Contains("Content-Length: 5000", head);
                Assert.AreEqual(5000, body.Length);
                TestJpegFrames.CheckIntact(body, 0, body.Length, "snapshot");
                string file = System.IO.Path.Combine(System.IO.Path.GetTempPath(), "varav-snapshot-" + camera.Port + ".jpg");
                File.WriteAllBytes(file, body);
                try
                {
                    Assert.AreEqual(file + " 8x8", MjpegClientFfmpegTest.DecodeWithLibjpeg(file));
                }
                finally
                {
                    File.Delete(file);
                }
            }
        }

        static void ReadAnswer(System.Net.Sockets.TcpClient tcp, string request, out byte[] body, out string head)
        {
            var stream = tcp.GetStream();
            stream.ReadTimeout = 5000;
            byte[] bytes = System.Text.Encoding.ASCII.GetBytes(request);
            stream.Write(bytes, 0, bytes.Length);
            var all = new MemoryStream();
            var chunk = new byte[8192];
            int n;
            while ((n = stream.Read(chunk, 0, chunk.Length)) > 0)
                all.Write(chunk, 0, n);
            byte[] data = all.ToArray();
            int end = qorFileUtility.IndexOfBytes(data, new byte[] { 13, 10, 13, 10 }, 0, data.Length);
            Assert.That(end, Is.GreaterThan(0));
            head = System.Text.Encoding.ASCII.GetString(data, 0, end);
            body = new byte[data.Length - end - 4];
            Buffer.BlockCopy(data, end + 4, body, 0, body.Length);
        }
    }
}

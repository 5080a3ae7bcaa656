using System;
using qor.Video;
using System.Collections.Generic;
using System.Linq;
using System.Text;
using System.Threading;
using NUnit.Framework;

namespace VaravTests.Video
{
    /// <summary>URL parsing, the request, reports, and the body parser against scripted peers.</summary>
    [TestFixture]
    public class MjpegClientTest
    {
        [TestCase("http://u:p@h:8080/cam", "h", 8080, "/cam", "u", "p")]
        [TestCase("http://camera.local", "camera.local", 80, "/", "", "")]
        [TestCase("http://h:abc/cam", "h", 80, "/cam", "", "")]
        [TestCase("http://h:70000/cam", "h", 80, "/cam", "", "")]
        [TestCase("HTTP://h:81/x/y?z=1", "h", 81, "/x/y?z=1", "", "")]
        [TestCase("http://u:@h/cam", "h", 80, "/cam", "u", "")]
        [TestCase("http://:p@h/cam", "h", 80, "/cam", "", "p")]
        // User information without ':' before '@' stops the parse: the host keeps the whole host part.
        [TestCase("http://u@h:8080/cam", "u@h:8080", 80, "/cam", "", "")]
        public void UrlParts(string url, string host, int port, string path, string user, string password)
        {
            var client = new MjpegClient();
            var recorder = new StreamRecorder(client);
            client.SetUrl(url);
            Assert.AreEqual(url, client.Url);
            Assert.AreEqual(host, client.Host);
            Assert.AreEqual(port, client.Port);
            Assert.AreEqual(path, client.Path);
            Assert.AreEqual(user, client.User);
            Assert.AreEqual(password, client.Password);
            Assert.IsEmpty(recorder.Reports);
        }

        [Test]
        public void SetUrlAgainResetsThePreviousParts()
        {
            var client = new MjpegClient();
            client.SetUrl("http://u:p@h:8080/cam");
            client.SetUrl("http://other");
            Assert.AreEqual("other", client.Host);
            Assert.AreEqual(80, client.Port);
            Assert.AreEqual("/", client.Path);
            Assert.AreEqual("", client.User);
            Assert.AreEqual("", client.Password);
        }

        [TestCase("ftp://h/cam")]
        [TestCase("h:8080/cam")]
        [TestCase("ftp://alice:s3cret@h/cam")]
        public void UrlWithoutSchemeGivesOneReportAndNoHost(string url)
        {
            var client = new MjpegClient();
            var recorder = new StreamRecorder(client);
            client.SetUrl(url);
            List<object> reports = recorder.Reports;
            Assert.AreEqual(1, reports.Count);
            var text = reports[0] as string;
            Assert.IsNotNull(text);
            StringAssert.Contains("http://", text);
            StringAssert.DoesNotContain("s3cret", text);
            StringAssert.DoesNotContain("alice", text);
            Assert.AreEqual("", client.Host);
            Assert.AreEqual(80, client.Port);
        }

        [Test]
        public void DescribeNamesTheStreamButNotItsLogin()
        {
            var client = new MjpegClient();
            client.SetUrl("http://alice:s3cret@10.0.0.7:8080/cam");
            string text = client.Describe();
            StringAssert.Contains("MjpegClient", text);
            StringAssert.Contains("10.0.0.7:8080", text);
            StringAssert.Contains("/cam", text);
            StringAssert.DoesNotContain("s3cret", text);
            StringAssert.DoesNotContain("alice", text);
            Assert.IsFalse(text.Contains("\n"), "one line");

            client.SetUrl("http://alice@10.0.0.7/cam");
            StringAssert.DoesNotContain("alice", client.Describe());
        }

        static readonly byte[] Rejection = ScriptedCamera.Ascii(
            "HTTP/1.0 404 Not Found\r\nContent-Type: text/plain\r\nContent-Length: 0\r\n\r\n");

        // {port} stands for the scripted peer's port. Present lines must appear as whole lines.
        [TestCase("http://u:p@127.0.0.1:{port}/cam", "GET /cam HTTP/1.1|Host: 127.0.0.1:{port}|Authorization: Basic dTpw", "")]
        [TestCase("http://u:@127.0.0.1:{port}/cam", "GET /cam HTTP/1.1", "Authorization")]
        [TestCase("http://127.0.0.1:{port}", "GET / HTTP/1.1|Host: 127.0.0.1:{port}", "Authorization")]
        [TestCase("http://127.0.0.1:{port}/a b\r\nX-Injected: 1", "GET /a%20b%0D%0AX-Injected:%201 HTTP/1.1", "\r\nX-Injected")]
        public void RequestSentForUrl(string url, string presentLines, string absent)
        {
            using (var peer = new ScriptedCamera(Rejection, maxConnections: 1))
            {
                var client = new MjpegClient();
                var recorder = new StreamRecorder(client);
                client.SetUrl(url.Replace("{port}", peer.Port.ToString()));
                client.Start();
                Assert.IsTrue(CameraServerProcess.WaitFor(() => recorder.Reports.Count > 0, 20), "no answer read");
                client.Stop();
                List<string> requests = peer.Requests;
                Assert.AreEqual(1, requests.Count);
                string request = requests[0];
                var lines = new List<string>(request.Split(new[] { "\r\n" }, StringSplitOptions.None));
                foreach (string line in presentLines.Replace("{port}", peer.Port.ToString()).Split('|'))
                    CollectionAssert.Contains(lines, line, request);
                Assert.IsTrue(lines[0].StartsWith("GET ", StringComparison.Ordinal), request);
                if (absent.Length > 0)
                    StringAssert.DoesNotContain(absent, request);
                Assert.IsTrue(request.EndsWith("\r\n\r\n", StringComparison.Ordinal));
                Assert.AreEqual(request.Length - 2, request.IndexOf("\r\n\r\n", StringComparison.Ordinal) + 2,
                    "one empty line, at the end");
            }
        }

        // None of these can connect; each Start says why, without the login.
        [TestCase("http:///cam")]
        [TestCase("ftp://h/cam")]
        [TestCase("http://alice@127.0.0.1:1/cam")]
        public void StartWithoutUsableUrlReportsAText(string url)
        {
            var client = new MjpegClient();
            client.SetUrl(url);
            var recorder = new StreamRecorder(client);
            client.Start();
            client.Stop();
            List<object> reports = recorder.Reports;
            Assert.AreEqual(1, reports.Count, StreamRecorder.Describe(reports));
            Assert.IsInstanceOf<string>(reports[0]);
            Assert.IsFalse(((string)reports[0]).EndsWith("\n"));
            StringAssert.DoesNotContain("alice", (string)reports[0]);
        }

        [Test]
        public void StopBeforeStartAndTwiceIsHarmless()
        {
            var client = new MjpegClient();
            client.Stop();
            client.Stop();
            client.ClearFrames();
            Assert.IsNull(client.DequeueFrame());
            Assert.IsNull(client.PeekFrame());
        }

        // ---- body parsing against scripted peers ----

        static byte[] FakeJpeg(int size, int seed)
        {
            var bytes = new byte[size];
            new Random(seed).NextBytes(bytes);
            bytes[0] = 0xFF;
            bytes[1] = 0xD8;
            bytes[size - 2] = 0xFF;
            bytes[size - 1] = 0xD9;
            return bytes;
        }

        static byte[] Multipart(string boundary, IList<byte[]> frames)
        {
            var pieces = new List<byte[]>();
            foreach (byte[] f in frames)
            {
                pieces.Add(ScriptedCamera.Ascii("--" + boundary + "\r\nContent-Type: image/jpeg\r\nContent-Length: "
                    + f.Length + "\r\n\r\n"));
                pieces.Add(f);
                pieces.Add(ScriptedCamera.Ascii("\r\n"));
            }
            return ScriptedCamera.Concat(pieces.ToArray());
        }

        static byte[] Chunked(byte[] body, int chunk)
        {
            var pieces = new List<byte[]>();
            for (int at = 0, n = 0; at < body.Length; at += chunk, n++)
            {
                int take = Math.Min(chunk, body.Length - at);
                // Upper- and lower-case digits and an extension, as servers send them.
                string size = n % 2 == 0 ? take.ToString("x") : take.ToString("X") + ";piece=" + n;
                var data = new byte[take];
                Buffer.BlockCopy(body, at, data, 0, take);
                pieces.Add(ScriptedCamera.Ascii(size + "\r\n"));
                pieces.Add(data);
                pieces.Add(ScriptedCamera.Ascii("\r\n"));
            }
            return ScriptedCamera.Concat(pieces.ToArray());
        }

        // How the peer writes: chunked transfer coding or not, the size of each write, the pause after
        // it. One write for everything means header and frames arrive in the first read and nothing
        // follows, so the client must cut them out of what it already holds.
        [TestCase(false, int.MaxValue, 0)]
        [TestCase(false, 7, 1)]
        [TestCase(true, int.MaxValue, 0)]
        [TestCase(true, 5, 1)]
        [TestCase(true, 1000, 1)]
        public void FramesFromScriptedPeer(bool chunked, int pieceSize, int pauseMs)
        {
            var frames = new List<byte[]> { FakeJpeg(300, 1), FakeJpeg(2000, 2), FakeJpeg(150, 3), FakeJpeg(5000, 4) };
            // The boundary parameter is followed by another parameter and the header by other lines.
            string head = "HTTP/1.1 200 OK\r\nContent-Type: multipart/x-mixed-replace; boundary=\"cam\"; charset=none\r\n"
                + "Cache-Control: no-cache\r\n" + (chunked ? "Transfer-Encoding: chunked\r\n" : "") + "\r\n";
            byte[] body = Multipart("cam", frames);
            byte[] answer = ScriptedCamera.Concat(ScriptedCamera.Ascii(head), chunked ? Chunked(body, 777) : body);
            using (var peer = new ScriptedCamera(answer, pieceSize, pauseMs, maxConnections: 1))
            {
                var client = new MjpegClient { MaxQueuedFrames = frames.Count };
                var recorder = new StreamRecorder(client);
                client.SetUrl(peer.Url("/cam"));
                try
                {
                    client.Start();
                    List<byte[]> queued = StreamRecorder.DrainQueue(client, frames.Count, 10);
                    Assert.AreEqual(frames.Count, queued.Count, StreamRecorder.Describe(recorder.Reports));
                    for (int i = 0; i < frames.Count; i++)
                        CollectionAssert.AreEqual(frames[i], queued[i], "frame " + i);
                    Thread.Sleep(100);
                    Assert.IsNull(client.DequeueFrame());
                    Assert.IsEmpty(recorder.Reports, StreamRecorder.Describe(recorder.Reports));
                }
                finally
                {
                    client.Stop();
                }
            }
        }

        [TestCase("0")]
        [TestCase("-5")]
        [TestCase("abc")]
        [TestCase("")]
        public void UnusablePartLengthRestartsAndReports(string length)
        {
            byte[] answer = ScriptedCamera.Ascii("HTTP/1.0 200 OK\r\nContent-Type: multipart/x-mixed-replace;boundary=b\r\n\r\n"
                + "--b\r\nContent-Type: image/jpeg\r\nContent-Length: " + length + "\r\n\r\n" + new string('x', 3000));
            using (var peer = new ScriptedCamera(answer, maxConnections: 3))
            {
                var client = new MjpegClient();
                var recorder = new StreamRecorder(client);
                client.SetUrl(peer.Url("/cam"));
                try
                {
                    client.Start();
                    Assert.IsTrue(CameraServerProcess.WaitFor(() => peer.Requests.Count >= 2, 20), "no reconnection");
                    List<object> reports = recorder.Reports;
                    Assert.That(reports.Count, Is.GreaterThanOrEqualTo(1));
                    StringAssert.Contains("Content-Length", reports[0] as string);
                    Assert.IsEmpty(recorder.Deliveries);
                }
                finally
                {
                    client.Stop();
                }
            }
        }

        // An answer that ends the stream with the failure object itself, and no reconnection: chunk
        // framing that is not hexadecimal.
        [TestCase("HTTP/1.1 200 OK\r\nContent-Type: multipart/x-mixed-replace;boundary=b\r\n"
            + "Transfer-Encoding: chunked\r\n\r\nzz\r\n--b\r\n", typeof(FormatException))]
        public void BrokenStreamEndsWithTheFailure(string answer, Type failure)
        {
            using (var peer = new ScriptedCamera(ScriptedCamera.Ascii(answer), maxConnections: 2))
            {
                var client = new MjpegClient();
                var recorder = new StreamRecorder(client);
                client.SetUrl(peer.Url("/cam"));
                client.Start();
                Assert.IsTrue(CameraServerProcess.WaitFor(() => recorder.Reports.Count > 0, 20));
                Thread.Sleep(700);
                client.Stop();
                List<object> reports = recorder.Reports;
                Assert.AreEqual(1, reports.Count, StreamRecorder.Describe(reports));
                Assert.IsInstanceOf(failure, reports[0]);
                Assert.AreEqual(1, peer.Requests.Count, "the loop ends; no reconnection");
                Assert.IsEmpty(recorder.Deliveries);
            }
        }

        static int Logged(List<string> logged, string part)
        {
            lock (logged)
                return logged.Count(line => line.Contains(part));
        }

        const string MultipartHead = "HTTP/1.0 200 OK\r\nContent-Type: multipart/x-mixed-replace;boundary=b\r\n\r\n";

        // Camera answers the client cannot read to their end: a part larger than the 1 MiB receive
        // buffer, a response or part header that never ends within it, a stall in the middle of a
        // frame. Served twice, then a good frame: each bad connection is dropped, the reason logged once
        // (not again before a frame arrives), the next connection opened on the restart timer, and the
        // good frame delivered; nothing reaches the error handler.
        [TestCase("a 2 MiB part", "does not fit")]
        [TestCase("an endless response header", "does not fit")]
        [TestCase("an endless part header", "does not fit")]
        [TestCase("a stall mid-frame", "sent nothing")]
        public void AnUnreadableAnswerIsDroppedAndTheNextConnectionDelivers(string what, string logLine)
        {
            byte[] bad;
            if (what == "a 2 MiB part")
                bad = ScriptedCamera.Concat(ScriptedCamera.Ascii(MultipartHead + "--b\r\nContent-Type: image/jpeg\r\nContent-Length: "
                    + (2 << 20) + "\r\n\r\n"), FakeJpeg(2 << 20, 5));
            else if (what == "an endless response header")
                bad = ScriptedCamera.Ascii("HTTP/1.0 200 OK\r\nX-Padding: " + new string('p', 1100000));
            else if (what == "an endless part header")
                bad = ScriptedCamera.Ascii(MultipartHead + "--b\r\nX-Padding: " + new string('p', 1100000));
            else
                bad = ScriptedCamera.Concat(ScriptedCamera.Ascii(MultipartHead + "--b\r\nContent-Length: 3000\r\n\r\n"),
                    new byte[1000]);
            byte[] frame = FakeJpeg(3000, 6);
            byte[] good = ScriptedCamera.Concat(ScriptedCamera.Ascii(MultipartHead), Multipart("b", new List<byte[]> { frame }));
            var logged = new List<string>();
            qorUtility.LogSink = message =>
            {
                lock (logged)
                    logged.Add(message == null ? "" : message.ToString());
            };
            try
            {
                using (var peer = new ScriptedCamera(bad, maxConnections: 3, maxSeconds: 30, laterAnswers: new[] { bad, good }))
                {
                    var client = new MjpegClient();
                    // Only the stall waits for the timeout; the others must not need it to recover.
                    if (what == "a stall mid-frame")
                        client.ReadTimeoutMs = 700;
                    var recorder = new StreamRecorder(client);
                    client.SetUrl(peer.Url("/cam"));
                    try
                    {
                        client.Start();
                        List<byte[]> queued = StreamRecorder.DrainQueue(client, 1, 8);
                        Assert.AreEqual(1, queued.Count, what + ": " + string.Join(" | ", logged.ToArray()));
                        CollectionAssert.AreEqual(frame, queued[0]);
                        Assert.AreEqual(3, peer.Requests.Count);
                        Assert.AreEqual(1, Logged(logged, logLine), string.Join(" | ", logged.ToArray()));
                        Assert.AreEqual(1, logged.Count, string.Join(" | ", logged.ToArray()));
                        Assert.IsEmpty(recorder.Reports, StreamRecorder.Describe(recorder.Reports));
                    }
                    finally
                    {
                        client.Stop();
                    }
                }
            }
            finally
            {
                qorUtility.LogSink = null;
            }
        }

        // A camera that trickles one byte every 200 ms in the middle of a frame never meets the read
        // timeout, but its part takes longer than the frame timeout: the connection is given up with
        // one log line and the next one delivers. A good frame sent in the same write as an
        // oversize part is kept when that part closes the connection: every connection of such a
        // camera shows its frame.
        [TestCase("a trickle mid-frame")]
        [TestCase("a good frame before an oversize part")]
        public void ACameraThatTricklesIsLetGoAndFramesBeforeAClosedPartAreKept(string what)
        {
            byte[] frame = FakeJpeg(3000, 6);
            byte[] good = ScriptedCamera.Concat(ScriptedCamera.Ascii(MultipartHead), Multipart("b", new List<byte[]> { frame }));
            byte[] first;
            string logLine;
            if (what == "a trickle mid-frame")
            {
                first = ScriptedCamera.Concat(ScriptedCamera.Ascii(MultipartHead + "--b\r\nContent-Length: 3000\r\n\r\n"), FakeJpeg(3000, 7));
                logLine = "MjpegClient: a camera part took longer than the frame timeout; reconnecting ";
            }
            else
            {
                first = ScriptedCamera.Concat(good, ScriptedCamera.Ascii("--b\r\nContent-Type: image/jpeg\r\nContent-Length: " + (2 << 20) + "\r\n\r\n"));
                logLine = "MjpegClient: a camera response or part does not fit the 1 MiB receive buffer; dropping it and reconnecting ";
            }
            var logged = new List<string>();
            qorUtility.LogSink = message =>
            {
                lock (logged)
                    logged.Add(message == null ? "" : message.ToString());
            };
            try
            {
                // The oversize camera answers every connection alike; the trickling one only its first.
                byte[][] later = what == "a trickle mid-frame" ? new[] { good } : new[] { first };
                using (var peer = new ScriptedCamera(first, maxConnections: 3, maxSeconds: 30, laterAnswers: later))
                {
                    if (what == "a trickle mid-frame")
                        peer.TrickleFrom = first.Length - 2900;
                    var client = new MjpegClient();
                    client.FrameTimeoutMs = 1000;
                    var recorder = new StreamRecorder(client);
                    client.SetUrl(peer.Url("/cam"));
                    try
                    {
                        var watch = System.Diagnostics.Stopwatch.StartNew();
                        client.Start();
                        // Read only once the first connection is closed and another opened: the
                        // frame must outlive its connection.
                        if (what != "a trickle mid-frame")
                            Assert.IsTrue(SpinWait.SpinUntil(() => peer.Requests.Count >= 2, 10000), "reconnected");
                        List<byte[]> queued = StreamRecorder.DrainQueue(client, 1, 8);
                        Assert.AreEqual(1, queued.Count, what + ": " + string.Join(" | ", logged.ToArray()));
                        CollectionAssert.AreEqual(frame, queued[0]);
                        if (what == "a trickle mid-frame")
                        {
                            Assert.AreEqual(2, peer.Requests.Count);
                            // Let go at the frame timeout, long before the read timeout or the trickle's end.
                            Assert.Less(watch.Elapsed.TotalSeconds, 8.0);
                        }
                        // One line for the trickle; the oversize camera's every connection delivers a
                        // frame first, so each of them says why it was dropped.
                        if (what == "a trickle mid-frame")
                            Assert.AreEqual(1, logged.Count, string.Join(" | ", logged.ToArray()));
                        Assert.GreaterOrEqual(Logged(logged, logLine), 1, string.Join(" | ", logged.ToArray()));
                        Assert.AreEqual(logged.Count, Logged(logged, logLine), string.Join(" | ", logged.ToArray()));
                        StringAssert.StartsWith(logLine + "[MjpegClient 127.0.0.1:", logged[0]);
                        Assert.IsEmpty(recorder.Reports, StreamRecorder.Describe(recorder.Reports));
                    }
                    finally
                    {
                        client.Stop();
                    }
                }
            }
            finally
            {
                qorUtility.LogSink = null;
            }
        }

        [Test]
        public void LoginNeverReachesTheLog()
        {
            var logged = new List<string>();
            qorUtility.LogSink = message =>
            {
                lock (logged)
                    logged.Add(message == null ? "" : message.ToString());
            };
            var reports = new List<string>();
            try
            {
                var client = new MjpegClient();
                client.ErrorHandler += (stream, info) =>
                {
                    lock (reports)
                        reports.Add(info == null ? "" : info.ToString());
                };
                client.SetUrl("http://alice@127.0.0.1:1/cam");
                Assert.That(logged.Count, Is.GreaterThanOrEqualTo(1), "the rejected user information is logged");
                client.Start();
                client.SetUrl("ftp://alice:s3cret@127.0.0.1/cam");
                // A line logged deep in the stream: a part that cannot fit the buffer.
                byte[] answer = ScriptedCamera.Ascii("HTTP/1.0 200 OK\r\nContent-Type: multipart/x-mixed-replace;boundary=b\r\n\r\n"
                    + "--b\r\nContent-Length: 2000000\r\n\r\n");
                using (var peer = new ScriptedCamera(answer, maxConnections: 1))
                {
                    client.SetUrl(peer.Url("/cam").Replace("http://", "http://alice:s3cret@"));
                    client.Start();
                    Assert.IsTrue(CameraServerProcess.WaitFor(() => Logged(logged, "does not fit") == 1, 20),
                        string.Join(" | ", logged.ToArray()));
                    Assert.AreEqual(2, reports.Count, string.Join(" | ", reports.ToArray()));
                    client.Stop();
                    StringAssert.Contains("Authorization: Basic", peer.Requests[0], "the login is still sent");
                }
            }
            finally
            {
                qorUtility.LogSink = null;
            }
            foreach (string text in logged.Concat(reports))
            {
                StringAssert.DoesNotContain("alice", text);
                StringAssert.DoesNotContain("s3cret", text);
            }
        }
    }
}

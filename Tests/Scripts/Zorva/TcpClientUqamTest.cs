using System;
using System.Collections.Generic;
using System.IO;
using System.Threading;
using NUnit.Framework;
using qor.Zorva;

namespace VaravTests.Zorva
{
    /// <summary>
    /// Sessions against the home-server simulator on loopback. The supervisor runs on a manual clock:
    /// each of its rounds happens when the test moves time on, so no test sleeps through its waits.
    /// </summary>
    [TestFixture]
    public class TcpClientUqamTest
    {
        const int KeepAliveId = (int)EUqamMessage.KeepAlive;

        ManualSessionClock clock;
        TcpClientUqam session;
        SessionRecorder recorder;

        [SetUp]
        public void CreateSession()
        {
            clock = new ManualSessionClock();
        }

        [TearDown]
        public void EndSession()
        {
            if (session != null)
                session.Disconnect();
            session = null;
        }

        void Start(HomeServerProcess server, bool bindDownstream = true, string password = "pw")
        {
            session = new TcpClientUqam(true, bindDownstream, clock);
            recorder = new SessionRecorder(session);
            session.Connect(server.HostText, 18000, "anna", password);
        }

        void StartConnected(HomeServerProcess server)
        {
            Start(server);
            Assert.IsTrue(recorder.WaitFor("state Connected", 1), string.Join(", ", recorder.Entries.ToArray()));
            clock.AwaitWait(1);
        }

        static List<string> Order(HomeServerProcess server)
        {
            var order = new List<string>();
            foreach (SimulatorFrame f in server.Frames)
                order.Add(f.ToString());
            return order;
        }

        [TestCase(true)]
        [TestCase(false)]
        public void SessionStartsInWireOrderWithOneConnectedEvent(bool bind)
        {
            using (var server = new HomeServerProcess())
            {
                Start(server, bind);
                Assert.IsTrue(recorder.WaitFor("state Connected", 1));
                var expected = new List<string> { "u>1000002", "u<1000002", "d>1000001", "d<1000001" };
                if (bind)
                {
                    expected.Add("u>1000003");
                    Assert.IsTrue(HomeServerProcess.WaitFor(() => server.CountFrames('u', true, 1000003) == 1, 20));
                }
                // The simulator's record comes through its output pipe, which can trail the client's
                // connected state; then a moment more for a frame that should not be there.
                Assert.IsTrue(HomeServerProcess.WaitFor(() => server.Frames.Count >= expected.Count, 20),
                    string.Join(" ", Order(server).ToArray()));
                Thread.Sleep(200);
                Assert.AreEqual(expected, Order(server));
                Assert.AreEqual(new[] { "state Connected" }, recorder.Entries.ToArray());
                Assert.IsTrue(session.IsBothConnected);
                Assert.AreEqual(TcpClient.EState.Connected, session.LastState);
                if (bind)
                {
                    SimulatorFrame bindFrame = server.Frames[4];
                    Assert.AreEqual(1, bindFrame.Kind);
                    Assert.AreEqual((int)EFrameType.UInt64, bindFrame.Type);
                    Assert.AreEqual(session.Downstream.ConnectionNumber, bindFrame.Value);
                }

                // The same, queued for the main thread.
                IDriverEvent queued = session.DequeueEvent();
                Assert.IsNotNull(queued);
                Assert.IsNotNull(queued.AsStateEvent());
                Assert.IsNull(queued.AsFrameEvent());
                Assert.AreEqual(TcpClient.EState.Connected, queued.AsStateEvent().State);
                Assert.IsNull(session.DequeueEvent());

                // Requests reach the server on upstream; answers come back on downstream.
                session.RequestConfigurationName();
                Assert.IsTrue(recorder.WaitFor("frame " + (int)EUqamMessage.ConfigurationName, 1));
                Assert.AreEqual("demo", recorder.Frames[0].GetValue());
            }
        }

        [Test]
        public void UnqueuedSessionHasNoEvents()
        {
            var unqueued = new TcpClientUqam(false, true, clock);
            Assert.IsFalse(unqueued.HasEventQueue);
            Assert.IsNull(unqueued.DequeueEvent());
            Assert.IsNull(unqueued.PeekEvent());
            session = new TcpClientUqam(true, true, clock);
            Assert.IsNull(session.DequeueEvent());
        }

        [TestCase("4,5", false)]
        [TestCase("1,2,3,1,7", true)]
        public void FramesCutAnywhereArriveOnceInOrder(string pieces, bool texts)
        {
            using (var server = new HomeServerProcess("--piece-gap-ms 1 --pieces " + pieces))
            {
                StartConnected(server);
                const int count = 30;
                for (int i = 0; i < count; i++)
                {
                    if (texts)
                        session.SendStringValue(800 + i, new string((char)('a' + i % 26), 1 + i * 3), false);
                    else
                        session.SendUInt32Value(800 + i, (uint)(i * 1000 + 7), false);
                }
                Assert.IsTrue(HomeServerProcess.WaitFor(() => recorder.Frames.Count >= count, 20));
                Thread.Sleep(100);
                List<IFrame> frames = recorder.Frames;
                Assert.AreEqual(count, frames.Count);
                for (int i = 0; i < count; i++)
                {
                    Assert.IsTrue(frames[i].IsCheckByteValid());
                    Assert.AreEqual(800 + i, frames[i].GetId());
                    Assert.AreEqual((int)EFrameKind.Answer, frames[i].GetKind());
                    if (texts)
                        Assert.AreEqual(new string((char)('a' + i % 26), 1 + i * 3), frames[i].GetValue());
                    else
                        Assert.AreEqual((uint)(i * 1000 + 7), frames[i].GetUInt32());
                }
            }
        }

        [Test]
        public void TwoThreadsSendingGetEveryFrameThroughInOrder()
        {
            using (var server = new HomeServerProcess("--quiet"))
            {
                StartConnected(server);
                const int perThread = 500;
                var threads = new Thread[2];
                for (int t = 0; t < threads.Length; t++)
                {
                    int id = 600 + t;
                    threads[t] = new Thread(() =>
                    {
                        // Uneven pauses let the queue run dry now and then, so that sends meet the
                        // end of a send chain as well as a busy one.
                        var random = new Random(id);
                        for (int i = 0; i < perThread; i++)
                        {
                            session.SendUInt32Value(id, (uint)i, false);
                            Thread.SpinWait(random.Next(20000));
                        }
                    });
                }
                foreach (Thread t in threads)
                    t.Start();
                foreach (Thread t in threads)
                    Assert.IsTrue(t.Join(20000));
                Assert.IsTrue(HomeServerProcess.WaitFor(() => recorder.Frames.Count >= 2 * perThread, 30),
                    "received " + recorder.Frames.Count);
                Assert.IsTrue(HomeServerProcess.WaitFor(() => !session.Upstream.IsSending, 20), "a send never ended");
                Assert.AreEqual(0, session.Upstream.QueuedFrames, "frames stranded in the queue");

                // The server checks every check byte and closes on a bad one; the echoes come back in
                // the order the server read the requests, so each thread's values arrive in order.
                var next = new int[2];
                foreach (IFrame f in recorder.Frames)
                {
                    int t = f.GetId() - 600;
                    Assert.That(t == 0 || t == 1, "unexpected id " + f.GetId());
                    Assert.AreEqual(next[t], (int)f.GetUInt32(), "thread " + t);
                    next[t]++;
                }
                Assert.AreEqual(new[] { perThread, perThread }, next);
                Assert.IsTrue(session.IsBothConnected);
            }
        }

        // Each handshake fault, the event it gives, how long the supervisor waits before the next try, and
        // the hellos the simulator sees per attempt (a wrong reply id comes to the downstream hello, after
        // the upstream one was accepted).
        internal static readonly object[] HandshakeFaults =
        {
            new object[] { "--fault reject", "state Rejected", TcpClientUqam.LoginRetryWait, 1 },
            new object[] { "--fault refuse --refuse-status 7", "state Refused", TcpClientUqam.LoginRetryWait, 1 },
            new object[] { "--fault wrong-id", "state ConnectFailed", TcpClientUqam.RetryWait, 2 },
            new object[] { "--fault silent", "state ConnectFailed", TcpClientUqam.RetryWait, 1 },
        };

        [TestCaseSource("HandshakeFaults")]
        public void HandshakeFaultsAreRetriedOnTheirTimings(string faultArgs, string failure, int retryWait,
                                                            int hellosPerAttempt)
        {
            using (var server = new HomeServerProcess(faultArgs))
            {
                Start(server);
                clock.AwaitWait(1);
                Assert.AreEqual(TcpClientUqam.FirstWait, clock.Waits[0]);
                bool silent = faultArgs.Contains("silent");
                if (silent)
                {
                    // No outcome: the supervisor looks every 2000 ms and gives up once 10000 ms are over.
                    Assert.IsTrue(HomeServerProcess.WaitFor(() => server.CountLines("hello ") == 1, 20));
                    // Rounds at 5000, 7000 and 9000 ms find the attempt young enough; the one at 11000 ms
                    // gives it up.
                    for (int round = TcpClientUqam.FirstWait; round < TcpClient.DefaultConnectTimeout;
                         round += TcpClientUqam.RetryWait)
                    {
                        Assert.AreEqual(TcpClientUqam.RetryWait, clock.RunRound());
                        Assert.AreEqual(0, recorder.Count(failure), "given up at " + round + " ms");
                    }
                    Assert.AreEqual(TcpClientUqam.RetryWait, clock.RunRound());
                }
                Assert.IsTrue(recorder.WaitFor(failure, 1), string.Join(", ", recorder.Entries.ToArray()));
                // The simulator logs a hello after queueing its answer, and the line comes through a pipe,
                // so the client can hold the answer before the line is there: wait for all of an
                // attempt's lines.
                Assert.IsTrue(HomeServerProcess.WaitFor(() => server.CountLines("hello ") == hellosPerAttempt, 20),
                    "hellos of attempt 1: " + server.CountLines("hello "));
                int hellos = hellosPerAttempt;

                for (int attempt = 2; attempt <= 3; attempt++)
                {
                    // Nothing happens between rounds, however long the test waits in real time.
                    Thread.Sleep(100);
                    Assert.AreEqual(hellos, server.CountLines("hello "));
                    Assert.AreEqual(retryWait, clock.RunRound(), "wait after the rebuild of attempt " + attempt);
                    Assert.AreEqual(attempt - 1, recorder.Count("state Reconnecting"));
                    if (silent)
                    {
                        int before = hellos;
                        Assert.IsTrue(HomeServerProcess.WaitFor(() => server.CountLines("hello ") > before, 20));
                        for (int elapsed = 0; elapsed < TcpClient.DefaultConnectTimeout; elapsed += TcpClientUqam.RetryWait)
                            clock.RunRound();
                    }
                    Assert.IsTrue(recorder.WaitFor(failure, attempt), string.Join(", ", recorder.Entries.ToArray()));
                    int expectedHellos = hellosPerAttempt * attempt;
                    Assert.IsTrue(HomeServerProcess.WaitFor(() => server.CountLines("hello ") == expectedHellos, 20),
                        "hellos after attempt " + attempt + ": " + server.CountLines("hello "));
                    hellos = expectedHellos;
                }
                var expected = new List<string> { failure, "state Reconnecting", failure, "state Reconnecting", failure };
                Assert.AreEqual(expected, recorder.Events);
            }
        }

        [Test]
        public void SilenceBringsKeepAlivesThenARebuild()
        {
            using (var server = new HomeServerProcess("--mute"))
            {
                StartConnected(server);
                // At 5000 ms and 8000 ms a keep-alive; the round after comes at 10000 ms, when the
                // silence reaches the bound, not at the next keep-alive's round.
                int[] keepAlives = { 1, 2, 2 };
                int[] waits = { 3000, 2000, 2000 };
                for (int round = 0; round < 3; round++)
                {
                    Assert.AreEqual(waits[round], clock.RunRound(), "round " + round);
                    int expected = keepAlives[round];
                    Assert.IsTrue(HomeServerProcess.WaitFor(() => server.CountFrames('u', true, KeepAliveId) == expected, 20),
                        "keep-alives after round " + round);
                    Assert.AreEqual(round == 2 ? 1 : 0, recorder.Count("problem Downstream ConnectionLost"));
                }
                clock.RunRound();
                Assert.IsTrue(recorder.WaitFor("state Connected", 2));
                Assert.AreEqual(new[] { "state Connected", "problem Downstream ConnectionLost", "state Reconnecting", "state Connected" },
                    recorder.Events.ToArray());
            }
        }

        // Values pushed now and then keep the connection busy, but a query unanswered for the
        // timeout, and the keep-alive sent after it, are silence all the same, told when the first
        // query's wait runs out. A pushed value of a value asked is that query's answer, not the
        // first one's: its wait goes on from its own send.
        [TestCase(3006)]
        [TestCase(3007)]
        public void PushesWithoutAnswersStillBringARebuild(int pushed)
        {
            using (var server = new HomeServerProcess("--mute"))
            {
                StartConnected(server);
                DateTime asked = clock.Now;
                session.RequestConfigurationName();
                session.QueryValue(3007);
                Assert.IsTrue(HomeServerProcess.WaitFor(() => server.CountFrames('u', true, 3007) == 1, 20));
                int rounds = 0;
                while (recorder.Count("problem Downstream ConnectionLost") == 0 && rounds < 8)
                {
                    // The pushed value comes from the first round on, when the first query has waited.
                    string frame = "frame " + (rounds == 0 ? 3006 : pushed);
                    int before = recorder.Count(frame);
                    server.Command("push 2 " + frame.Substring(6) + " 7 " + rounds);
                    Assert.IsTrue(recorder.WaitFor(frame, before + 1), "push " + rounds);
                    clock.RunRound();
                    rounds++;
                    Thread.Sleep(50);
                }
                double waited = (clock.Now - asked).TotalMilliseconds;
                Assert.AreEqual(10000, waited, "the rebuild comes when the first query's wait runs out");
                Assert.AreEqual(1, server.CountFrames('u', true, KeepAliveId), "asked once more before giving up");
                clock.RunRound();
                Assert.IsTrue(recorder.WaitFor("state Reconnecting", 1));
            }
        }

        // A server may leave a value it does not know unanswered while it answers everything else
        // (the simulator answers no value above its parameters' range): the session stands, its
        // keep-alives answered, however long that value waits.
        [Test]
        public void AValueNeverAnsweredDoesNotEndASessionThatAnswersTheRest()
        {
            using (var server = new HomeServerProcess())
            {
                StartConnected(server);
                session.QueryValue(1000001);
                Assert.IsTrue(HomeServerProcess.WaitFor(() => server.CountLines("unhandled ") == 1, 20));
                for (int round = 0; round < 8; round++)
                {
                    clock.RunRound();
                    Thread.Sleep(50);
                }
                Assert.GreaterOrEqual(server.CountFrames('u', true, KeepAliveId), 2, "asked whether it still answers");
                Assert.AreEqual(new[] { "state Connected" }, recorder.Events.ToArray());
            }
        }

        // A download whose server stops sending while it pushes values now and then: the pushes
        // keep the session busy, and nothing else is asked, but the download that heard nothing
        // for the timeout is given up then as a cut one is, its file gone, and the session rebuilt.
        [Test]
        public void ADownloadThatHearsNothingForTheTimeoutIsCutWhilePushesGoOn()
        {
            string path = Path.Combine(Path.GetTempPath(), "varav-stalled-" + Guid.NewGuid().ToString("N"));
            try
            {
                using (var server = new HomeServerProcess("--download-fault stall"))
                {
                    StartConnected(server);
                    var ends = new List<string>();
                    session.DownloadChanged += (s, d) =>
                    {
                        if (d.IsComplete)
                            lock (ends)
                                ends.Add(d.Status);
                    };
                    DateTime asked = clock.Now;
                    session.RequestConfiguration(path, "");
                    // Half of the file comes at once, then nothing; the rounds start once it is in.
                    Assert.IsTrue(HomeServerProcess.WaitFor(() => session.ConfigurationDownload.Received > 0, 20));
                    for (long seen = -1; seen != session.ConfigurationDownload.Received;)
                    {
                        seen = session.ConfigurationDownload.Received;
                        Thread.Sleep(200);
                    }
                    int rounds = 0;
                    while (recorder.Count("problem Downstream ConnectionLost") == 0 && rounds < 8)
                    {
                        int before = recorder.Count("frame 3006");
                        server.Command("push 2 3006 7 " + rounds);
                        Assert.IsTrue(recorder.WaitFor("frame 3006", before + 1), "push " + rounds);
                        clock.RunRound();
                        rounds++;
                        Thread.Sleep(50);
                    }
                    Assert.AreEqual(10000, (clock.Now - asked).TotalMilliseconds, "cut when the download's wait runs out");
                    lock (ends)
                        Assert.AreEqual(new[] { TcpClientUqam.DownloadStalledText }, ends.ToArray());
                    Assert.IsFalse(File.Exists(path), "the partial file is gone");
                    clock.RunRound();
                    Assert.IsTrue(recorder.WaitFor("state Reconnecting", 1));
                }
            }
            finally
            {
                if (File.Exists(path))
                    File.Delete(path);
            }
        }

        // An answer can be back, and taken on another thread, before the thread that asked has
        // gone on from sending: on a busy machine that thread loses its processor to the one woken
        // by the answer. Every answer counts all the same, or a query would wait for ever; when it
        // was the keep-alive, the session was rebuilt while the server answered.
        [Test]
        public void EveryAnswerCountsHoweverTheThreadsInterleave()
        {
            using (var server = new HomeServerProcess())
            {
                StartConnected(server);
                for (int burst = 0; burst < 20; burst++)
                {
                    long before = session.AnswerCount;
                    for (uint id = 3001; id <= 3021; id++)
                        session.QueryValue(id);
                    session.SendKeepAlive();
                    Assert.IsTrue(HomeServerProcess.WaitFor(() => session.AnswerCount - before == 22, 20),
                        "burst " + burst + ": " + (session.AnswerCount - before) + " of 22 answers counted");
                }
            }
        }

        [TestCase(null, 10000)]
        [TestCase("", 10000)]
        [TestCase("soon", 10000)]
        [TestCase("3999", 10000)]
        [TestCase("4000", 4000)]
        [TestCase("600000", 600000)]
        public void TheAnswerWaitSettingTakesNothingBelowTheKeepAlivesRound(string text, int expected)
        {
            string was = Environment.GetEnvironmentVariable(qorZorvaSessionController.AnswerWaitVariable);
            try
            {
                Environment.SetEnvironmentVariable(qorZorvaSessionController.AnswerWaitVariable, text);
                Assert.AreEqual(expected, qorZorvaSessionController.AnswerWaitMilliseconds);
            }
            finally
            {
                Environment.SetEnvironmentVariable(qorZorvaSessionController.AnswerWaitVariable, was);
            }
        }

        [Test]
        public void AnsweredKeepAlivesKeepTheSession()
        {
            using (var server = new HomeServerProcess())
            {
                StartConnected(server);
                // At 5000 ms: idle, so a keep-alive; its answer renews the activity.
                Assert.AreEqual(3000, clock.RunRound());
                Assert.IsTrue(recorder.WaitFor("frame " + KeepAliveId, 1));
                // At 8000 ms: 3000 ms since the answer, which is not more than the interval.
                clock.RunRound();
                Thread.Sleep(50);
                Assert.AreEqual(1, server.CountFrames('u', true, KeepAliveId));
                // At 11000 ms: 6000 ms of silence, so the next keep-alive, and no rebuild.
                clock.RunRound();
                Assert.IsTrue(recorder.WaitFor("frame " + KeepAliveId, 2));
                Assert.AreEqual(new[] { "state Connected" }, recorder.Events.ToArray());
            }
        }

        [Test]
        public void PauseStopsSupervisionAndResumeSendsAKeepAliveAtOnce()
        {
            using (var server = new HomeServerProcess("--mute"))
            {
                StartConnected(server);
                session.PauseSupervision();
                Assert.IsTrue(session.IsPaused);
                for (int round = 0; round < 5; round++)
                    clock.RunRound();
                Thread.Sleep(100);
                Assert.AreEqual(0, server.CountFrames('u', true, KeepAliveId));
                Assert.AreEqual(new[] { "state Connected" }, recorder.Events.ToArray());

                session.ResumeSupervision();
                Assert.IsFalse(session.IsPaused);
                Assert.IsTrue(HomeServerProcess.WaitFor(() => server.CountFrames('u', true, KeepAliveId) == 1, 20));
                // Resuming counts as activity: the next round, 5000 ms on, finds that much silence and
                // not the half minute spent paused, so it asks again without rebuilding the session.
                Assert.AreEqual(3000, clock.RunRound());
                Assert.IsTrue(HomeServerProcess.WaitFor(() => server.CountFrames('u', true, KeepAliveId) == 2, 20));
                Assert.AreEqual(new[] { "state Connected" }, recorder.Events.ToArray());
            }
        }

        [Test]
        public void FailingFrameListenerCountsAsAReceiveError()
        {
            using (var server = new HomeServerProcess())
            {
                StartConnected(server);
                session.FrameReceived += (s, frame) =>
                {
                    if (frame.GetId() == 4711)
                        throw new InvalidOperationException("listener failed");
                };
                server.Command("push 2 4712 7 1");
                server.Command("push 2 4711 7 1");
                server.Command("push 2 4713 7 1");
                Assert.IsTrue(recorder.WaitFor("problem Downstream ConnectionLost", 1));
                Assert.AreEqual(TcpClient.EState.ConnectionLost, session.Downstream.State);
                // Reception stops with the failure: the frame behind it is not delivered.
                Thread.Sleep(100);
                Assert.AreEqual(new[] { "frame 4712", "frame 4711" }, recorder.Entries.GetRange(1, recorder.Entries.Count - 2).ToArray());
                clock.RunRound();
                Assert.IsTrue(recorder.WaitFor("state Connected", 2));
            }
        }

        [Test]
        public void SimulatorStartsItsCameraOnRequest()
        {
            using (var server = new HomeServerProcess("--camera-port 0"))
            {
                string line = null;
                Assert.IsTrue(HomeServerProcess.WaitFor(() =>
                    (line = server.Lines.Find(l => l.StartsWith("camera listening 127.0.0.1:"))) != null, 5));
                string url = "http://127.0.0.1:" + line.Substring(line.LastIndexOf(':') + 1) + "/snapshot?size=3000";
                var request = (System.Net.HttpWebRequest)System.Net.WebRequest.Create(url);
                request.Proxy = null;
                request.Timeout = 5000;
                using (var response = (System.Net.HttpWebResponse)request.GetResponse())
                using (var body = new MemoryStream())
                {
                    response.GetResponseStream().CopyTo(body);
                    Assert.AreEqual(3000, body.Length);
                }
            }
        }

        static int OpenDescriptors()
        {
            return Directory.GetFileSystemEntries("/proc/self/fd").Length;
        }

        [Test]
        public void KilledServerIsReconnectedWhenItReturnsWithoutLeakingSockets()
        {
            const int cycles = 50;
            var server = new HomeServerProcess("--quiet");
            int port = server.Port;
            try
            {
                StartConnected(server);
                // Descriptors of the first connection and of the first child process are counted in.
                int baseline = OpenDescriptors();
                for (int cycle = 1; cycle <= cycles; cycle++)
                {
                    server.Kill();
                    server.Dispose();
                    Assert.IsTrue(recorder.WaitFor("problem Downstream ConnectionLost", cycle),
                        "cycle " + cycle + ": " + string.Join(", ", recorder.Events.ToArray()));
                    if (cycle == 1)
                    {
                        // While the server is away, the rebuild fails and is tried again.
                        clock.RunRound();
                        Assert.IsTrue(recorder.WaitFor("state ConnectFailed", 1));
                    }
                    server = HomeServerProcess.StartOnPort("--quiet", port);
                    clock.RunRound();
                    Assert.IsTrue(recorder.WaitFor("state Connected", cycle + 1),
                        "cycle " + cycle + ": " + string.Join(", ", recorder.Events.ToArray()));
                    Assert.IsTrue(session.IsBothConnected);
                }
                Assert.LessOrEqual(OpenDescriptors(), baseline + 4, "descriptors left behind by " + cycles + " rebuilds");
            }
            finally
            {
                server.Dispose();
            }
        }

        [Test]
        public void CredentialsStayOutOfLogsAndMemory()
        {
            const string secret = "Pw-9f3k!";
            var lines = new List<string>();
            Action<object> previous = qorUtility.LogSink;
            qorUtility.LogSink = message =>
            {
                lock (lines)
                    lines.Add(message.ToString());
            };
            try
            {
                using (var server = new HomeServerProcess("--user anna --password right"))
                {
                    Start(server, true, secret);
                    Assert.IsTrue(recorder.WaitFor("state Rejected", 1));
                    // A login request that cannot be sent is logged without its text.
                    session.SendUserLogin("anna", secret);
                    session.Upstream.Send(MakeHello());
                    session.Disconnect();
                    Assert.AreEqual(string.Empty, session.Upstream.Password);
                    Assert.AreEqual(string.Empty, session.Downstream.Password);
                    foreach (string line in server.Lines)
                        StringAssert.DoesNotContain(secret, line);
                }
                string base64 = Convert.ToBase64String(qorAppContext.Encoding.GetBytes(secret));
                // Byte payloads show as hex digits in a frame's text form.
                string hex = BitConverter.ToString(qorAppContext.Encoding.GetBytes(secret)).Replace("-", "");
                lock (lines)
                {
                    Assert.Greater(lines.Count, 1, "the failed sends were logged");
                    foreach (string line in lines)
                    {
                        StringAssert.DoesNotContain(secret, line);
                        StringAssert.DoesNotContain(base64, line);
                        StringAssert.DoesNotContain(hex, line.Replace(" ", "").ToUpperInvariant());
                    }
                }
            }
            finally
            {
                qorUtility.LogSink = previous;
            }
        }

        static WireFrame MakeHello()
        {
            var f = new WireFrame();
            f.SetKind((int)EFrameKind.Command);
            f.SetId(ETransportMessage.UpstreamHello);
            f.SetBytes(qorAppContext.Encoding.GetBytes("anna\u001FPw-9f3k!"));
            return f;
        }

        [Test]
        public void RequestsBuildTheirFrames()
        {
            using (var server = new HomeServerProcess())
            {
                StartConnected(server);
                var requests = new[]
                {
                    new { Send = (Action)(() => session.SendMessage01()), Id = 1010001, Kind = 0, Type = 1, Value = 0u },
                    new { Send = (Action)(() => session.QueryValue(4711)), Id = 4711, Kind = 0, Type = 7, Value = 4711u },
                    new { Send = (Action)(() => session.SendMessage02(258)), Id = 1010002, Kind = 0, Type = 7, Value = 258u },
                    new { Send = (Action)(() => session.RequestConfigurationDigest()), Id = 1010007, Kind = 0, Type = 3, Value = 0u },
                    new { Send = (Action)(() => session.SendMessage18(0x100000005UL)), Id = 1010018, Kind = 0, Type = 9, Value = 5u },
                    new { Send = (Action)(() => session.SendKeepAlive()), Id = 1010021, Kind = 0, Type = 3, Value = 0u },
                    new { Send = (Action)(() => session.SendMessage29(9)), Id = 1010029, Kind = 0, Type = 7, Value = 9u },
                    new { Send = (Action)(() => session.SendByteValue(77, 3, true)), Id = 77, Kind = 3, Type = 3, Value = 3u },
                    new { Send = (Action)(() => session.SendUInt32Value(78, 0xFF000000u, false)), Id = 78, Kind = 1, Type = 7, Value = 0xFF000000u },
                    new { Send = (Action)(() => session.SendFloatValue(79, 1.0f, false)), Id = 79, Kind = 1, Type = 10, Value = 0x3F800000u },
                    new { Send = (Action)(() => session.SendStringValue(80, "abc", true)), Id = 80, Kind = 3, Type = 12, Value = 0u },
                    new { Send = (Action)(() => session.SendMessage15("x")), Id = 1010015, Kind = 0, Type = 12, Value = 0u },
                    new { Send = (Action)(() => session.SendMessage24("y")), Id = 1010024, Kind = 1, Type = 12, Value = 0u },
                };
                foreach (var r in requests)
                {
                    int before = server.CountFrames('u', true, r.Id);
                    r.Send();
                    Assert.IsTrue(HomeServerProcess.WaitFor(() => server.CountFrames('u', true, r.Id) > before, 20), "id " + r.Id);
                    SimulatorFrame got = server.Frames.FindLast(f => f.Role == 'u' && f.Incoming && f.Id == r.Id);
                    Assert.AreEqual(r.Kind, got.Kind, "kind of " + r.Id);
                    Assert.AreEqual(r.Type, got.Type, "type of " + r.Id);
                    Assert.AreEqual(r.Value, got.Value, "value of " + r.Id);
                }
                Assert.AreEqual(9 + 4, server.Frames.FindLast(f => f.Id == 80 && f.Incoming).Length);

                // An empty name stands for the session's own user name ("anna" and its zero byte).
                int userNameId = (int)EUqamMessage.UserName;
                session.SendUserName("");
                session.SendUserName("bertram");
                Assert.IsTrue(HomeServerProcess.WaitFor(() => server.CountFrames('u', true, userNameId) == 2, 20));
                var names = server.Frames.FindAll(f => f.Incoming && f.Id == userNameId);
                Assert.AreEqual(new[] { 9 + 5, 9 + 8 }, new[] { names[0].Length, names[1].Length });
                Assert.AreEqual(0, names[0].Kind);
                var error = Assert.Throws<qorZorvaException>(() => session.NotSupported(null, null));
                Assert.AreEqual(11, error.Code);
            }
        }

        [Test]
        public void UploadFilePieceSendsNameAndBytesOrNothing()
        {
            string path = Path.GetTempFileName();
            try
            {
                File.WriteAllBytes(path, new byte[] { 1, 2, 3, 4, 5, 6 });
                using (var server = new HomeServerProcess())
                {
                    StartConnected(server);
                    session.UploadFilePiece("plan", path, 8, 2);  // beyond the end
                    session.UploadFilePiece("plan", path, 4, 3);  // runs past the end
                    session.UploadFilePiece("plan", path, 2, 3);
                    int id = (int)EUqamMessage.FileUpload;
                    Assert.IsTrue(HomeServerProcess.WaitFor(() => server.CountFrames('u', true, id) >= 1, 20));
                    Thread.Sleep(100);
                    Assert.AreEqual(1, server.CountFrames('u', true, id));
                    Assert.AreEqual(9 + 1 + 4 + 3, server.Frames.FindLast(f => f.Id == id).Length);
                }
            }
            finally
            {
                File.Delete(path);
            }
        }
    }
}

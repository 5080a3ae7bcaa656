using System;
using System.Collections.Generic;
using System.IO;
using NUnit.Framework;
using qor.Zorva;

namespace VaravTests.Zorva
{
    /// <summary>The driver's pump, dispatch and configuration check, fed with events and frames directly.</summary>
    [TestFixture]
    public class DriverUqamTest
    {
        static WireFrame Frame(int kind, int id, string text = null)
        {
            var f = new WireFrame();
            f.SetKind(kind);
            f.SetId(id);
            if (text != null)
                f.SetString(text);
            else
                f.SetByte(0);
            return f;
        }

        static WireFrame Answer(EUqamMessage id, string text)
        {
            return Frame((int)EFrameKind.Answer, (int)id, text);
        }

        [Test]
        public void PumpHandlesAtMostTheLimitPerCallInQueueOrder()
        {
            var cases = new[]
            {
                new { Limit = (ushort)5, Queued = 12, PerCall = new[] { 5, 5, 2, 0 } },
                new { Limit = (ushort)0, Queued = 3, PerCall = new[] { 1, 1, 1, 0 } },
                new { Limit = (ushort)1, Queued = 2, PerCall = new[] { 1, 1, 0 } },
                new { Limit = (ushort)20, Queued = 7, PerCall = new[] { 7, 0 } },
            };
            foreach (var c in cases)
            {
                var driver = new DriverUqam(true, true, new ManualSessionClock());
                driver.MaxEventsPerPump = c.Limit;
                var ids = new List<int>();
                driver.FrameReceived += (d, frame) => ids.Add(frame.GetId());
                for (int i = 1; i <= c.Queued; i++)
                    driver.SessionClient.EnqueueEvent(new DriverFrameEvent(Frame((int)EFrameKind.Answer, 100 + i)));
                var handled = new List<int>();
                foreach (int unused in c.PerCall)
                {
                    int before = ids.Count;
                    driver.PumpEvents();
                    handled.Add(ids.Count - before);
                }
                Assert.AreEqual(c.PerCall, handled.ToArray(), "limit " + c.Limit);
                for (int i = 0; i < ids.Count; i++)
                    Assert.AreEqual(101 + i, ids[i], "limit " + c.Limit);
            }
        }

        [Test]
        public void EachEventKindReachesItsDriverEvent()
        {
            var driver = new DriverUqam(true, true, new ManualSessionClock());
            var seen = new List<string>();
            driver.StateChanged += (d, state, argument) => seen.Add("state " + state + " " + argument);
            driver.ConnectionChanged += (d, type, state, argument) => seen.Add("connection " + type + " " + state + " " + argument);
            driver.DownloadProgress += (d, download) => seen.Add("download " + download.Status);
            driver.FrameReceived += (d, frame) => seen.Add("frame " + frame.GetId());
            var record = new ConfigurationDownload();
            TcpClientUqam session = driver.SessionClient;
            session.EnqueueEvent(new DriverStateEvent(TcpClient.EState.ConnectionLost, "gone"));
            session.EnqueueEvent(new DriverConnectionEvent(TcpClient.EType.Downstream, TcpClient.EState.ConnectionLost, "idle"));
            session.EnqueueEvent(new DriverDownloadEvent(record));
            session.EnqueueEvent(new DriverFrameEvent(Frame((int)EFrameKind.Answer, 4711)));
            using (new LogCapture())
                driver.PumpEvents();
            Assert.AreEqual(new[]
            {
                "state ConnectionLost gone",
                "connection Downstream ConnectionLost idle",
                "download ",
                "frame 4711",
            }, seen.ToArray());
        }

        [Test]
        public void FailingListenerEndsTheCallAndTheEventsBehindItWait()
        {
            var driver = new DriverUqam(true, true, new ManualSessionClock());
            var ids = new List<int>();
            driver.FrameReceived += (d, frame) =>
            {
                ids.Add(frame.GetId());
                if (frame.GetId() == 2)
                    throw new InvalidOperationException("listener fails");
            };
            for (int i = 1; i <= 4; i++)
                driver.SessionClient.EnqueueEvent(new DriverFrameEvent(Frame((int)EFrameKind.Answer, i)));
            using (var log = new LogCapture())
            {
                driver.PumpEvents();
                Assert.AreEqual(new[] { 1, 2 }, ids.ToArray());
                Assert.AreEqual(1, log.Lines.Count);
                StringAssert.Contains("listener fails", log.Lines[0]);
            }
            driver.PumpEvents();
            Assert.AreEqual(new[] { 1, 2, 3, 4 }, ids.ToArray());
        }

        [Test]
        public void DriverWithoutQueueStillRaisesItsDirectEvents()
        {
            var driver = new DriverUqam(false, true, new ManualSessionClock());
            var seen = new List<string>();
            driver.Connecting += d => seen.Add("connecting");
            driver.Disconnected += d => seen.Add("disconnected");
            driver.WorkerSignalled += d => seen.Add("signalled");
            driver.Refreshed += d => seen.Add("refreshed");
            driver.FrameReceived += (d, frame) => seen.Add("frame");
            driver.SessionClient.EnqueueEvent(new DriverFrameEvent(Frame((int)EFrameKind.Answer, 1)));
            driver.PumpEvents();
            driver.Connect("127.0.0.1:1", 18000, "anna", "pw");
            driver.Connect("127.0.0.1:1", 18000, "anna", "pw");
            driver.SignalWorker();
            Assert.IsTrue(driver.SessionClient.IsPaused);
            driver.Refresh();
            Assert.IsFalse(driver.SessionClient.IsPaused);
            driver.Disconnect();
            Assert.AreEqual(new[] { "disconnected", "connecting", "disconnected", "connecting", "signalled", "refreshed", "disconnected" },
                seen.ToArray(), "a second connect ends the first session before it begins");
        }

        [Test]
        public void NameAnswerIsTakenOnlyFromAnswers()
        {
            var driver = new DriverUqam(true, true, new ManualSessionClock());
            int passedOn = 0;
            driver.FrameReceived += (d, frame) => passedOn++;
            driver.DispatchFrame(Answer(EUqamMessage.ConfigurationName, "villa"));
            driver.DispatchFrame(Frame((int)EFrameKind.Command, (int)EUqamMessage.ConfigurationName, "other"));
            driver.DispatchFrame(Frame((int)EFrameKind.Query, (int)EUqamMessage.ConfigurationName, "query"));
            Assert.AreEqual("villa", driver.ConfigurationName);
            Assert.AreEqual(3, passedOn);
        }

        [Test]
        public void ConfigurationNamesThatAreNotPlainFileNamesAreRefused()
        {
            var cases = new[]
            {
                new { Name = "demo", Safe = true },
                new { Name = "Villa Küche 2", Safe = true },
                new { Name = "a.b", Safe = true },
                new { Name = "", Safe = false },
                new { Name = "..", Safe = false },
                new { Name = "../escape", Safe = false },
                new { Name = "a..b", Safe = false },
                new { Name = "sub/name", Safe = false },
                new { Name = "/etc/passwd", Safe = false },
                new { Name = "back\\slash", Safe = false },
                new { Name = "nul\0byte", Safe = false },
                new { Name = "line\nbreak", Safe = false },
                new { Name = "del\x7F", Safe = false },
            };
            foreach (var c in cases)
                Assert.AreEqual(c.Safe, DriverUqam.IsSafeConfigurationName(c.Name), c.Name);
        }

        [Test]
        public void UnsafeNameFailsWithoutTouchingAnyFile()
        {
            using (var h = new DriverHarness(new ManualSessionClock()))
            {
                h.Driver.Connect("127.0.0.1:1", 18000, "anna", "pw");
                string outside = Path.Combine(h.Root, "escape" + ServerLinkConstants.ConfigurationFileSuffix);
                File.WriteAllText(outside, "not the application's");
                File.WriteAllText(Path.Combine(h.Root, "escape" + DriverUqam.TemporarySuffix), "not the application's");
                var before = Directory.GetFiles(h.DataFolder);
                using (new LogCapture())
                {
                    h.Driver.DispatchFrame(Answer(EUqamMessage.ConfigurationName, "../escape"));
                    h.Driver.DispatchFrame(Answer(EUqamMessage.ConfigurationDigest, "0123456789abcdef0123456789abcdef"));
                }
                Assert.AreEqual(1, h.Downloads.Count);
                Assert.IsTrue(h.Downloads[0].IsComplete);
                Assert.AreEqual((int)EDownloadState.Failed, h.Downloads[0].State);
                Assert.AreEqual(0, h.Count("available"));
                Assert.AreEqual("not the application's", File.ReadAllText(outside));
                Assert.AreEqual(2, Directory.GetFiles(h.Root).Length);
                Assert.AreEqual(before, Directory.GetFiles(h.DataFolder));
            }
        }

        [Test]
        public void CurrentFileIsAnnouncedOnceThenReportedReady()
        {
            using (var h = new DriverHarness(new ManualSessionClock()))
            {
                const string digest = "0123456789abcdef0123456789abcdef";
                h.Driver.Connect("127.0.0.1:1", 18000, "anna", "pw");
                // A sound configuration: a broken one would be set aside instead of announced.
                ConfigurationFiles.Write(h.ConfigurationPath("villa"), 1, 4);
                // Stored in upper case: the comparison ignores the case of letters.
                qorLocalDatabase.SaveStoredFile(new qorStoredFileRecord { Name = "villa", Digest = digest.ToUpperInvariant() });
                h.Driver.DispatchFrame(Answer(EUqamMessage.ConfigurationName, "villa"));
                h.Driver.DispatchFrame(Answer(EUqamMessage.ConfigurationDigest, digest));
                // The file is checked off the pump's thread: announced once its verdict is in.
                Assert.IsTrue(h.Driver.IsChecking);
                var watch = System.Diagnostics.Stopwatch.StartNew();
                while (h.Driver.IsChecking && watch.Elapsed.TotalSeconds < 20)
                {
                    System.Threading.Thread.Sleep(1);
                    h.Driver.PumpEvents();
                }
                Assert.IsFalse(h.Driver.IsChecking);
                h.Driver.DispatchFrame(Answer(EUqamMessage.ConfigurationDigest, digest));
                Assert.AreEqual(new[] { "disconnected", "connecting", "available", "ready" },
                    h.Events.FindAll(e => !e.StartsWith("state")).ToArray());
                Assert.AreEqual(h.ConfigurationPath("villa"), h.AvailablePaths[0]);
                Assert.AreEqual(digest, h.Driver.CurrentDigest);
                Assert.AreEqual(0, h.Downloads.Count);
                Assert.AreEqual(3, h.Frames.Count, "every frame is still passed on");

                // A record without its file: the file is fetched again, announcing no digest of its own.
                File.Delete(h.ConfigurationPath("villa"));
                h.Driver.DispatchFrame(Answer(EUqamMessage.ConfigurationDigest, digest));
                Assert.AreEqual(DriverUqam.PlaceholderDigest, h.Driver.CurrentDigest);
            }
        }
    }
}

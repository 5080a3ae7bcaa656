using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Text;
using System.Threading;
using NUnit.Framework;
using qor.Zorva;

namespace VaravTests.Zorva
{
    /// <summary>
    /// A download's temporary file is its own from the request until the driver has handled its
    /// end: a digest answer that reaches the driver in between (a peer answering one query twice, a
    /// push) neither deletes it, nor starts another download, nor runs the check again.
    /// </summary>
    [TestFixture]
    public class DownloadOwnershipTest
    {
        const int DigestId = (int)EUqamMessage.ConfigurationDigest;
        const int FileId = (int)EUqamMessage.ConfigurationFile;

        string served;
        string servedDigest;

        [SetUp]
        public void WriteServedFile()
        {
            served = Path.Combine(Path.GetTempPath(), "varav-owned-" + Guid.NewGuid().ToString("N") + ".config.db");
            ConfigurationFiles.Write(served, 21, 8);
            servedDigest = ConfigurationFiles.Md5Hex(File.ReadAllBytes(served));
        }

        [TearDown]
        public void RemoveServedFile()
        {
            File.Delete(served);
        }

        static bool WaitFor(Func<bool> condition, double seconds = 15)
        {
            var watch = Stopwatch.StartNew();
            while (!condition())
            {
                if (watch.Elapsed.TotalSeconds > seconds)
                    return false;
                Thread.Sleep(2);
            }
            return true;
        }

        static void AssertInstalledOnce(DriverHarness h, HomeServerProcess server, string digest, string name)
        {
            List<TcpClientUqam.IDownloadConfiguration> ends = h.Downloads.FindAll(d => d.IsComplete);
            Assert.AreEqual(1, ends.Count, name + ": one download ended: " + string.Join(", ", h.Events));
            Assert.AreEqual((int)EDownloadState.NoError, ends[0].State, name + ": " + ends[0].Status);
            Assert.AreEqual(1, h.Count("available"), name);
            HomeServerProcess.WaitFor(() => server.CountFrames('u', true, FileId) >= 1, 10);
            Assert.AreEqual(1, server.CountFrames('u', true, FileId), name + ": one download was asked for");
            Assert.AreEqual(digest, ConfigurationFiles.Md5Hex(File.ReadAllBytes(h.ConfigurationPath("demo"))), name);
            Assert.AreEqual(digest, qorLocalDatabase.LoadStoredFile("demo").Digest, name);
            Assert.IsFalse(File.Exists(h.TemporaryPath("demo")), name);
        }

        [Test]
        public void SecondDigestAnswerLeavesTheRunningOrDeliveredDownloadAsItIs()
        {
            var cases = new[]
            {
                // The copy is handled once the transfer has ended, before its end is installed.
                new { Name = "delivered", Server = "--digest-again 0", Running = false },
                // The copy is handled while the pieces still arrive: 33 of them 60 ms apart, so that the
                // few pumps to the copy fit in the transfer even on a loaded machine.
                new { Name = "running", Server = "--digest-again 0 --download-piece-bytes 1000 --download-gap-ms 60", Running = true },
            };
            foreach (var c in cases)
            {
                using (var server = new HomeServerProcess("--config-file " + served + " " + c.Server))
                using (var h = new DriverHarness())
                using (new LogCapture())
                {
                    // One event per pump: the test decides when the copy is handled.
                    h.Driver.MaxEventsPerPump = 1;
                    // A digest answer read off the socket while a download runs is the download's own
                    // and never queued for the driver; both answers are queued before the first is
                    // handled, so that the copy is sure to reach the driver behind the download's start.
                    int queuedDigests = 0;
                    h.Driver.SessionClient.FrameReceived += (s, f) =>
                    {
                        if (f.GetId() == DigestId && f.GetKind() == (int)EFrameKind.Answer)
                            Interlocked.Increment(ref queuedDigests);
                    };
                    h.Driver.Connect(server.HostText, 18000, "anna", "pw");
                    Assert.IsTrue(h.PumpUntil(() => h.Events.Contains("state Connected")), c.Name + ": " + string.Join(", ", h.Events));
                    Assert.IsTrue(WaitFor(() => Volatile.Read(ref queuedDigests) >= 2), c.Name + ": both answers queued");
                    Assert.IsTrue(h.PumpUntil(() => h.Frames.FindAll(f => f.GetId() == DigestId).Count == 1), c.Name);
                    TcpClientUqam.IDownloadConfiguration live = h.Driver.SessionClient.ConfigurationDownload;
                    Assert.IsNotNull(live, c.Name + ": the first answer started the download");
                    // A small file sent whole may be in before the case looks: only the paced
                    // transfer is sure to be running still.
                    if (c.Running)
                    {
                        Assert.IsFalse(live.IsComplete, c.Name + ": the paced transfer runs");
                        Assert.IsTrue(WaitFor(() => live.Received > 0), c.Name);
                    }
                    else
                        Assert.IsTrue(WaitFor(() => live.IsComplete), c.Name);
                    // The copy can queue behind other answers of the session's start (one event a pump).
                    Assert.IsTrue(h.PumpUntil(() => h.Frames.FindAll(f => f.GetId() == DigestId).Count == 2, 60), c.Name + ": the copy reached the driver");
                    if (c.Running)
                        Assert.IsFalse(live.IsComplete, c.Name + ": handled while the transfer ran");
                    Assert.IsTrue(h.PumpUntil(() => h.LastFinished != null), c.Name);
                    // Time for a second download, if one was started, to show.
                    h.PumpFor(0.3);
                    AssertInstalledOnce(h, server, servedDigest, c.Name);
                }
            }
        }

        [Test]
        public void AnswerNamingAnotherConfigurationDuringTheDownloadIsAskedAgainAfterIt()
        {
            var cases = new[]
            {
                new { Name = "the same digest", Digest = (string)null, AskedAgain = false },
                new { Name = "another digest", Digest = "0123456789abcdef0123456789abcdef", AskedAgain = true },
            };
            foreach (var c in cases)
            {
                using (var server = new HomeServerProcess("--config-file " + served))
                using (var h = new DriverHarness())
                using (new LogCapture())
                {
                    h.Driver.MaxEventsPerPump = 1;
                    h.Driver.Connect(server.HostText, 18000, "anna", "pw");
                    Assert.IsTrue(h.PumpUntil(() => h.Frames.FindAll(f => f.GetId() == DigestId).Count == 1), c.Name);
                    TcpClientUqam.IDownloadConfiguration live = h.Driver.SessionClient.ConfigurationDownload;
                    Assert.IsTrue(WaitFor(() => live.IsComplete), c.Name);
                    var answer = new WireFrame();
                    answer.SetKind((int)EFrameKind.Answer);
                    answer.SetId(DigestId);
                    answer.SetString(c.Digest ?? servedDigest);
                    h.Driver.DispatchFrame(answer);
                    // The simulator's record comes through its output pipe, a little after the frames.
                    // Two questions precede the answer: the session's start asks, and so does the
                    // file's request; counting before both are recorded would take one for the answer's.
                    Assert.IsTrue(HomeServerProcess.WaitFor(() => server.CountFrames('u', true, DigestId) >= 2, 10), c.Name);
                    int queries = server.CountFrames('u', true, DigestId);
                    Assert.IsTrue(h.PumpUntil(() => h.Count("available") == 1), c.Name);
                    Assert.AreEqual(servedDigest, h.Driver.CurrentDigest, c.Name);
                    // The server's answer to a new question finds the installed file current.
                    if (c.AskedAgain)
                        Assert.IsTrue(h.PumpUntil(() => h.Count("ready") == 1), c.Name + ": " + string.Join(", ", h.Events));
                    else
                        h.PumpFor(0.3);
                    int asked = queries + (c.AskedAgain ? 1 : 0);
                    HomeServerProcess.WaitFor(() => server.CountFrames('u', true, DigestId) >= asked, 10);
                    Assert.AreEqual(asked, server.CountFrames('u', true, DigestId), c.Name);
                    AssertInstalledOnce(h, server, servedDigest, c.Name);
                }
            }
        }

        [Test]
        public void ConsoleClientInstallsDespiteADoubledDigestAnswerAndAPushEveryTime()
        {
            const int Runs = 20;
            // The copy follows the answers to the requests that come with the digest's, so that it
            // waits in the queue behind them while the transfer runs; the push comes mid-transfer.
            using (var server = new HomeServerProcess("--config-file " + served + " --digest-again 3 --changed-during-download"))
            {
                var failures = new List<string>();
                var watch = Stopwatch.StartNew();
                // A few clients at once: each run is a fresh installation with its own folders.
                const int AtOnce = 4;
                for (int first = 0; first < Runs; first += AtOnce)
                {
                    var runs = new List<KeyValuePair<string, Process>>();
                    var errors = new List<StringBuilder>();
                    for (int i = first; i < Math.Min(Runs, first + AtOnce); i++)
                    {
                        string root = Path.Combine(Path.GetTempPath(), "varav-twice-" + Guid.NewGuid().ToString("N"));
                        var e = new StringBuilder();
                        errors.Add(e);
                        runs.Add(new KeyValuePair<string, Process>(root, ConsoleClientProcess.Start(server, root, e)));
                    }
                    for (int i = 0; i < runs.Count; i++)
                    {
                        Process p = runs[i].Value;
                        string root = runs[i].Key;
                        if (!p.WaitForExit(60000))
                        {
                            p.Kill();
                            failures.Add("run " + (first + i) + " did not exit");
                        }
                        p.WaitForExit();
                        string installed = Path.Combine(root, "data", "demo" + ServerLinkConstants.ConfigurationFileSuffix);
                        if (p.ExitCode != 0)
                            failures.Add("run " + (first + i) + " exit " + p.ExitCode + ": " + errors[i]);
                        else if (ConfigurationFiles.Md5Hex(File.ReadAllBytes(installed)) != servedDigest)
                            failures.Add("run " + (first + i) + " installed another file");
                        p.Dispose();
                        Directory.Delete(root, true);
                    }
                }
                Assert.AreEqual(0, failures.Count, string.Join("\n", failures));
                // The simulator's record of the last requests can still be in its pipe when the clients exit.
                HomeServerProcess.WaitFor(() => server.CountFrames('u', true, FileId) >= Runs, 20);
                Assert.AreEqual(Runs, server.CountFrames('u', true, FileId), "one download per run");
                Console.WriteLine("{0} console runs in {1:0.0} s", Runs, watch.Elapsed.TotalSeconds);
            }
        }
    }
}

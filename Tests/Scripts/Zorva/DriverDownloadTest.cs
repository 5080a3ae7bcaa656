using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Security.Cryptography;
using System.Text;
using NUnit.Framework;
using qor.Zorva;

namespace VaravTests.Zorva
{
    /// <summary>
    /// The driver against the home-server simulator: the session start, the configuration check,
    /// the download and the installation, with the simulator's download faults.
    /// </summary>
    [TestFixture]
    public class DriverDownloadTest
    {
        const int NameId = (int)EUqamMessage.ConfigurationName;
        const int DigestId = (int)EUqamMessage.ConfigurationDigest;
        const int FileId = (int)EUqamMessage.ConfigurationFile;

        static List<int> UpstreamRequests(HomeServerProcess server)
        {
            var ids = new List<int>();
            foreach (SimulatorFrame f in server.Frames)
            {
                if (f.Role == 'u' && f.Incoming && f.Id >= 1010000 && f.Id <= 1010029)
                    ids.Add(f.Id);
            }
            return ids;
        }

        static string[] TemporaryFiles(string dataFolder)
        {
            return Array.ConvertAll(Directory.GetFiles(dataFolder, "*" + DriverUqam.TemporarySuffix), Path.GetFileName);
        }

        // A file the simulator serves as the configuration: a database with a plan description, and
        // a block of the seed's random bytes that makes it 8 pages of 4096 bytes, no two alike.
        static byte[] WriteServedFile(string path, int seed)
        {
            ConfigurationFiles.Write(path, seed, 8);
            return File.ReadAllBytes(path);
        }

        static string ServedFilePath()
        {
            return Path.Combine(Path.GetTempPath(), "varav-served-" + Guid.NewGuid().ToString("N") + ".bin");
        }

        // Connects and pumps until the first configuration is installed.
        static void Install(DriverHarness h, HomeServerProcess server)
        {
            h.Driver.Connect(server.HostText, 18000, "anna", "pw");
            Assert.IsTrue(h.PumpUntil(() => h.Count("available") == 1), string.Join(", ", h.Events));
        }

        [Test]
        public void FreshInstallDownloadsVerifiesAndAnnouncesOnce()
        {
            using (var server = new HomeServerProcess("--download-piece-bytes 1000"))
            using (var h = new DriverHarness())
            {
                Install(h, server);
                Assert.AreEqual(new[] { NameId, DigestId, 1010009, 1010028, 1010021, DigestId, FileId },
                    UpstreamRequests(server).ToArray(), "the initial requests, then the download request");
                SimulatorFrame request = server.Frames.FindLast(f => f.Incoming && f.Id == FileId);
                Assert.AreEqual((int)EFrameType.String, request.Type);
                Assert.AreEqual(9 + DriverUqam.PlaceholderDigest.Length + 1, request.Length, "the placeholder digest");

                string path = h.ConfigurationPath("demo");
                byte[] installed = File.ReadAllBytes(path);
                string digest = ConfigurationFiles.Md5Hex(installed);
                Assert.AreEqual(h.Driver.ServerDigest, digest);
                Assert.AreEqual(path, h.AvailablePaths[0]);
                Assert.AreEqual("anna", h.AvailableUsers[0]);
                Assert.IsFalse(File.Exists(h.TemporaryPath("demo")), "the temporary file became the configuration");
                Assert.AreEqual(digest, qorLocalDatabase.LoadStoredFile("demo").Digest);
                Assert.AreEqual(digest, h.Driver.CurrentDigest);
                StringAssert.Contains("\"plans\"", qorConfigurationReader.ReadText(path));
                Assert.IsNotNull(qorConfigurationReader.ReadRows(path, "plan.png", true));

                TcpClientUqam.IDownloadConfiguration last = h.LastFinished;
                Assert.AreEqual((int)EDownloadState.NoError, last.State);
                Assert.AreEqual(1f, last.Progress);
                Assert.AreEqual(digest, last.Digest);
                Assert.AreEqual(digest, last.ExpectedDigest);
                Assert.AreEqual(installed.Length, last.Total);
                Assert.AreEqual(installed.Length, last.Received);
                // At most one report for the digest, the size, each piece and the end, rising from 0 to 1.
                // A main thread that falls behind the socket sees several pieces merged into one report,
                // so fewer is right too; each report still stands on a piece's end.
                string reports = string.Join(" | ", h.Downloads.ConvertAll(d => d.Status + " " + d.Received + " " + d.IsComplete));
                Assert.LessOrEqual(h.Downloads.Count, 3 + (installed.Length + 999) / 1000, reports);
                Assert.GreaterOrEqual(h.Downloads.Count, 2, reports);
                for (int i = 1; i < h.Downloads.Count; i++)
                {
                    Assert.GreaterOrEqual(h.Downloads[i].Progress, h.Downloads[i - 1].Progress, reports);
                    Assert.GreaterOrEqual(h.Downloads[i].Received, h.Downloads[i - 1].Received, reports);
                    if (h.Downloads[i].Received != installed.Length)
                        Assert.AreEqual(0, h.Downloads[i].Received % 1000, reports);
                }
                Assert.IsTrue(h.Downloads[h.Downloads.Count - 1].IsComplete, reports);
                Assert.AreEqual(1, h.Events.FindAll(e => e.EndsWith(" complete")).Count);

                // The server announces a change that is none: one digest request, and the file is current.
                int framesBefore = h.Frames.Count;
                server.Command("push 2 1010003 3 0");
                Assert.IsTrue(h.PumpUntil(() => h.Count("ready") == 1), string.Join(", ", h.Events));
                // The simulator's record reaches this process through its output, which may come a
                // moment after the client has had its answer.
                Assert.IsTrue(h.PumpUntil(() => server.CountFrames('u', true, DigestId) >= 3), "the digest request is in the record");
                Assert.AreEqual(3, server.CountFrames('u', true, DigestId));
                Assert.AreEqual(1, server.CountFrames('u', true, FileId));
                Assert.IsTrue(h.Frames.GetRange(framesBefore, h.Frames.Count - framesBefore)
                    .Exists(f => f.GetId() == (int)EUqamMessage.ConfigurationChanged), "1010003 is passed on");
                Assert.AreEqual(1, h.Count("available"));
            }
        }

        [Test]
        public void EachDownloadFaultLeavesTheInstalledConfigurationAsItWas()
        {
            var cases = new[]
            {
                new { Fault = "bad-digest 0", State = EDownloadState.Failed, Status = "digest mismatch" },
                new { Fault = "status 2", State = EDownloadState.Failed, Status = "server could not read the file" },
                new { Fault = "status 3", State = EDownloadState.Failed, Status = "server has no configuration" },
                new { Fault = "status 4", State = EDownloadState.Failed, Status = "server aborted the transfer" },
                new { Fault = "status 5", State = EDownloadState.Failed, Status = "unknown end status" },
                // Status 1 carries no digest: without a size frame, or short of it, there is nothing to install.
                new { Fault = "bare-status 1", State = EDownloadState.NoError, Status = "server keeps the current file, nothing was sent" },
                new { Fault = "short-status 1", State = EDownloadState.Failed, Status = "transfer ended before all announced bytes arrived" },
            };
            foreach (var c in cases)
            {
                using (var server = new HomeServerProcess("--download-piece-bytes 2048"))
                using (var h = new DriverHarness())
                using (new LogCapture())
                {
                    Install(h, server);
                    string path = h.ConfigurationPath("demo");
                    byte[] original = File.ReadAllBytes(path);
                    string originalDigest = qorLocalDatabase.LoadStoredFile("demo").Digest;
                    int finishedBefore = h.Events.FindAll(e => e.EndsWith(" complete")).Count;

                    server.Command("download-fault " + c.Fault + " 1");
                    server.Command("config-revision 2");
                    server.Command("push 2 1010003 3 0");
                    Assert.IsTrue(h.PumpUntil(() => h.Events.FindAll(e => e.EndsWith(" complete")).Count > finishedBefore),
                        c.Fault + ": " + string.Join(", ", h.Events));
                    h.PumpFor(0.1);

                    TcpClientUqam.IDownloadConfiguration last = h.LastFinished;
                    Assert.AreEqual((int)c.State, last.State, c.Fault);
                    Assert.AreEqual(c.Status, last.Status, c.Fault);
                    Assert.AreEqual(original, File.ReadAllBytes(path), c.Fault + ": the installed file is untouched");
                    Assert.AreEqual(originalDigest, qorLocalDatabase.LoadStoredFile("demo").Digest, c.Fault);
                    Assert.AreEqual(1, h.Count("available"), c.Fault + ": nothing new is announced");
                    Assert.IsEmpty(TemporaryFiles(h.DataFolder), c.Fault);
                }
            }
        }

        [Test]
        public void WholeTransfersInstallTheFileAsSentAndTheNextSessionDownloadsNothing()
        {
            var cases = new[]
            {
                // Status 1 skips the digest check; the size frame is what the file is judged by.
                new { Fault = "status --download-status 1", Status = "transfer ended without a digest, all announced bytes received" },
                // A 9-byte piece announces no payload and adds nothing.
                new { Fault = "empty-pieces", Status = "transfer ended" },
            };
            foreach (var c in cases)
            {
                string served = ServedFilePath();
                byte[] bytes = WriteServedFile(served, 29);
                try
                {
                    using (var server = new HomeServerProcess("--config-file " + served + " --download-piece-bytes 4096 --download-fault " + c.Fault))
                    using (var h = new DriverHarness())
                    using (new LogCapture())
                    {
                        Install(h, server);
                        h.PumpFor(0.1);
                        string path = h.ConfigurationPath("demo");
                        Assert.AreEqual(bytes, File.ReadAllBytes(path), c.Fault);
                        Assert.AreEqual(ConfigurationFiles.Md5Hex(bytes), qorLocalDatabase.LoadStoredFile("demo").Digest, c.Fault);
                        Assert.AreEqual(1, h.Count("available"), c.Fault);
                        TcpClientUqam.IDownloadConfiguration last = h.LastFinished;
                        Assert.AreEqual((int)EDownloadState.NoError, last.State, c.Fault);
                        Assert.AreEqual(c.Status, last.Status, c.Fault);
                        Assert.AreEqual(bytes.Length, last.Total, c.Fault);
                        Assert.AreEqual(bytes.Length, last.Received, c.Fault);
                        Assert.AreEqual(ConfigurationFiles.Md5Hex(bytes), last.Digest, c.Fault);
                        Assert.IsEmpty(TemporaryFiles(h.DataFolder), c.Fault);

                        h.Driver.Connect(server.HostText, 18000, "anna", "pw");
                        Assert.IsTrue(h.PumpUntil(() => h.Count("available") == 2), c.Fault + ": " + string.Join(", ", h.Events));
                        Assert.AreEqual(1, server.CountFrames('u', true, FileId), c.Fault + ": the file is current");
                    }
                }
                finally
                {
                    File.Delete(served);
                }
            }
        }

        [Test]
        public void TransfersPastTheAnnouncedSizeOrTheLimitFailBeforeTheyAreWritten()
        {
            var cases = new[]
            {
                new { Fault = "small-size", Limit = 0L, MostReceived = 16L, Status = "the server sent more bytes than it announced" },
                new { Fault = "huge-size", Limit = 0L, MostReceived = 0L, Status = "the announced size is above the download limit: 4294967295" },
                // Limit -1: one byte less than the file served.
                new { Fault = "none", Limit = -1L, MostReceived = 0L, Status = "the announced size is above the download limit: " },
            };
            foreach (var c in cases)
            {
                using (var server = new HomeServerProcess("--download-piece-bytes 1024"))
                using (var h = new DriverHarness())
                using (var log = new LogCapture())
                {
                    Install(h, server);
                    string path = h.ConfigurationPath("demo");
                    byte[] original = File.ReadAllBytes(path);
                    if (c.Limit < 0)
                        h.Driver.SessionClient.MaxDownloadBytes = original.Length - 1;
                    int reportsBefore = h.Downloads.Count;

                    // The same file again: a stale record makes the check download it.
                    qorLocalDatabase.SaveStoredFile(new qorStoredFileRecord { Name = "demo", Digest = "0" });
                    server.Command("download-fault " + c.Fault + " 0 1");
                    server.Command("push 2 1010003 3 0");
                    Assert.IsTrue(h.PumpUntil(() => h.Downloads.FindAll(d => d.IsComplete).Count == 2),
                        c.Fault + ": " + string.Join(", ", h.Events));
                    h.PumpFor(0.2);

                    TcpClientUqam.IDownloadConfiguration last = h.LastFinished;
                    Assert.AreEqual((int)EDownloadState.Failed, last.State, c.Fault);
                    StringAssert.StartsWith(c.Status, last.Status, c.Fault);
                    if (c.Limit < 0)
                        Assert.AreEqual(c.Status + original.Length, last.Status, c.Fault);
                    Assert.AreEqual(1, log.Lines.FindAll(l => l.EndsWith(last.Status, StringComparison.Ordinal)).Count, c.Fault + ": logged");
                    foreach (TcpClientUqam.IDownloadConfiguration d in h.Downloads.GetRange(reportsBefore, h.Downloads.Count - reportsBefore))
                        Assert.LessOrEqual(d.Received, c.MostReceived, c.Fault + ": bytes written");
                    Assert.AreEqual(original, File.ReadAllBytes(path), c.Fault);
                    Assert.AreEqual(1, h.Count("available"), c.Fault);
                    Assert.IsEmpty(TemporaryFiles(h.DataFolder), c.Fault);
                    Assert.IsTrue(h.Driver.IsConnected, c.Fault + ": the session goes on");
                }
            }
        }

        [Test]
        public void TruncatedTransferIsLostAndTheNextSessionInstallsTheFile()
        {
            using (var server = new HomeServerProcess("--download-piece-bytes 1024"))
            using (var h = new DriverHarness())
            {
                Install(h, server);
                string path = h.ConfigurationPath("demo");
                byte[] original = File.ReadAllBytes(path);
                string originalDigest = qorLocalDatabase.LoadStoredFile("demo").Digest;

                server.Command("download-fault truncate 0 1");
                server.Command("config-revision 2");
                server.Command("push 2 1010003 3 0");
                Assert.IsTrue(h.PumpUntil(() => h.Events.Contains("state Reconnecting") ||
                    h.Events.Exists(e => e.StartsWith("connection ") || e == "state ConnectionLost")), string.Join(", ", h.Events));
                Assert.AreEqual(1, h.Count("available"));
                Assert.AreEqual(original, File.ReadAllBytes(path));
                Assert.AreEqual(originalDigest, qorLocalDatabase.LoadStoredFile("demo").Digest);

                // The supervisor rebuilds the session; its check finds the file stale and fetches it whole.
                Assert.IsTrue(h.PumpUntil(() => h.Count("available") == 2, 30), string.Join(", ", h.Events));
                byte[] updated = File.ReadAllBytes(path);
                Assert.AreNotEqual(original, updated);
                Assert.AreEqual(ConfigurationFiles.Md5Hex(updated), qorLocalDatabase.LoadStoredFile("demo").Digest);
                Assert.IsEmpty(TemporaryFiles(h.DataFolder));
            }
        }

        [Test]
        public void ClientEndedMidDownloadKeepsTheOldFileAndFetchesAgainLater()
        {
            using (var server = new HomeServerProcess("--download-piece-bytes 256 --download-gap-ms 15"))
            using (var h = new DriverHarness())
            {
                Install(h, server);
                string path = h.ConfigurationPath("demo");
                byte[] original = File.ReadAllBytes(path);
                int reportsBefore = h.Downloads.Count;

                server.Command("config-revision 2");
                server.Command("push 2 1010003 3 0");
                Assert.IsTrue(h.PumpUntil(() => h.Downloads.Count > reportsBefore + 5));
                Assert.IsFalse(h.Downloads[h.Downloads.Count - 1].IsComplete, "still downloading");
                h.Driver.Disconnect();
                Assert.AreEqual(original, File.ReadAllBytes(path));
                Assert.AreEqual(ConfigurationFiles.Md5Hex(original), qorLocalDatabase.LoadStoredFile("demo").Digest);
                Assert.IsEmpty(TemporaryFiles(h.DataFolder), "the cut download's file goes with it");

                h.Driver.Connect(server.HostText, 18000, "anna", "pw");
                Assert.IsTrue(h.PumpUntil(() => h.Count("available") == 2, 30), string.Join(", ", h.Events));
                Assert.AreNotEqual(original, File.ReadAllBytes(path));
                Assert.IsFalse(File.Exists(h.TemporaryPath("demo")));
            }
        }

        [Test]
        public void FirstDownloadEndingWithStatusOneBeforeAnySizeInstallsNothing()
        {
            using (var server = new HomeServerProcess("--download-fault bare-status --download-status 1"))
            using (var h = new DriverHarness())
            using (new LogCapture())
            {
                h.Driver.Connect(server.HostText, 18000, "anna", "pw");
                Assert.IsTrue(h.PumpUntil(() => h.LastFinished != null), string.Join(", ", h.Events));
                h.PumpFor(0.1);
                Assert.AreEqual((int)EDownloadState.NoError, h.LastFinished.State);
                Assert.IsFalse(File.Exists(h.ConfigurationPath("demo")));
                Assert.IsNull(qorLocalDatabase.LoadStoredFile("demo"));
                Assert.AreEqual(0, h.Count("available"));
                Assert.IsEmpty(TemporaryFiles(h.DataFolder));
            }
        }

        [Test]
        public void FailedReplacementIsAFileErrorWithNothingRecorded()
        {
            using (var server = new HomeServerProcess())
            using (var h = new DriverHarness())
            using (new LogCapture())
            {
                // The file replaced is to be kept beside it, where a folder stands the replacement
                // cannot move it onto. (A folder at the configuration's own place is set aside.)
                string path = h.ConfigurationPath("demo");
                File.WriteAllText(path, "an older file");
                string kept = path + DriverUqam.LastGoodSuffix;
                Directory.CreateDirectory(kept);
                File.WriteAllText(Path.Combine(kept, "keep"), "kept");
                h.Driver.Connect(server.HostText, 18000, "anna", "pw");
                Assert.IsTrue(h.PumpUntil(() => h.LastFinished != null), string.Join(", ", h.Events));
                h.PumpFor(0.1);
                Assert.AreEqual((int)EDownloadState.FileError, h.LastFinished.State, h.LastFinished.Status);
                Assert.AreEqual("kept", File.ReadAllText(Path.Combine(kept, "keep")));
                Assert.AreEqual("an older file", File.ReadAllText(path), "the installed file stays whole");
                Assert.IsNull(qorLocalDatabase.LoadStoredFile("demo"));
                Assert.AreEqual(0, h.Count("available"));
                Assert.IsEmpty(TemporaryFiles(h.DataFolder), "the next download starts afresh");
            }
        }

        [Test]
        public void ServerNameThatClimbsOutOfTheDataFolderIsRefused()
        {
            using (var server = new HomeServerProcess("--config-name ../escape"))
            using (var h = new DriverHarness())
            using (new LogCapture())
            {
                h.Driver.Connect(server.HostText, 18000, "anna", "pw");
                Assert.IsTrue(h.PumpUntil(() => h.LastFinished != null), string.Join(", ", h.Events));
                h.PumpFor(0.2);
                Assert.AreEqual((int)EDownloadState.Failed, h.LastFinished.State);
                Assert.AreEqual(0, server.CountFrames('u', true, FileId), "no download is asked for");
                Assert.AreEqual(new[] { "data" }, Array.ConvertAll(Directory.GetFileSystemEntries(h.Root), Path.GetFileName));
                Assert.AreEqual(1, Directory.GetFiles(h.DataFolder).Length, "the local database only");
            }
        }

        [Test]
        public void ConsoleClientExitCodeFollowsTheOutcome()
        {
            string root = Path.Combine(Path.GetTempPath(), "varav-exit-" + Guid.NewGuid().ToString("N"));
            string data = Path.Combine(root, "data");
            string installed = Path.Combine(data, "demo" + ServerLinkConstants.ConfigurationFileSuffix);
            string served = ServedFilePath();
            byte[] bytes = WriteServedFile(served, 1);
            try
            {
                using (var server = new HomeServerProcess("--config-file " + served +
                    " --download-piece-bytes 4096 --download-fault status --download-status 1 --download-fault-count 1"))
                {
                    ConsoleClientProcess.RunToSuccess(server, root);
                    Assert.AreEqual(bytes, File.ReadAllBytes(installed));
                    qorLocalDatabase.DatabasePath = qorLocalDatabase.PathIn(data);
                    Assert.AreEqual(ConfigurationFiles.Md5Hex(bytes), qorLocalDatabase.LoadStoredFile("demo").Digest);

                    ConsoleClientProcess.RunToSuccess(server, root);
                    Assert.AreEqual(1, server.CountLines("download "), "the second run finds the file current");

                    int revision = 2;
                    foreach (string fault in new[] { "bare-status 1 1", "short-status 1 1" })
                    {
                        WriteServedFile(served, revision);
                        server.Command("download-fault " + fault);
                        server.Command("config-revision " + revision);
                        int r = revision;
                        Assert.IsTrue(HomeServerProcess.WaitFor(() => server.CountLines("configuration revision " + r) == 1, 20));
                        revision++;

                        var errors = new StringBuilder();
                        Assert.AreEqual(1, ConsoleClientProcess.Run(server, root, errors), fault);
                        StringAssert.StartsWith("no configuration installed: ", errors.ToString(), fault);
                        Assert.AreEqual(bytes, File.ReadAllBytes(installed), fault);
                        Assert.AreEqual(ConfigurationFiles.Md5Hex(bytes), qorLocalDatabase.LoadStoredFile("demo").Digest, fault);
                        Assert.IsEmpty(TemporaryFiles(data), fault);
                    }
                    // The simulator's line of the last download can still be in its pipe when the client exits.
                    Assert.IsTrue(HomeServerProcess.WaitFor(() => server.CountLines("download ") >= 3, 20));
                    Assert.AreEqual(3, server.CountLines("download "));
                }
            }
            finally
            {
                qorLocalDatabase.DatabasePath = string.Empty;
                File.Delete(served);
                if (Directory.Exists(root))
                    Directory.Delete(root, true);
            }
        }

        // A first download cut by the server closing the session, by its silence, or by a frame
        // with a bad check byte: the console client rebuilds the session, tries again after the
        // retry's wait as the player does, and installs the file from the second session. The
        // three run side by side, the silent one taking longest (the session's inactivity bound).
        [Test]
        public void ConsoleClientInstallsFromTheNextSessionAfterACutDownload()
        {
            const int Seconds = 40;
            string[] faults = { "truncate", "stall", "bad-check" };
            var servers = new List<HomeServerProcess>();
            var roots = new List<string>();
            var clients = new List<Process>();
            var outputs = new List<StringBuilder>();
            try
            {
                foreach (string fault in faults)
                {
                    var server = new HomeServerProcess("--download-piece-bytes 1024 --download-fault " + fault +
                        " --download-fault-count 1");
                    servers.Add(server);
                    string root = Path.Combine(Path.GetTempPath(), "varav-cut-" + Guid.NewGuid().ToString("N"));
                    roots.Add(root);
                    var output = new StringBuilder();
                    outputs.Add(output);
                    clients.Add(ConsoleClientProcess.Start(server, root, output, output, null, Seconds));
                }
                for (int i = 0; i < faults.Length; i++)
                {
                    string fault = faults[i];
                    int code = ConsoleClientProcess.Finish(clients[i], outputs[i], Seconds);
                    string said = outputs[i].ToString();
                    Assert.AreEqual(0, code, fault + ":\n" + said);
                    StringAssert.Contains("download complete Failed", said, fault);
                    // A server that stops sending is given up on as a cut one is, in words of its own.
                    StringAssert.Contains(fault == "stall" ? TcpClientUqam.DownloadStalledText : TcpClientUqam.CutShortText, said, fault);
                    StringAssert.Contains("state Reconnecting", said, fault);
                    HomeServerProcess server = servers[i];
                    Assert.IsTrue(HomeServerProcess.WaitFor(() => server.CountLines("download ") >= 2, 20), fault);
                    List<string> downloads = server.Lines.FindAll(l => l.StartsWith("download ", StringComparison.Ordinal));
                    Assert.AreEqual(2, downloads.Count, fault);
                    StringAssert.EndsWith("fault " + fault, downloads[0], fault);
                    StringAssert.EndsWith("fault none", downloads[1], fault);
                    Assert.AreEqual(2, server.CountLines("bind "), fault + ": two sessions");

                    string data = Path.Combine(roots[i], "data");
                    byte[] installed = File.ReadAllBytes(Path.Combine(data, "demo" + ServerLinkConstants.ConfigurationFileSuffix));
                    qorLocalDatabase.DatabasePath = qorLocalDatabase.PathIn(data);
                    Assert.AreEqual(ConfigurationFiles.Md5Hex(installed), qorLocalDatabase.LoadStoredFile("demo").Digest, fault);
                    Assert.IsEmpty(TemporaryFiles(data), fault);
                }
            }
            finally
            {
                qorLocalDatabase.DatabasePath = string.Empty;
                foreach (Process p in clients)
                {
                    if (!p.HasExited)
                        p.Kill();
                    p.Dispose();
                }
                foreach (HomeServerProcess server in servers)
                    server.Dispose();
                foreach (string root in roots)
                {
                    if (Directory.Exists(root))
                        Directory.Delete(root, true);
                }
            }
        }

        [Test]
        public void ClientProcessKilledMidDownloadLeavesTheInstalledConfigurationWhole()
        {
            string root = Path.Combine(Path.GetTempPath(), "varav-kill-" + Guid.NewGuid().ToString("N"));
            string data = Path.Combine(root, "data");
            string installed = Path.Combine(data, "demo" + ServerLinkConstants.ConfigurationFileSuffix);
            string temporary = Path.Combine(data, "demo" + DriverUqam.TemporarySuffix);
            try
            {
                using (var server = new HomeServerProcess("--download-piece-bytes 256 --download-gap-ms 20"))
                {
                    ConsoleClientProcess.RunToSuccess(server, root);
                    byte[] original = File.ReadAllBytes(installed);
                    qorLocalDatabase.DatabasePath = qorLocalDatabase.PathIn(data);
                    Assert.AreEqual(ConfigurationFiles.Md5Hex(original), qorLocalDatabase.LoadStoredFile("demo").Digest);

                    server.Command("config-revision 2");
                    Assert.IsTrue(HomeServerProcess.WaitFor(() => server.CountLines("configuration revision 2") == 1, 20));
                    using (Process p = ConsoleClientProcess.Start(server, root))
                    {
                        Assert.IsTrue(HomeServerProcess.WaitFor(() => File.Exists(temporary) && new FileInfo(temporary).Length > 1024, 20));
                        p.Kill();
                        p.WaitForExit(5000);
                    }
                    Assert.Less(new FileInfo(temporary).Length, original.Length);
                    Assert.AreEqual(original, File.ReadAllBytes(installed));
                    Assert.AreEqual(ConfigurationFiles.Md5Hex(original), qorLocalDatabase.LoadStoredFile("demo").Digest);

                    ConsoleClientProcess.RunToSuccess(server, root);
                    byte[] updated = File.ReadAllBytes(installed);
                    Assert.AreNotEqual(original, updated);
                    Assert.AreEqual(ConfigurationFiles.Md5Hex(updated), qorLocalDatabase.LoadStoredFile("demo").Digest);
                    Assert.IsEmpty(TemporaryFiles(data), "the next run removed the stale file");
                }
            }
            finally
            {
                qorLocalDatabase.DatabasePath = string.Empty;
                if (Directory.Exists(root))
                    Directory.Delete(root, true);
            }
        }
    }
}

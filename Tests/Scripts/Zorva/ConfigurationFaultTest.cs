using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Security.Cryptography;
using System.Text;
using System.Threading;
using NUnit.Framework;
using qor.Zorva;

namespace VaravTests.Zorva
{
    /// <summary>
    /// The client under faults of its files and its server: a configuration that is no database or
    /// is damaged is never installed nor opened, a download that cannot be stored says why and is
    /// tried again, and a rejected password is not sent for ever. The simulator is the peer; every
    /// file the client must keep is compared by digest.
    /// </summary>
    [TestFixture]
    public class ConfigurationFaultTest
    {
        const int FileId = (int)EUqamMessage.ConfigurationFile;

        static string FileMd5(string path)
        {
            return ConfigurationFiles.Md5Hex(File.ReadAllBytes(path));
        }

        static string TempPath(string stem)
        {
            return Path.Combine(Path.GetTempPath(), "varav-" + stem + "-" + Guid.NewGuid().ToString("N"));
        }

        static void Install(DriverHarness h, HomeServerProcess server)
        {
            h.Driver.Connect(server.HostText, 18000, "anna", "pw");
            Assert.IsTrue(h.PumpUntil(() => h.Count("available") >= 1), string.Join(", ", h.Events));
        }

        static string[] Entries(string folder)
        {
            string[] names = Array.ConvertAll(Directory.GetFiles(folder), Path.GetFileName);
            Array.Sort(names, StringComparer.Ordinal);
            return names;
        }

        [Test]
        public void CheckTellsASoundConfigurationFromEachKindOfBrokenOne()
        {
            string folder = TempPath("check");
            Directory.CreateDirectory(folder);
            try
            {
                string sound = Path.Combine(folder, "sound.config.db");
                ConfigurationFiles.Write(sound, 3, 12);
                byte[] whole = File.ReadAllBytes(sound);
                var cases = new List<KeyValuePair<string, Action<string>>>
                {
                    new KeyValuePair<string, Action<string>>("", p => File.Copy(sound, p)),
                    new KeyValuePair<string, Action<string>>("not a database", p => File.WriteAllBytes(p, ConfigurationFiles.RandomBytes(5000, 7))),
                    new KeyValuePair<string, Action<string>>("not a database", p => File.WriteAllBytes(p, new byte[0])),
                    // The header is there, the pages behind it are cut off or overwritten.
                    new KeyValuePair<string, Action<string>>("damaged: ", p => File.WriteAllBytes(p, Prefix(whole, whole.Length / 2))),
                    new KeyValuePair<string, Action<string>>("damaged: ", p => File.WriteAllBytes(p, Prefix(whole, 100))),
                    new KeyValuePair<string, Action<string>>("damaged: ", p =>
                    {
                        byte[] bytes = (byte[])whole.Clone();
                        Array.Copy(ConfigurationFiles.RandomBytes(4096, 9), 0, bytes, 4096, 4096);
                        File.WriteAllBytes(p, bytes);
                    }),
                    new KeyValuePair<string, Action<string>>("no plan description", p => ConfigurationFiles.Write(p, 3, 6, false)),
                    new KeyValuePair<string, Action<string>>("no file", p => { }),
                };
                for (int i = 0; i < cases.Count; i++)
                {
                    string path = Path.Combine(folder, "case" + i + ".config.db");
                    cases[i].Value(path);
                    string before = File.Exists(path) ? FileMd5(path) : null;
                    string reason;
                    bool ok = qorConfigurationCheck.Check(path, out reason);
                    string expected = cases[i].Key;
                    Assert.AreEqual(expected.Length == 0, ok, "case " + i + ": " + reason);
                    if (expected.Length == 0)
                        Assert.AreEqual(string.Empty, reason, "case " + i);
                    else
                        StringAssert.StartsWith(expected, reason, "case " + i);
                    Assert.AreEqual(before, File.Exists(path) ? FileMd5(path) : null, "case " + i + ": the check changes nothing");
                }
            }
            finally
            {
                Directory.Delete(folder, true);
            }
        }

        static byte[] Prefix(byte[] bytes, int length)
        {
            var part = new byte[length];
            Array.Copy(bytes, part, length);
            return part;
        }

        [Test]
        public void ServedGarbageIsRefusedKeepsTheInstalledFileAndIsTriedAgain()
        {
            string garbage = TempPath("garbage");
            File.WriteAllBytes(garbage, ConfigurationFiles.RandomBytes(5000, 11));
            var clock = new ManualSessionClock();
            try
            {
                using (var h = new DriverHarness(clock))
                using (new LogCapture())
                {
                    string installed = h.ConfigurationPath("demo");
                    int port;
                    using (var good = new HomeServerProcess())
                    {
                        Install(h, good);
                        port = good.Port;
                    }
                    h.Driver.Disconnect();
                    string digest = FileMd5(installed);
                    Assert.AreEqual(digest, qorLocalDatabase.LoadStoredFile("demo").Digest);

                    using (var bad = HomeServerProcess.StartOnPort("--config-file " + garbage, port))
                    {
                        h.Downloads.Clear();
                        h.Driver.Connect(bad.HostText, 18000, "anna", "pw");
                        Assert.IsTrue(h.PumpUntil(() => h.LastFinished != null), string.Join(", ", h.Events));
                        TcpClientUqam.IDownloadConfiguration refused = h.LastFinished;
                        Assert.AreEqual((int)EDownloadState.Failed, refused.State);
                        Assert.AreEqual("configuration refused: not a database", refused.Status);
                        Assert.AreEqual(digest, FileMd5(installed), "the installed file is byte-identical");
                        Assert.AreEqual(digest, qorLocalDatabase.LoadStoredFile("demo").Digest);
                        Assert.AreEqual(new[] { "demo.config.db", qorLocalDatabase.FileName }, Entries(h.DataFolder));
                        Assert.AreEqual(1, h.Count("available"), "nothing new is announced");
                        Assert.IsTrue(h.Driver.IsDownloadRetryPending);

                        // Tried again once the wait is over, not before. The simulator's record of the
                        // first request comes through its output pipe, a moment after the client's end.
                        Assert.IsTrue(HomeServerProcess.WaitFor(() => bad.CountFrames('u', true, FileId) >= 1, 20));
                        h.PumpFor(0.3);
                        Assert.AreEqual(1, bad.CountFrames('u', true, FileId));
                        h.Downloads.Clear();
                        clock.Advance(DriverUqam.DownloadRetryWait);
                        Assert.IsTrue(h.PumpUntil(() => h.LastFinished != null), string.Join(", ", h.Events));
                        Assert.IsTrue(HomeServerProcess.WaitFor(() => bad.CountFrames('u', true, FileId) == 2, 20));
                        Assert.AreEqual("configuration refused: not a database", h.LastFinished.Status);
                        Assert.AreEqual(digest, FileMd5(installed));
                    }
                }
            }
            finally
            {
                File.Delete(garbage);
            }
        }

        [Test]
        public void ConsoleClientRefusesGarbageWithExitOneAndTheReason()
        {
            string root = TempPath("console");
            string garbage = TempPath("garbage");
            File.WriteAllBytes(garbage, ConfigurationFiles.RandomBytes(5000, 12));
            string installed = Path.Combine(root, "data", "demo" + ServerLinkConstants.ConfigurationFileSuffix);
            try
            {
                int port;
                using (var good = new HomeServerProcess())
                {
                    var errors = new StringBuilder();
                    Assert.AreEqual(0, ConsoleClientProcess.Run(good, root, errors), errors.ToString());
                    port = good.Port;
                }
                string digest = FileMd5(installed);
                using (var bad = HomeServerProcess.StartOnPort("--config-file " + garbage, port))
                {
                    var errors = new StringBuilder();
                    Assert.AreEqual(1, ConsoleClientProcess.Run(bad, root, errors));
                    StringAssert.Contains("configuration refused: not a database", errors.ToString());
                    Assert.AreEqual(digest, FileMd5(installed));
                }
            }
            finally
            {
                File.Delete(garbage);
                if (Directory.Exists(root))
                    Directory.Delete(root, true);
            }
        }

        [Test]
        public void BrokenInstalledConfigurationIsSetAsideAndDownloadedAgain()
        {
            var cases = new[]
            {
                new { Name = "random bytes", Break = (Func<byte[], byte[]>)(b => ConfigurationFiles.RandomBytes(b.Length, 5)) },
                new { Name = "truncated", Break = (Func<byte[], byte[]>)(b => Prefix(b, Math.Min(30000, b.Length / 2))) },
            };
            foreach (var c in cases)
            {
                using (var server = new HomeServerProcess())
                using (var h = new DriverHarness())
                using (new LogCapture())
                {
                    var notices = new List<string>();
                    h.Driver.Notice += (d, text) => notices.Add(text);
                    Install(h, server);
                    h.Driver.Disconnect();
                    string installed = h.ConfigurationPath("demo");
                    string good = FileMd5(installed);
                    byte[] broken = c.Break(File.ReadAllBytes(installed));
                    File.WriteAllBytes(installed, broken);

                    h.Driver.Connect(server.HostText, 18000, "anna", "pw");
                    Assert.IsTrue(h.PumpUntil(() => h.Count("available") == 2), c.Name + ": " + string.Join(", ", h.Events));
                    string[] aside = Directory.GetFiles(h.DataFolder, "demo.config.db.broken-*");
                    Assert.AreEqual(1, aside.Length, c.Name);
                    Assert.AreEqual(ConfigurationFiles.Md5Hex(broken), FileMd5(aside[0]), c.Name + ": the broken file is kept as it was");
                    Assert.AreEqual(good, FileMd5(installed), c.Name + ": downloaded again");
                    Assert.AreEqual(good, qorLocalDatabase.LoadStoredFile("demo").Digest, c.Name);
                    // The simulator's record of the second request can trail the installation.
                    HomeServerProcess.WaitFor(() => server.CountFrames('u', true, FileId) >= 2, 20);
                    Assert.AreEqual(2, server.CountFrames('u', true, FileId), c.Name);
                    Assert.AreEqual(1, notices.Count, c.Name);
                    StringAssert.Contains("set aside as " + Path.GetFileName(aside[0]), notices[0], c.Name);
                }
            }
        }

        static bool IsRoot()
        {
            return Environment.UserName == "root";
        }

        static bool Mount(string folder, string size)
        {
            var info = new ProcessStartInfo("mount", "-t tmpfs -o size=" + size + " tmpfs " + folder) { UseShellExecute = false };
            using (Process p = Process.Start(info))
            {
                p.WaitForExit();
                return p.ExitCode == 0;
            }
        }

        static void Unmount(string folder)
        {
            using (Process p = Process.Start(new ProcessStartInfo("umount", folder) { UseShellExecute = false }))
                p.WaitForExit();
        }

        // A stream that takes `room` bytes in all, then fails as a full disk does.
        sealed class FullDiskStream : MemoryStream
        {
            static long written;
            readonly long room;

            public FullDiskStream(long room)
            {
                this.room = room;
            }

            public static void Reset()
            {
                written = 0;
            }

            public override void Write(byte[] buffer, int offset, int count)
            {
                if (written + count > room)
                    throw new IOException("Disk full");
                written += count;
            }
        }

        [Test]
        public void DownloadThatCannotBeStoredSaysWhyIsTriedAgainAndLosesNothing()
        {
            // Root writes into read-only folders, so the folder is made unwritable another way: its
            // temporary file's name is taken by a folder.
            var clock = new ManualSessionClock();
            using (var server = new HomeServerProcess("--download-piece-bytes 4096"))
            using (var h = new DriverHarness(clock))
            using (new LogCapture())
            {
                string blocker = h.TemporaryPath("demo");
                Directory.CreateDirectory(blocker);
                h.Driver.Connect(server.HostText, 18000, "anna", "pw");
                Assert.IsTrue(h.PumpUntil(() => h.LastFinished != null), string.Join(", ", h.Events));
                StringAssert.StartsWith("cannot store the configuration: ", h.LastFinished.Status);
                Assert.AreNotEqual((int)EDownloadState.NoError, h.LastFinished.State);
                Assert.IsFalse(File.Exists(h.ConfigurationPath("demo")));

                Directory.Delete(blocker);
                clock.Advance(DriverUqam.DownloadRetryWait);
                Assert.IsTrue(h.PumpUntil(() => h.Count("available") == 1), string.Join(", ", h.Events));
                Assert.AreEqual(h.Driver.ServerDigest, FileMd5(h.ConfigurationPath("demo")));
            }

            // A full disk: a small file system where the test may mount one, else writes that fail alike.
            string data = TempPath("full");
            Directory.CreateDirectory(data);
            bool mounted = IsRoot() && Mount(data, "64k");
            if (!mounted)
            {
                FullDiskStream.Reset();
                TcpClientUqam.OpenDownloadFile = (path, mode) => new FullDiskStream(40000);
            }
            Func<string, FileMode, Stream> standard = (path, mode) => new FileStream(path, mode, FileAccess.Write, FileShare.None);
            try
            {
                using (var revised = new HomeServerProcess("--config-revision 2 --download-piece-bytes 4096"))
                using (var h = new DriverHarness(new ManualSessionClock()))
                using (new LogCapture())
                {
                    // An installed configuration of an earlier revision, on the full file system.
                    qorLocalDatabase.DatabasePath = qorLocalDatabase.PathIn(data);
                    qorUtility.PersistentDataPathSource = () => data;
                    qorLocalDatabase.CreateTables();
                    string installed = Path.Combine(data, "demo" + ServerLinkConstants.ConfigurationFileSuffix);
                    ConfigurationFiles.Write(installed, 21, 4);
                    string digest = FileMd5(installed);
                    qorLocalDatabase.SaveStoredFile(new qorStoredFileRecord { Name = "demo", Digest = digest });

                    h.Driver.Connect(revised.HostText, 18000, "anna", "pw");
                    Assert.IsTrue(h.PumpUntil(() => h.LastFinished != null), string.Join(", ", h.Events));
                    TcpClientUqam.IDownloadConfiguration failed = h.LastFinished;
                    StringAssert.StartsWith("cannot store the configuration: ", failed.Status);
                    Assert.Greater(failed.Progress, 0f, "the disk filled during the transfer");
                    Assert.Less(failed.Progress, 1f);
                    Assert.AreEqual(digest, FileMd5(installed), "nothing installed is lost");
                    Assert.AreEqual(digest, qorLocalDatabase.LoadStoredFile("demo").Digest);
                    Assert.IsFalse(File.Exists(Path.Combine(data, "demo" + DriverUqam.TemporarySuffix)), "the partial file is gone");
                    Assert.IsTrue(h.Driver.IsDownloadRetryPending);
                    Assert.AreEqual(0, h.Count("available"));
                }
            }
            finally
            {
                TcpClientUqam.OpenDownloadFile = standard;
                if (mounted)
                    Unmount(data);
                Directory.Delete(data, true);
            }
        }

        [Test]
        public void RejectedPasswordIsTriedThreeTimesThenWaitsForTheResident()
        {
            var clock = new ManualSessionClock();
            using (var server = new HomeServerProcess("--user anna --password right"))
            using (var h = new DriverHarness(clock))
            using (new LogCapture())
            {
                var states = new List<string>();
                h.Driver.StateChanged += (d, state, argument) => states.Add(state + " " + argument);
                h.Driver.Connect(server.HostText, 18000, "anna", "wrong");
                Assert.IsTrue(h.PumpUntil(() => h.Count("state Rejected") == 1), string.Join(", ", h.Events));
                Assert.IsTrue(HomeServerProcess.WaitFor(() => server.CountLines("hello ") == 1, 20));
                // The first retries keep their timing: the first round, then one every LoginRetryWait.
                clock.AwaitWait(1);
                Assert.AreEqual(TcpClientUqam.FirstWait, clock.Waits[0]);
                for (int attempt = 2; attempt <= TcpClientUqam.MaxRejections; attempt++)
                {
                    Assert.AreEqual(TcpClientUqam.LoginRetryWait, clock.RunRound(), "after the rebuild of attempt " + attempt);
                    Assert.IsTrue(h.PumpUntil(() => h.Count("state Rejected") == attempt), string.Join(", ", h.Events));
                    int expected = attempt;
                    Assert.IsTrue(HomeServerProcess.WaitFor(() => server.CountLines("hello ") == expected, 20));
                }
                // Then 120 s and more of supervision bring no further hello.
                int elapsed = TcpClientUqam.FirstWait + (TcpClientUqam.MaxRejections - 1) * TcpClientUqam.LoginRetryWait;
                while (elapsed < 130000)
                    elapsed += clock.RunRound();
                h.PumpFor(0.3);
                Assert.AreEqual(TcpClientUqam.MaxRejections, server.CountLines("hello "));
                Assert.IsTrue(h.Driver.SessionClient.IsStoppedByRejections);
                Assert.AreEqual(TcpClientUqam.MaxRejections + 1, h.Count("state Rejected"), "one more, telling that it stopped");
                StringAssert.StartsWith(TcpClientUqam.RejectedText, states[states.Count - 1].Substring("Rejected ".Length));

                // The resident corrects the password and connects again.
                h.Driver.Connect(server.HostText, 18000, "anna", "right");
                Assert.IsTrue(h.PumpUntil(() => h.Count("available") == 1), string.Join(", ", h.Events));
                Assert.IsFalse(h.Driver.SessionClient.IsStoppedByRejections);
            }
        }

        [Test]
        public void UnreadableProfileStoreIsSetAsideAndANewOneOpens()
        {
            var cases = new[]
            {
                new { Name = "random bytes", Write = (Action<string>)(p => File.WriteAllBytes(p, ConfigurationFiles.RandomBytes(20000, 4))) },
                new { Name = "damaged pages", Write = (Action<string>)(p =>
                {
                    ConfigurationFiles.Write(p, 8, 6);
                    byte[] bytes = File.ReadAllBytes(p);
                    Array.Copy(ConfigurationFiles.RandomBytes(8192, 6), 0, bytes, 4096, 8192);
                    File.WriteAllBytes(p, bytes);
                }) },
            };
            foreach (var c in cases)
            {
                string folder = TempPath("profiles");
                Directory.CreateDirectory(folder);
                try
                {
                    using (new LogCapture())
                    {
                        string path = qorLocalDatabase.PathIn(folder);
                        c.Write(path);
                        string digest = FileMd5(path);
                        qorLocalDatabase.DatabasePath = path;
                        Assert.IsTrue(qorLocalDatabase.CreateTables(), c.Name);
                        Assert.AreEqual(qorLocalDatabase.UnreadableNotice, qorLocalDatabase.RecoveryNotice, c.Name);
                        string[] aside = Directory.GetFiles(folder, qorLocalDatabase.FileName + ".broken-*");
                        Assert.AreEqual(1, aside.Length, c.Name);
                        Assert.AreEqual(digest, FileMd5(aside[0]), c.Name + ": kept, never deleted");
                        Assert.AreEqual(0, qorLocalDatabase.LoadServerProfiles().Count, c.Name);
                        qorLocalDatabase.SaveServerProfile(new qorServerProfileRecord { Name = "home", Address = "h", User = "u", Selected = 1 });
                        Assert.AreEqual(1, qorLocalDatabase.LoadServerProfiles().Count, c.Name + ": the new store works");

                        // A sound store is opened as it is, with no notice.
                        Assert.IsTrue(qorLocalDatabase.CreateTables(), c.Name);
                        Assert.AreEqual(string.Empty, qorLocalDatabase.RecoveryNotice, c.Name);
                        Assert.AreEqual(1, Directory.GetFiles(folder, "*.broken-*").Length, c.Name);
                    }
                }
                finally
                {
                    qorLocalDatabase.DatabasePath = string.Empty;
                    Directory.Delete(folder, true);
                }
            }
        }

        [Test]
        public void ReplacingAProfileKeepsOneRowPerServerAndUser()
        {
            string folder = TempPath("replace");
            string keys = Path.Combine(folder, "keys");
            Directory.CreateDirectory(folder);
            qorPasswordProtector.KeyFolderSource = () => keys;
            try
            {
                qorLocalDatabase.DatabasePath = qorLocalDatabase.PathIn(folder);
                Assert.IsTrue(qorLocalDatabase.CreateTables());
                Func<string, string, string, string, qorServerProfileRecord> profile = (name, address, user, password) =>
                    new qorServerProfileRecord { Name = name, Address = address, User = user, Password = password, Selected = 1 };
                qorLocalDatabase.ReplaceServerProfile(profile("home", "10.0.0.2", "anna", "wrong"));
                qorLocalDatabase.ReplaceServerProfile(profile("other", "10.0.0.3", "anna", "pw"));
                qorLocalDatabase.ReplaceServerProfile(profile("home", "10.0.0.2", "ben", "pw"));
                qorLocalDatabase.ReplaceServerProfile(profile("home", "10.0.0.2", "anna", "right"));
                List<qorServerProfileRecord> rows = qorLocalDatabase.LoadServerProfiles();
                Assert.AreEqual(3, rows.Count);
                Assert.AreEqual("10.0.0.2 anna right 1", rows[0].Address + " " + rows[0].User + " " + rows[0].Password + " " + rows[0].Selected,
                    "the replaced row holds the corrected password and is the selected one");
                Assert.AreEqual(1, rows.FindAll(r => r.Address == "10.0.0.2" && r.User == "anna").Count);
            }
            finally
            {
                qorPasswordProtector.KeyFolderSource = null;
                qorLocalDatabase.DatabasePath = string.Empty;
                Directory.Delete(folder, true);
            }
        }
    }
}

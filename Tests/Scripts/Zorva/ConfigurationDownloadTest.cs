using System;
using System.IO;
using System.Security.Cryptography;
using System.Text;
using NUnit.Framework;
using qor.Zorva;

namespace VaravTests.Zorva
{
    /// <summary>
    /// The session's handling of a configuration download: the request on the wire, and the end of a
    /// transfer for each end status, fed frame by frame as the downstream connection would.
    /// </summary>
    [TestFixture]
    public class ConfigurationDownloadTest
    {
        const int FileId = (int)EUqamMessage.ConfigurationFile;
        const int DigestId = (int)EUqamMessage.ConfigurationDigest;

        HomeServerProcess server;
        TcpClientUqam session;
        SessionRecorder recorder;
        string folder;

        [SetUp]
        public void Connect()
        {
            folder = Path.Combine(Path.GetTempPath(), "varav-download-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(folder);
            // Muted: its own answers to the requests would race with the frames the tests feed.
            server = new HomeServerProcess("--mute");
            session = new TcpClientUqam(true, true, new ManualSessionClock());
            recorder = new SessionRecorder(session);
            session.Connect(server.HostText, 18000, "anna", "pw");
            Assert.IsTrue(recorder.WaitFor("state Connected", 1));
        }

        [TearDown]
        public void Disconnect()
        {
            session.Disconnect();
            server.Dispose();
            Directory.Delete(folder, true);
        }

        static WireFrame Frame(int kind, int id)
        {
            var f = new WireFrame();
            f.SetKind(kind);
            f.SetId(id);
            return f;
        }

        // total < 0: no size frame.
        void Feed(string digest, long total, byte[][] pieces, byte endStatus)
        {
            WireFrame d = Frame((int)EFrameKind.Answer, DigestId);
            d.SetString(digest);
            session.HandleDownloadFrame(d);
            if (total >= 0)
            {
                WireFrame size = Frame((int)EFrameKind.Answer, FileId);
                size.SetUInt64((ulong)total);
                session.HandleDownloadFrame(size);
            }
            foreach (byte[] piece in pieces)
            {
                WireFrame p = Frame((int)EFrameKind.Answer, FileId);
                p.SetBytes(piece);
                session.HandleDownloadFrame(p);
            }
            WireFrame end = Frame((int)EFrameKind.Answer, FileId);
            end.SetByte(endStatus);
            session.HandleDownloadFrame(end);
        }

        [Test]
        public void RequestAsksForTheDigestThenTheFile()
        {
            string path = Path.Combine(folder, "demo.tmp");
            File.WriteAllText(path, "stale");
            session.RequestConfiguration(path, "NO-DIGEST");
            Assert.IsFalse(File.Exists(path), "a stale temporary file is removed first");
            Assert.IsTrue(HomeServerProcess.WaitFor(() => server.CountFrames('u', true, FileId) == 1, 20));
            var frames = server.Frames;
            SimulatorFrame digest = frames.FindLast(f => f.Incoming && f.Id == DigestId);
            SimulatorFrame file = frames.FindLast(f => f.Incoming && f.Id == FileId);
            Assert.AreEqual(0, digest.Kind);
            Assert.AreEqual((int)EFrameType.Byte, digest.Type);
            Assert.AreEqual(0, file.Kind);
            Assert.AreEqual((int)EFrameType.String, file.Type);
            Assert.AreEqual(9 + "NO-DIGEST".Length + 1, file.Length);
            Assert.IsFalse(session.ConfigurationDownload.IsComplete);
            Assert.AreEqual("no-digest", session.ConfigurationDownload.Digest);

            // A second request while busy sends nothing.
            session.RequestConfiguration(path, "NO-DIGEST");
            System.Threading.Thread.Sleep(100);
            Assert.AreEqual(1, server.CountFrames('u', true, FileId));
        }

        [Test]
        public void FramesOfOtherIdsStillReachTheListenersDuringADownload()
        {
            session.RequestConfiguration(Path.Combine(folder, "demo.tmp"), "NO-DIGEST");
            int changes = 0;
            session.DownloadChanged += (s, d) => changes++;
            server.Command("push 2 4711 7 5");
            server.Command("push 2 " + DigestId + " 12 0123456789abcdef0123456789ABCDEF");
            Assert.IsTrue(HomeServerProcess.WaitFor(() => changes == 1, 20));
            Assert.IsTrue(recorder.WaitFor("frame 4711", 1));
            Assert.AreEqual(0, recorder.Count("frame " + DigestId), "the download consumes its own frames");
            Assert.AreEqual("0123456789abcdef0123456789abcdef", session.ConfigurationDownload.ExpectedDigest);
        }

        [Test]
        public void EndStatusDecidesTheOutcome()
        {
            byte[] content = Encoding.ASCII.GetBytes("configuration file content, in three pieces");
            var pieces = new[] { new byte[10], new byte[20], new byte[content.Length - 30] };
            Buffer.BlockCopy(content, 0, pieces[0], 0, 10);
            Buffer.BlockCopy(content, 10, pieces[1], 0, 20);
            Buffer.BlockCopy(content, 30, pieces[2], 0, content.Length - 30);
            // A piece whose length field is 0 is a 9-byte frame: its payload view holds the 4 bytes of
            // that field, which are no data.
            var withEmpty = new[] { pieces[0], new byte[0], pieces[1], pieces[2] };
            var shortOfOne = new[] { pieces[0], pieces[1] };
            int shortLength = 30;
            string good = ConfigurationFiles.Md5Hex(content);
            string wrong = ConfigurationFiles.Md5Hex(new byte[1]);
            var cases = new[]
            {
                new { Name = "verified", Digest = good.ToUpperInvariant(), Total = (long)content.Length, Pieces = pieces, Status = (byte)0, State = EDownloadState.NoError, Received = content.Length, Installable = true, Text = "transfer ended" },
                new { Name = "verified with an empty piece", Digest = good, Total = (long)content.Length, Pieces = withEmpty, Status = (byte)0, State = EDownloadState.NoError, Received = content.Length, Installable = true, Text = "transfer ended" },
                new { Name = "digest mismatch", Digest = wrong, Total = (long)content.Length, Pieces = pieces, Status = (byte)0, State = EDownloadState.Failed, Received = content.Length, Installable = false, Text = "digest mismatch" },
                // No digest check: the file is judged by its announced size alone.
                new { Name = "status 1 whole", Digest = wrong, Total = (long)content.Length, Pieces = pieces, Status = (byte)1, State = EDownloadState.NoError, Received = content.Length, Installable = true, Text = "transfer ended without a digest, all announced bytes received" },
                new { Name = "status 1 short", Digest = good, Total = (long)content.Length, Pieces = shortOfOne, Status = (byte)1, State = EDownloadState.Failed, Received = shortLength, Installable = false, Text = "transfer ended before all announced bytes arrived" },
                new { Name = "status 1 without size", Digest = good, Total = -1L, Pieces = new byte[0][], Status = (byte)1, State = EDownloadState.NoError, Received = 0, Installable = false, Text = "server keeps the current file, nothing was sent" },
                new { Name = "status 2", Digest = good, Total = (long)content.Length, Pieces = pieces, Status = (byte)2, State = EDownloadState.Failed, Received = content.Length, Installable = false, Text = "server could not read the file" },
                new { Name = "status 3", Digest = good, Total = (long)content.Length, Pieces = pieces, Status = (byte)3, State = EDownloadState.Failed, Received = content.Length, Installable = false, Text = "server has no configuration" },
                new { Name = "status 4", Digest = good, Total = (long)content.Length, Pieces = pieces, Status = (byte)4, State = EDownloadState.Failed, Received = content.Length, Installable = false, Text = "server aborted the transfer" },
                new { Name = "status 5", Digest = good, Total = (long)content.Length, Pieces = pieces, Status = (byte)5, State = EDownloadState.Failed, Received = content.Length, Installable = false, Text = "unknown end status" },
            };
            foreach (var c in cases)
            {
                string path = Path.Combine(folder, "demo.tmp");
                session.RequestConfiguration(path, "no-digest");
                Feed(c.Digest, c.Total, c.Pieces, c.Status);
                TcpClientUqam.IDownloadConfiguration d = session.ConfigurationDownload;
                Assert.IsTrue(d.IsComplete, c.Name);
                Assert.AreEqual((int)c.State, d.State, c.Name + ": " + d.Status);
                Assert.AreEqual(c.Text, d.Status, c.Name);
                Assert.AreEqual(Math.Max(0, c.Total), d.Total, c.Name);
                Assert.AreEqual(c.Received, d.Received, c.Name);
                if (c.Installable)
                {
                    Assert.AreEqual(1f, d.Progress, 1e-6, c.Name);
                    Assert.AreEqual(content, File.ReadAllBytes(path), c.Name);
                    Assert.AreEqual(good, d.Digest, c.Name + ": the digest of the file received");
                }
                else
                {
                    Assert.IsFalse(File.Exists(path), c.Name + ": nothing reads the file of a failed download");
                    Assert.AreEqual("no-digest", d.Digest, c.Name + ": the application's digest stays");
                }
                if (c.Status == 0 && c.State == EDownloadState.NoError)
                    Assert.AreEqual(good, d.ExpectedDigest, c.Name);
                // The driver reads copies: a copy does not follow later changes.
                TcpClientUqam.IDownloadConfiguration copy = d.Clone();
                session.RequestConfiguration(path, "no-digest");
                Assert.IsTrue(copy.IsComplete, c.Name);
                Assert.AreEqual((int)c.State, copy.State, c.Name);
                Feed(good, content.Length, pieces, 0);
            }
        }

        [Test]
        public void UnwritablePieceIsAFileError()
        {
            string path = Path.Combine(folder, "demo.tmp");
            session.RequestConfiguration(path, "no-digest");
            WireFrame size = Frame((int)EFrameKind.Answer, FileId);
            size.SetUInt64(3);
            session.HandleDownloadFrame(size);
            // Something that cannot be appended to takes the file's place.
            File.Delete(path);
            Directory.CreateDirectory(path);
            WireFrame piece = Frame((int)EFrameKind.Answer, FileId);
            piece.SetBytes(new byte[] { 1, 2, 3 });
            session.HandleDownloadFrame(piece);
            Assert.IsTrue(session.ConfigurationDownload.IsComplete);
            Assert.AreEqual((int)EDownloadState.FileError, session.ConfigurationDownload.State);
            Assert.IsTrue(Directory.Exists(path), "what stands there is not the download's to delete");
        }

        [Test]
        public void AnnouncedSizeAndTheLimitBoundWhatIsWritten()
        {
            string path = Path.Combine(folder, "demo.tmp");
            var cases = new[]
            {
                new { Name = "a piece past the size", Limit = TcpClientUqam.DefaultMaxDownloadBytes, Total = 16L, Pieces = new[] { 10, 7 }, Ends = true, Received = 10, Text = "the server sent more bytes than it announced" },
                new { Name = "a piece before any size", Limit = TcpClientUqam.DefaultMaxDownloadBytes, Total = -1L, Pieces = new[] { 1 }, Ends = true, Received = 0, Text = "the server sent more bytes than it announced" },
                new { Name = "a size above the limit", Limit = 1000L, Total = 1001L, Pieces = new int[0], Ends = true, Received = 0, Text = "the announced size is above the download limit: 1001" },
                new { Name = "a size at the limit", Limit = 1000L, Total = 1000L, Pieces = new[] { 1000 }, Ends = false, Received = 1000, Text = "configuration file" },
                new { Name = "the largest size a frame holds", Limit = TcpClientUqam.DefaultMaxDownloadBytes, Total = 0xFFFFFFFFL, Pieces = new int[0], Ends = true, Received = 0, Text = "the announced size is above the download limit: 4294967295" },
            };
            using (new LogCapture())
            {
                foreach (var c in cases)
                {
                    session.MaxDownloadBytes = c.Limit;
                    session.RequestConfiguration(path, "no-digest");
                    if (c.Total >= 0)
                    {
                        WireFrame size = Frame((int)EFrameKind.Answer, FileId);
                        size.SetUInt64((ulong)c.Total);
                        session.HandleDownloadFrame(size);
                    }
                    foreach (int n in c.Pieces)
                    {
                        WireFrame piece = Frame((int)EFrameKind.Answer, FileId);
                        piece.SetBytes(new byte[n]);
                        session.HandleDownloadFrame(piece);
                    }
                    TcpClientUqam.IDownloadConfiguration d = session.ConfigurationDownload;
                    Assert.AreEqual(c.Ends, d.IsComplete, c.Name);
                    Assert.AreEqual(c.Text, d.Status, c.Name);
                    Assert.AreEqual(c.Received, d.Received, c.Name);
                    if (c.Ends)
                    {
                        Assert.AreEqual((int)EDownloadState.Failed, d.State, c.Name);
                        Assert.IsFalse(File.Exists(path), c.Name);
                    }
                    else
                    {
                        Assert.AreEqual(c.Received, new FileInfo(path).Length, c.Name);
                        WireFrame end = Frame((int)EFrameKind.Answer, FileId);
                        end.SetByte(2);
                        session.HandleDownloadFrame(end);
                    }
                }
            }
        }

        [Test]
        public void FramesAfterTheDownloadEndedAreNotItsOwn()
        {
            string path = Path.Combine(folder, "demo.tmp");
            var cases = new[]
            {
                // Ended by its first error: 256 more pieces, then an empty one.
                new { Name = "failed", Size = 4L, First = 8, End = false, Received = 0, State = EDownloadState.Failed, Text = "the server sent more bytes than it announced", File = false },
                // Ended by its end frame: what follows neither grows nor recreates the file.
                new { Name = "finished", Size = 4L, First = 4, End = true, Received = 4, State = EDownloadState.NoError, Text = "transfer ended without a digest, all announced bytes received", File = true },
            };
            foreach (var c in cases)
            {
                session.RequestConfiguration(path, "no-digest");
                WireFrame size = Frame((int)EFrameKind.Answer, FileId);
                size.SetUInt64((ulong)c.Size);
                session.HandleDownloadFrame(size);
                using (var log = new LogCapture())
                {
                    WireFrame first = Frame((int)EFrameKind.Answer, FileId);
                    first.SetBytes(new byte[c.First]);
                    session.HandleDownloadFrame(first);
                    if (c.End)
                    {
                        WireFrame end = Frame((int)EFrameKind.Answer, FileId);
                        end.SetByte(1);
                        session.HandleDownloadFrame(end);
                    }
                    var ended = (ConfigurationDownload)session.ConfigurationDownload;
                    Assert.IsTrue(ended.IsComplete, c.Name);
                    int linesAtTheEnd = log.Lines.Count;
                    for (int i = 0; i <= 256; i++)
                    {
                        WireFrame more = Frame((int)EFrameKind.Answer, FileId);
                        more.SetBytes(new byte[i < 256 ? 8 : 0]);
                        session.HandleDownloadFrame(more);
                        WireFrame digest = Frame((int)EFrameKind.Answer, DigestId);
                        digest.SetString("0123456789abcdef0123456789abcdef");
                        session.HandleDownloadFrame(digest);
                    }
                    Assert.AreEqual(linesAtTheEnd, log.Lines.Count, c.Name + ": nothing more is logged");
                    Assert.IsTrue(ended.IsComplete, c.Name);
                    Assert.AreEqual((int)c.State, ended.State, c.Name);
                    Assert.AreEqual(c.Text, ended.Status, c.Name);
                    Assert.AreEqual(c.Received, ended.Received, c.Name);
                    Assert.AreNotEqual("0123456789abcdef0123456789abcdef", ended.ExpectedDigest, c.Name);
                    Assert.AreEqual(c.File, File.Exists(path), c.Name + ": no file is made again");
                    if (c.File)
                        Assert.AreEqual(c.Size, new FileInfo(path).Length, c.Name);
                }
            }
        }

        [Test]
        public void DownloadCutByTheSessionsEndLeavesNoFile()
        {
            string path = Path.Combine(folder, "demo.tmp");
            session.RequestConfiguration(path, "no-digest");
            WireFrame size = Frame((int)EFrameKind.Answer, FileId);
            size.SetUInt64(100);
            session.HandleDownloadFrame(size);
            WireFrame piece = Frame((int)EFrameKind.Answer, FileId);
            piece.SetBytes(new byte[40]);
            session.HandleDownloadFrame(piece);
            Assert.AreEqual(40, new FileInfo(path).Length);
            session.Disconnect();
            Assert.IsFalse(File.Exists(path));
        }
    }
}

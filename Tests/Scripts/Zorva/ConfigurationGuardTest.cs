using System;
using System.Diagnostics;
using System.IO;
using System.Text;
using Mono.Data.Sqlite;
using NUnit.Framework;
using qor.Zorva;

namespace VaravTests.Zorva
{
    /// <summary>
    /// Configuration files crafted to run queries of their own when read, or to hold more than the
    /// client takes: the check refuses each with its reason, at once, and the reader reads nothing
    /// from them; a guarded connection stops what slips past the file's inspection by its length
    /// and its time.
    /// </summary>
    [TestFixture]
    public class ConfigurationGuardTest
    {
        const string Plan = ServerLinkConstants.ConfigurationPlanTable;
        const string Json = ServerLinkConstants.ConfigurationPlanColumn;
        const string Image = ServerLinkConstants.ConfigurationImageTable;

        // Statements that never end, or make a value of 500 million characters, if anything runs them.
        public const string EndlessQuery =
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT '" + ConfigurationFiles.PlanText + "' FROM c";
        public const string HugeValue = "printf('%.*c', 500000000, 'x')";

        string folder;

        [SetUp]
        public void MakeFolder()
        {
            folder = Path.Combine(Path.GetTempPath(), "varav-guard-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(folder);
        }

        [TearDown]
        public void RemoveFolder()
        {
            qorConfigurationDatabase.StatementSteps = qorConfigurationDatabase.DefaultStatementSteps;
            SqliteConnection.ClearAllPools();
            Directory.Delete(folder, true);
        }

        /// <summary>A database made of these statements, run on an ordinary connection.</summary>
        public static void Build(string path, params string[] statements)
        {
            using (var connection = new SqliteConnection("Data Source=" + path + ";Version=3"))
            {
                connection.Open();
                foreach (string text in statements)
                {
                    using (SqliteCommand command = connection.CreateCommand())
                    {
                        command.CommandText = text;
                        command.ExecuteNonQuery();
                    }
                }
            }
        }

        static string PlanTable()
        {
            return "CREATE TABLE " + Plan + " (" + Json + " TEXT)";
        }

        static string PlanRow()
        {
            return "INSERT INTO " + Plan + " (" + Json + ") VALUES ('" + ConfigurationFiles.PlanText + "')";
        }

        [Test]
        public void CraftedFilesAreRefusedAtOnceWithTheirReason()
        {
            var cases = new[]
            {
                new { Name = "a plan view over an endless query", Reason = "holds a view: " + Plan,
                    Make = new[] { "CREATE VIEW " + Plan + " (" + Json + ") AS " + EndlessQuery } },
                new { Name = "a plan view of a huge value", Reason = "holds a view: " + Plan,
                    Make = new[] { "CREATE VIEW " + Plan + " (" + Json + ") AS SELECT " + HugeValue } },
                new { Name = "a trigger", Reason = "holds a trigger: grow",
                    Make = new[] { PlanTable(), PlanRow(), "CREATE TRIGGER grow AFTER INSERT ON " + Plan +
                        " BEGIN INSERT INTO " + Plan + " SELECT " + Json + " FROM " + Plan + "; END" } },
                new { Name = "a computed plan column", Reason = "computes a column: " + Plan + "." + Json,
                    Make = new[] { "CREATE TABLE " + Plan + " (n INTEGER, " + Json + " TEXT GENERATED ALWAYS AS (" + HugeValue + ") VIRTUAL)" } },
                new { Name = "a table of no configuration", Reason = "holds a table of no configuration: extra",
                    Make = new[] { PlanTable(), PlanRow(), "CREATE TABLE extra (x)" } },
                new { Name = "an index of another table", Reason = "holds a table of no configuration: extra",
                    Make = new[] { PlanTable(), PlanRow(), "CREATE TABLE extra (x)", "CREATE INDEX extra_x ON extra (x)" } },
                new { Name = "a name with control characters", Reason = "holds a view: v??w",
                    Make = new[] { PlanTable(), PlanRow(), "CREATE VIEW \"v\r\nw\" AS SELECT 1" } },
            };
            foreach (var c in cases)
            {
                string path = Path.Combine(folder, c.Name.Replace(' ', '-') + ".config.db");
                Build(path, c.Make);
                string reason;
                var watch = Stopwatch.StartNew();
                bool sound;
                string text;
                byte[] rows;
                using (var log = new LogCapture())
                {
                    sound = qorConfigurationCheck.Check(path, out reason);
                    text = qorConfigurationReader.ReadText(path);
                    rows = qorConfigurationReader.ReadRows(path, "plan.png", true);
                    StringAssert.Contains(c.Reason, string.Join("\n", log.Lines), c.Name + ": the reader logs the refusal");
                }
                Assert.IsFalse(sound, c.Name);
                Assert.AreEqual(c.Reason, reason, c.Name);
                Assert.AreEqual(string.Empty, text, c.Name);
                Assert.IsNull(rows, c.Name);
                Assert.Less(watch.Elapsed.TotalSeconds, 2.0, c.Name + ": refused at once");
            }
        }

        [Test]
        public void SoundFilesOfEveryShapeTheServerMakesAreTaken()
        {
            var cases = new[]
            {
                new { Name = "plan only", Make = new[] { PlanTable(), PlanRow() } },
                new { Name = "all three tables with an index and keys", Make = new[]
                {
                    "CREATE TABLE " + Plan + " (id INTEGER PRIMARY KEY AUTOINCREMENT, " + Json + " TEXT)", PlanRow(),
                    "CREATE TABLE " + Image + " (name TEXT UNIQUE, data BLOB)",
                    "CREATE TABLE " + ServerLinkConstants.ConfigurationResourceTable + " (name TEXT, data BLOB)",
                    "CREATE INDEX image_name ON " + Image + " (name)",
                    "INSERT INTO " + Image + " VALUES ('plan.png', x'0102')",
                    "ANALYZE",
                } },
            };
            foreach (var c in cases)
            {
                string path = Path.Combine(folder, c.Name.Replace(' ', '-') + ".config.db");
                Build(path, c.Make);
                string reason;
                Assert.IsTrue(qorConfigurationCheck.Check(path, out reason), c.Name + ": " + reason);
                Assert.AreEqual(ConfigurationFiles.PlanText, qorConfigurationReader.ReadText(path), c.Name);
            }
        }

        [Test]
        public void PlanTextIsBoundedInBytes()
        {
            int bound = qorConfigurationDatabase.MaxPlanTextBytes;
            var cases = new[]
            {
                new { Bytes = bound, Sound = true },
                new { Bytes = bound + 1, Sound = false },
            };
            foreach (var c in cases)
            {
                string path = Path.Combine(folder, "plan-" + c.Bytes + ".config.db");
                // Two-byte characters: the bound is on bytes, not characters.
                Build(path, PlanTable(), "INSERT INTO " + Plan + " VALUES (replace(printf('%.*c', " + c.Bytes / 2 +
                    ", 'x'), 'x', char(233)) || substr('y', 1, " + c.Bytes % 2 + "))");
                string reason;
                bool sound = qorConfigurationCheck.Check(path, out reason);
                string text;
                using (new LogCapture())
                    text = qorConfigurationReader.ReadText(path);
                Assert.AreEqual(c.Sound, sound, c.Bytes + ": " + reason);
                if (c.Sound)
                {
                    Assert.AreEqual(c.Bytes / 2, text.Length, c.Bytes + " bytes are read whole");
                }
                else
                {
                    Assert.AreEqual("the plan description is longer than " + bound + " bytes", reason);
                    Assert.AreEqual(string.Empty, text, c.Bytes + " bytes are not read");
                }
                File.Delete(path);
            }
        }

        [Test]
        public void PlanTextIsBoundedInNodesAndNesting()
        {
            // Each text is made by the database itself.
            var cases = new[]
            {
                new { Name = "at the node bound", Text = EmptyLists(qor.JSONNode.MaxNodes - 2), Reason = (string)null },
                new { Name = "one node more", Text = EmptyLists(qor.JSONNode.MaxNodes - 1),
                      Reason = "the plan description cannot be read: JSON: the text holds more than 200000 values" },
                new { Name = "5.59 million empty lists", Text = EmptyLists(5590000),
                      Reason = "the plan description cannot be read: JSON: the text holds more than 200000 values" },
                new { Name = "nested too deep", Text = "printf('%.*c', 257, '[') || printf('%.*c', 257, ']')",
                      Reason = "the plan description cannot be read: JSON: containers are nested too deep" },
                new { Name = "cut off", Text = "'{\"plans\":['",
                      Reason = "the plan description cannot be read: JSON: the text ends inside an open container" },
            };
            foreach (var c in cases)
            {
                string path = Path.Combine(folder, "nodes.config.db");
                Build(path, PlanTable(), "INSERT INTO " + Plan + " VALUES (" + c.Text + ")");
                var watch = Stopwatch.StartNew();
                string reason;
                bool sound = qorConfigurationCheck.Check(path, out reason);
                Assert.AreEqual(c.Reason == null, sound, c.Name + ": " + reason);
                if (c.Reason != null)
                    Assert.AreEqual(c.Reason, reason, c.Name);
                Assert.Less(watch.Elapsed.TotalSeconds, 10.0, c.Name + ": never hangs");
                SqliteConnection.ClearAllPools();
                File.Delete(path);
            }
        }

        // SQL for the text {"x":[[],[],...]} with n empty lists.
        static string EmptyLists(int n)
        {
            return "'{\"x\":[' || substr(replace(printf('%.*c', " + n + ", 'x'), 'x', ',[]'), 2) || ']}'";
        }

        [Test]
        public void GuardedConnectionStopsLongValuesAndLongQueriesAndStaysUsable()
        {
            string path = Path.Combine(folder, "sound.config.db");
            Build(path, PlanTable(), PlanRow());
            qorConfigurationDatabase.StatementSteps = 1 << 20;
            using (qorConfigurationDatabase.Guarded db = qorConfigurationDatabase.Open(path, qorConfigurationDatabase.MaxValueBytes))
            {
                // A value past the bound fails or comes out empty, either way without the memory for it.
                long before = PeakResidentKilobytes();
                object huge = null;
                try
                {
                    using (SqliteCommand command = db.Command("SELECT randomblob(500000000)"))
                        huge = command.ExecuteScalar();
                }
                catch (SqliteException e)
                {
                    Assert.AreEqual(qorConfigurationDatabase.TooLongText, db.GuardReason(e), e.Message);
                }
                Assert.IsTrue(huge == null || huge is DBNull, "no value of 500 million bytes");
                Assert.Less(PeakResidentKilobytes() - before, 100 * 1024, "peak resident growth in KiB");

                var watch = Stopwatch.StartNew();
                SqliteException stopped = null;
                try
                {
                    using (SqliteCommand command = db.Command("SELECT count(*) FROM (" + EndlessQuery + ")"))
                        command.ExecuteScalar();
                }
                catch (SqliteException e)
                {
                    stopped = e;
                }
                Assert.IsNotNull(stopped, "the endless query is stopped");
                Assert.AreEqual(qorConfigurationDatabase.TooSlowText, db.GuardReason(stopped), stopped.Message);
                // Stopped by the work it did, not by the clock: as far on any machine.
                Assert.Less(watch.Elapsed.TotalSeconds, 10.0);
                // The bound is per statement: the next one runs.
                using (SqliteCommand next = db.Command("SELECT count(*) FROM " + Plan))
                    Assert.AreEqual(1L, Convert.ToInt64(next.ExecuteScalar()));
            }
        }

        [Test]
        public void ConsoleClientRefusesCraftedFilesWithinSecondsAndSmall()
        {
            const string TimeProgram = "/usr/bin/time";
            var cases = new[]
            {
                new { Name = "endless-view", Make = new[] { "CREATE VIEW " + Plan + " (" + Json + ") AS " + EndlessQuery }, Reason = "holds a view: " + Plan },
                new { Name = "huge-view", Make = new[] { "CREATE VIEW " + Plan + " (" + Json + ") AS SELECT " + HugeValue }, Reason = "holds a view: " + Plan },
                new { Name = "trigger", Make = new[] { PlanTable(), PlanRow(), "CREATE TRIGGER grow AFTER INSERT ON " + Plan +
                    " BEGIN INSERT INTO " + Plan + " SELECT " + Json + " FROM " + Plan + "; END" }, Reason = "holds a trigger: grow" },
            };
            bool timed = File.Exists(TimeProgram);
            foreach (var c in cases)
            {
                string crafted = Path.Combine(folder, c.Name + ".db");
                Build(crafted, c.Make);
                string root = Path.Combine(folder, c.Name);
                using (var server = new HomeServerProcess("--config-file " + crafted))
                {
                    var errors = new StringBuilder();
                    var watch = Stopwatch.StartNew();
                    using (Process p = ConsoleClientProcess.Start(server, root, errors, null, timed ? TimeProgram + " -v" : null))
                    {
                        long peak = 0;
                        // Without the time program, the peak as last seen while the client runs.
                        while (!p.WaitForExit(20))
                        {
                            if (watch.Elapsed.TotalSeconds > 20)
                            {
                                p.Kill();
                                Assert.Fail(c.Name + ": the console client did not exit");
                            }
                            if (!timed)
                            {
                                try
                                {
                                    peak = Math.Max(peak, PeakResidentKilobytes(p.Id));
                                }
                                catch (IOException)
                                {
                                }
                            }
                        }
                        p.WaitForExit();
                        double seconds = watch.Elapsed.TotalSeconds;
                        string text;
                        lock (errors)
                            text = errors.ToString();
                        if (timed)
                            peak = MaximumResidentFromTime(text);
                        Assert.AreEqual(1, p.ExitCode, c.Name + ": " + text);
                        StringAssert.Contains("no configuration installed: Failed, configuration refused: " + c.Reason, text, c.Name);
                        Assert.Less(seconds, 10.0, c.Name);
                        Assert.Greater(peak, 0, c.Name + ": the peak was measured");
                        Assert.Less(peak, 300 * 1024, c.Name + ": peak resident KiB");
                        Console.WriteLine("{0}: exit {1} after {2:0.00} s, peak resident {3} KiB", c.Name, p.ExitCode, seconds, peak);
                    }
                }
                Assert.IsFalse(File.Exists(Path.Combine(root, "data", "demo" + ServerLinkConstants.ConfigurationFileSuffix)), c.Name);
            }
        }

        static long MaximumResidentFromTime(string report)
        {
            const string Label = "Maximum resident set size (kbytes):";
            foreach (string line in report.Split('\n'))
            {
                int at = line.IndexOf(Label, StringComparison.Ordinal);
                if (at >= 0)
                    return long.Parse(line.Substring(at + Label.Length).Trim());
            }
            return 0;
        }

        /// <summary>This process's peak resident memory (VmHWM), in KiB.</summary>
        // A 4 x 2 red PNG.
        static readonly byte[] RedPng = {
            0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x04,
            0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xF0, 0xCA, 0xEA, 0x34, 0x00, 0x00, 0x00, 0x10, 0x49, 0x44, 0x41,
            0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x47, 0x0C, 0xC8, 0x1C, 0x00, 0x6F, 0xAA, 0x07, 0xF9, 0x80, 0xDC, 0x00,
            0x28, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82
        };

        // A plan of one level of one area styled with the stored picture "s.png", of the size given.
        static string ShownPlan(string size = "{\"width\":100,\"height\":100}", string area = "")
        {
            return "{\"resources\":{\"resource list\":[{\"key\":\"s\",\"value\":\"s.png\"}]},\"plans\":[{\"name\":\"p\",\"plan size\":" + size +
                   ",\"levels\":[{\"name\":\"l\",\"style\":{\"image\":\"s\"},\"areas\":[{\"name\":\"a\",\"style\":{\"image\":\"s\"}" + area +
                   ",\"elements\":[]}]}]}]}";
        }

        // The file as a whole is weighed before its values are read: its tables' rows counted, each
        // picture's length taken from the database's record, a picture of no name the plan shows
        // passed over unread; what the build cannot show is refused naming the field; a file in
        // write-ahead log mode is refused in the client's words, with nothing made beside it.
        [Test]
        public void TheFileIsWeighedAsAWholeAndWhatThePlanCannotShowIsRefused()
        {
            string imageTable = "CREATE TABLE " + Image + " (name TEXT, data BLOB)";
            string red = "x'" + BitConverter.ToString(RedPng).Replace("-", "") + "'";
            string stored = "INSERT INTO " + Image + " VALUES ('s.png', " + red + ")";
            Func<string, string> plan = text => "INSERT INTO " + Plan + " VALUES ('" + text + "')";
            const string Place = "plan 1 \"p\": ";
            var cases = new[]
            {
                new { Name = "a plan shown", Reason = (string)null, Make = new[] { PlanTable(), imageTable, plan(ShownPlan()), stored } },
                new { Name = "a plan size of 0", Reason = Place + "\"plan size\" is 0 by 100, no size a plan is drawn at",
                      Make = new[] { PlanTable(), imageTable, plan(ShownPlan("{\"width\":0,\"height\":100}")), stored } },
                new { Name = "a plan size of -0", Reason = Place + "\"plan size\" is 100 by -0, no size a plan is drawn at",
                      Make = new[] { PlanTable(), imageTable, plan(ShownPlan("{\"width\":100,\"height\":-0}")), stored } },
                new { Name = "a plan size of NaN", Reason = Place + "\"plan size\" is NaN by 100, no size a plan is drawn at",
                      Make = new[] { PlanTable(), imageTable, plan(ShownPlan("{\"width\":NaN,\"height\":100}")), stored } },
                new { Name = "a plan size of 1e308", Reason = Place + "\"plan size\" is 1e308 by 1e308, no size a plan is drawn at",
                      Make = new[] { PlanTable(), imageTable, plan(ShownPlan("{\"width\":1e308,\"height\":1e308}")), stored } },
                new { Name = "no plan size", Reason = Place + "\"plan size\" is none by none, no size a plan is drawn at",
                      Make = new[] { PlanTable(), imageTable, plan(ShownPlan("[]")), stored } },
                new { Name = "an area picture no image holds",
                      Reason = Place.TrimEnd(' ', ':') + ", level 1 \"l\", area 1 \"a\": its area image \"a:room\" is stored as \"room\", which no picture of the file holds",
                      Make = new[] { PlanTable(), imageTable, plan(ShownPlan(area: ",\"area image\":\"a:room\"")), stored } },
                new { Name = "a style picture no image holds",
                      Reason = Place.TrimEnd(' ', ':') + ", level 1 \"l\": its style \"s\" is stored as \"s.png\", which no picture of the file holds",
                      Make = new[] { PlanTable(), imageTable, plan(ShownPlan()) } },
                // 70 MB that nothing shows: not read at all.
                new { Name = "a picture past the bound no plan names", Reason = (string)null,
                      Make = new[] { PlanTable(), imageTable, plan(ShownPlan()), stored, "INSERT INTO " + Image + " VALUES ('other.png', zeroblob(70000000))" } },
                new { Name = "a picture past the bound the plan shows", Reason = "the picture \"s.png\" is longer than 67108864 bytes",
                      Make = new[] { PlanTable(), imageTable, plan(ShownPlan()), "INSERT INTO " + Image + " VALUES ('s.png', zeroblob(70000000))" } },
                new { Name = "a picture table of one row too many", Reason = "the image table holds 20001 rows, more than 20000",
                      Make = new[] { PlanTable(), imageTable, plan(ShownPlan()), stored,
                                     "INSERT INTO " + Image + " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) SELECT 't' || i, x'00' FROM n" } },
                new { Name = "a picture table at the bound", Reason = (string)null,
                      Make = new[] { PlanTable(), imageTable, plan(ShownPlan()), stored,
                                     "INSERT INTO " + Image + " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 19999) SELECT 't' || i, x'00' FROM n" } },
                new { Name = "write-ahead log mode", Reason = qorConfigurationCheck.WriteAheadText,
                      Make = new[] { "PRAGMA journal_mode = WAL", PlanTable(), imageTable, plan(ShownPlan()), stored } },
            };
            foreach (var c in cases)
            {
                string path = Path.Combine(folder, c.Name.Replace(' ', '-') + ".config.db");
                Build(path, c.Make);
                SqliteConnection.ClearAllPools();
                foreach (string beside in new[] { "-wal", "-shm", "-journal" })
                    if (File.Exists(path + beside))
                        File.Delete(path + beside);
                long before = PeakResidentKilobytes();
                string reason;
                bool sound = qorConfigurationCheck.Check(path, out reason);
                Assert.AreEqual(c.Reason == null, sound, c.Name + ": " + reason);
                if (c.Reason != null)
                    Assert.AreEqual(c.Reason, reason, c.Name);
                // A value past the bound is never read into memory.
                Assert.Less(PeakResidentKilobytes() - before, 40 * 1024, c.Name + ": peak resident growth in KiB");
                SqliteConnection.ClearAllPools();
                Assert.IsFalse(File.Exists(path + "-wal") || File.Exists(path + "-shm"), c.Name + ": nothing is left beside the file");
                File.Delete(path);
            }
        }

        public static long PeakResidentKilobytes(int pid = 0)
        {
            string status = "/proc/" + (pid == 0 ? "self" : pid.ToString()) + "/status";
            foreach (string line in File.ReadAllLines(status))
            {
                if (line.StartsWith("VmHWM:", StringComparison.Ordinal))
                    return long.Parse(line.Substring(6).Trim().Split(' ')[0]);
            }
            return 0;
        }
    }
}

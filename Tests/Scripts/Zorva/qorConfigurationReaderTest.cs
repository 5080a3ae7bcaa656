using System;
using System.IO;
using Mono.Data.Sqlite;
using NUnit.Framework;
using qor.Zorva;

namespace VaravTests.Zorva
{
    [TestFixture]
    public class qorConfigurationReaderTest
    {
        string path;

        [SetUp]
        public void CreateFile()
        {
            path = Path.Combine(Path.GetTempPath(), "varav-config-" + Guid.NewGuid().ToString("N") + ".db");
            Execute("CREATE TABLE " + ServerLinkConstants.ConfigurationPlanTable + " (" +
                ServerLinkConstants.ConfigurationPlanColumn + ")");
            foreach (string table in new[] { ServerLinkConstants.ConfigurationImageTable, ServerLinkConstants.ConfigurationResourceTable })
            {
                Execute("CREATE TABLE " + table + " (" + ServerLinkConstants.ConfigurationKeyColumn + " TEXT, " +
                    ServerLinkConstants.ConfigurationDataColumn + ")");
            }
        }

        [TearDown]
        public void RemoveFile()
        {
            File.Delete(path);
        }

        void Execute(string sql, params object[] values)
        {
            using (var connection = new SqliteConnection("Data Source=" + path))
            {
                connection.Open();
                using (var command = connection.CreateCommand())
                {
                    command.CommandText = sql;
                    for (int i = 0; i < values.Length; i++)
                        command.Parameters.AddWithValue("@p" + i, values[i]);
                    command.ExecuteNonQuery();
                }
            }
        }

        void AddPlan(object value)
        {
            Execute("INSERT INTO " + ServerLinkConstants.ConfigurationPlanTable + " VALUES (@p0)", value);
        }

        void AddRow(string table, string key, object value)
        {
            Execute("INSERT INTO " + table + " VALUES (@p0, @p1)", key, value);
        }

        [Test]
        public void ReadTextGivesTheLastRow()
        {
            Assert.AreEqual(string.Empty, qorConfigurationReader.ReadText(path));
            AddPlan("{\"old\":1}");
            AddPlan("{\"plans\":[]}");
            Assert.AreEqual("{\"plans\":[]}", qorConfigurationReader.ReadText(path));
        }

        [Test]
        public void ReadTextOfANonTextValueKeepsWhatWasRead()
        {
            AddPlan("{\"first\":1}");
            AddPlan(new byte[] { 1, 2 });
            using (var log = new LogCapture())
            {
                Assert.AreEqual("{\"first\":1}", qorConfigurationReader.ReadText(path));
                Assert.AreEqual(1, log.Lines.Count);
            }
        }

        [Test]
        public void ReadRowsPicksTheTableByTheSelectorAndTheRowByTheKey()
        {
            AddRow(ServerLinkConstants.ConfigurationImageTable, "plan.png", new byte[] { 1 });
            AddRow(ServerLinkConstants.ConfigurationImageTable, "plan.png", new byte[] { 2, 2 });
            AddRow(ServerLinkConstants.ConfigurationImageTable, "x' OR '1'='1", new byte[] { 9 });
            AddRow(ServerLinkConstants.ConfigurationResourceTable, "plan.png", new byte[] { 3 });
            Assert.AreEqual(new byte[] { 2, 2 }, qorConfigurationReader.ReadRows(path, "plan.png", true));
            Assert.AreEqual(new byte[] { 3 }, qorConfigurationReader.ReadRows(path, "plan.png", false));
            Assert.AreEqual(new byte[] { 9 }, qorConfigurationReader.ReadRows(path, "x' OR '1'='1", true));
            Assert.IsNull(qorConfigurationReader.ReadRows(path, "missing.png", true));
        }

        [Test]
        public void ReadRowsOfEmptyAndWrongValues()
        {
            var cases = new[]
            {
                new { Key = "empty", Rows = new object[] { new byte[] { 1 }, new byte[0] }, Expected = (byte[])null, Logs = 0 },
                new { Key = "null", Rows = new object[] { new byte[] { 1 }, DBNull.Value }, Expected = (byte[])null, Logs = 0 },
                new { Key = "text", Rows = new object[] { new byte[] { 7 }, "not bytes", new byte[] { 8 } }, Expected = new byte[] { 7 }, Logs = 1 },
            };
            foreach (var c in cases)
            {
                foreach (object row in c.Rows)
                    AddRow(ServerLinkConstants.ConfigurationImageTable, c.Key, row);
                using (var log = new LogCapture())
                {
                    Assert.AreEqual(c.Expected, qorConfigurationReader.ReadRows(path, c.Key, true), c.Key);
                    Assert.AreEqual(c.Logs, log.Lines.Count, c.Key);
                }
            }
        }

        [Test]
        public void MissingFileIsAFailureAndIsNotCreated()
        {
            string missing = path + ".missing";
            using (var log = new LogCapture())
            {
                Assert.AreEqual(string.Empty, qorConfigurationReader.ReadText(missing));
                Assert.IsNull(qorConfigurationReader.ReadRows(missing, "plan.png", true));
                Assert.AreEqual(2, log.Lines.Count);
            }
            Assert.IsFalse(File.Exists(missing));
        }
    }
}

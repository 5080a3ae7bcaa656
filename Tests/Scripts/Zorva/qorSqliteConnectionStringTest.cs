using System;
using System.IO;
using Mono.Data.Sqlite;
using NUnit.Framework;
using qor.Zorva;

namespace VaravTests.Zorva
{
    [TestFixture]
    public class qorSqliteConnectionStringTest
    {
        string folder;

        [SetUp]
        public void CreateFolder()
        {
            folder = Path.Combine(Path.GetTempPath(), "varav-connstr-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(folder);
        }

        [TearDown]
        public void RemoveFolder()
        {
            Directory.Delete(folder, true);
        }

        // The provider's own separators inside the path, and spaces at its ends, reach the file name as
        // they are: the database is made at exactly that path and nowhere else.
        [TestCase("plain.db")]
        [TestCase("semi;colon.db")]
        [TestCase("key=value.db")]
        [TestCase(" spaced name .db")]
        [TestCase("Küche 'west'.db")]
        public void TheFileOpenedIsTheOneNamed(string name)
        {
            string path = Path.Combine(folder, name);
            using (var connection = new SqliteConnection(qorSqliteConnectionString.For(path, false)))
            {
                connection.Open();
                using (var command = connection.CreateCommand())
                {
                    command.CommandText = "CREATE TABLE t (v INTEGER)";
                    command.ExecuteNonQuery();
                }
            }
            CollectionAssert.AreEquivalent(new[] { path }, Directory.GetFiles(folder));
            using (var connection = new SqliteConnection(qorSqliteConnectionString.For(path, true)))
            {
                connection.Open();
                using (var command = connection.CreateCommand())
                {
                    command.CommandText = "INSERT INTO t VALUES (1)";
                    Assert.Throws<SqliteException>(() => command.ExecuteNonQuery(), "read-only");
                }
            }
        }

        [Test]
        public void ReadOnlyDoesNotMakeAMissingFile()
        {
            string path = Path.Combine(folder, "missing.db");
            using (var connection = new SqliteConnection(qorSqliteConnectionString.For(path, true)))
                Assert.Throws<SqliteException>(() => connection.Open());
            Assert.IsFalse(File.Exists(path));
        }

        // The provider reads ',' as ';' even inside quotes, and has no escape for '"': either would open
        // a file of another name.
        [TestCase("a,b.db")]
        [TestCase("quo\"te.db")]
        public void APathTheProviderWouldChangeIsRefused(string name)
        {
            Assert.Throws<ArgumentException>(() => qorSqliteConnectionString.For(Path.Combine(folder, name), false));
            Assert.IsEmpty(Directory.GetFiles(folder));
        }
    }
}

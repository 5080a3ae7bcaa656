using Mono.Data.Sqlite;
using NUnit.Framework;

namespace VaravTests.Zorva
{
    // The local database goes through Mono's ADO.NET provider over the system libsqlite3.
    [TestFixture]
    public class SqliteSmokeTest
    {
        [Test]
        public void InMemoryDatabaseRoundTripsABoundValue()
        {
            using (var connection = new SqliteConnection("Data Source=:memory:"))
            {
                connection.Open();
                using (var create = connection.CreateCommand())
                {
                    create.CommandText = "CREATE TABLE t (name TEXT)";
                    create.ExecuteNonQuery();
                }
                using (var insert = connection.CreateCommand())
                {
                    insert.CommandText = "INSERT INTO t (name) VALUES (@name)";
                    insert.Parameters.AddWithValue("@name", "Küche 'west'");
                    Assert.AreEqual(1, insert.ExecuteNonQuery());
                }
                using (var select = connection.CreateCommand())
                {
                    select.CommandText = "SELECT name FROM t";
                    Assert.AreEqual("Küche 'west'", select.ExecuteScalar());
                }
            }
        }
    }
}

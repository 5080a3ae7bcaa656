using System;
using System.IO;
using System.Security.Cryptography;
using Mono.Data.Sqlite;
using qor.Zorva;

namespace VaravTests.Zorva
{
    /// <summary>Configuration files as the server makes them, for the tests to serve, install and break.</summary>
    public static class ConfigurationFiles
    {
        public const string PlanText = "{\"plans\":[]}";
        const int PageSize = 4096;
        const string Filler = ServerLinkConstants.ConfigurationResourceTable;

        /// <summary>The digest the server and the local database keep of a file: MD5, lower-case hex.</summary>
        public static string Md5Hex(byte[] data)
        {
            using (MD5 md5 = MD5.Create())
                return BitConverter.ToString(md5.ComputeHash(data)).Replace("-", "").ToLowerInvariant();
        }

        /// <summary>
        /// A database of exactly `pages` pages: the plan description and a block of random bytes
        /// from the seed filling the rest. Replaces a file that is there.
        /// </summary>
        public static void Write(string path, int seed, int pages, bool withPlan = true)
        {
            if (File.Exists(path))
                File.Delete(path);
            var builder = new SqliteConnectionStringBuilder();
            builder.DataSource = path;
            builder.Version = 3;
            using (var connection = new SqliteConnection(builder.ConnectionString))
            {
                connection.Open();
                Run(connection, "PRAGMA page_size = " + PageSize);
                Run(connection, "CREATE TABLE " + ServerLinkConstants.ConfigurationPlanTable + " (" +
                    ServerLinkConstants.ConfigurationPlanColumn + " TEXT)");
                // The filler is a stored resource: a configuration holds its own tables only.
                Run(connection, "CREATE TABLE " + Filler + " (" + ServerLinkConstants.ConfigurationKeyColumn + " TEXT, " +
                    ServerLinkConstants.ConfigurationDataColumn + " BLOB)");
                if (withPlan)
                    Run(connection, "INSERT INTO " + ServerLinkConstants.ConfigurationPlanTable + " VALUES ('" + PlanText + "')");
                // Page 1, the two tables' root pages and the filler's overflow chain.
                int size = 0;
                for (int blob = (pages - 2) * PageSize; size != pages * PageSize && blob > 0; blob -= 256)
                {
                    Run(connection, "DELETE FROM " + Filler);
                    var bytes = new byte[blob];
                    new Random(seed).NextBytes(bytes);
                    using (SqliteCommand insert = connection.CreateCommand())
                    {
                        insert.CommandText = "INSERT INTO " + Filler + " VALUES ('filler', @data)";
                        insert.Parameters.AddWithValue("@data", bytes);
                        insert.ExecuteNonQuery();
                    }
                    Run(connection, "VACUUM");
                    using (SqliteCommand count = connection.CreateCommand())
                    {
                        count.CommandText = "PRAGMA page_count";
                        size = Convert.ToInt32(count.ExecuteScalar()) * PageSize;
                    }
                }
            }
            SqliteConnection.ClearAllPools();
        }

        static void Run(SqliteConnection connection, string text)
        {
            using (SqliteCommand command = connection.CreateCommand())
            {
                command.CommandText = text;
                command.ExecuteNonQuery();
            }
        }

        public static byte[] RandomBytes(int count, int seed)
        {
            var bytes = new byte[count];
            new Random(seed).NextBytes(bytes);
            return bytes;
        }
    }
}

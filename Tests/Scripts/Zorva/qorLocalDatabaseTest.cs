using System;
using System.Diagnostics;
using System.IO;
using Mono.Data.Sqlite;
using NUnit.Framework;

namespace VaravTests.Zorva
{
    [TestFixture]
    public class qorLocalDatabaseTest
    {
        string root;
        string dataFolder;
        string keyFolder;

        [SetUp]
        public void CreateFolders()
        {
            root = Path.Combine(Path.GetTempPath(), "varav-localdb-" + Guid.NewGuid().ToString("N"));
            dataFolder = Path.Combine(root, "data");
            keyFolder = Path.Combine(root, "keys");
            Directory.CreateDirectory(dataFolder);
            string keys = keyFolder;
            qorPasswordProtector.KeyFolderSource = () => keys;
            qorLocalDatabase.DatabasePath = qorLocalDatabase.PathIn(dataFolder);
            qorLocalDatabase.CreateTables();
        }

        [TearDown]
        public void RemoveFolders()
        {
            qorPasswordProtector.KeyFolderSource = null;
            qorLocalDatabase.DatabasePath = string.Empty;
            Directory.Delete(root, true);
        }

        static qorServerProfileRecord Profile(string name, string password = "secret", int selected = 1)
        {
            return new qorServerProfileRecord
            {
                Name = name,
                Address = "192.168.1.20:19000",
                User = "anna",
                Password = password,
                Selected = selected,
            };
        }

        // The raw column values, as another program reading the file would see them.
        static object[][] RawProfileRows()
        {
            using (var connection = new SqliteConnection("Data Source=" + qorLocalDatabase.DatabasePath))
            {
                connection.Open();
                using (var command = connection.CreateCommand())
                {
                    command.CommandText = "SELECT name, address, user, password, selected FROM server_profile ORDER BY rowid";
                    using (var reader = command.ExecuteReader())
                    {
                        var rows = new System.Collections.Generic.List<object[]>();
                        while (reader.Read())
                        {
                            var row = new object[reader.FieldCount];
                            reader.GetValues(row);
                            rows.Add(row);
                        }
                        return rows.ToArray();
                    }
                }
            }
        }

        static void ExecuteRaw(string sql, params object[] values)
        {
            using (var connection = new SqliteConnection("Data Source=" + qorLocalDatabase.DatabasePath))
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

        [Test]
        public void FreshDatabaseIsEmpty()
        {
            Assert.IsTrue(File.Exists(qorLocalDatabase.DatabasePath));
            Assert.AreEqual(0, qorLocalDatabase.LoadServerProfiles().Count);
            Assert.IsNull(qorLocalDatabase.LoadStoredFile("demo"));
        }

        [Test]
        public void CreateTablesAgainKeepsTheRows()
        {
            qorLocalDatabase.SaveServerProfile(Profile("home"));
            qorLocalDatabase.SaveStoredFile(new qorStoredFileRecord { Name = "demo", Digest = "abc" });
            qorLocalDatabase.CreateTables();
            qorLocalDatabase.CreateTables();
            Assert.AreEqual(1, qorLocalDatabase.LoadServerProfiles().Count);
            Assert.AreEqual("abc", qorLocalDatabase.LoadStoredFile("demo").Digest);
        }

        [Test]
        public void ProfileTextsSurviveUnchanged()
        {
            string[] names =
            {
                "O'Brien's \"house\"",
                "Küche – Ωmega 家",
                "x'); DROP TABLE server_profile; --",
                "",
                "tab\there",
            };
            foreach (string name in names)
                qorLocalDatabase.SaveServerProfile(Profile(name, "pw of " + name, 0));
            var loaded = qorLocalDatabase.LoadServerProfiles();
            Assert.AreEqual(names.Length, loaded.Count);
            for (int i = 0; i < names.Length; i++)
            {
                Assert.AreEqual(names[i], loaded[i].Name);
                Assert.AreEqual("192.168.1.20:19000", loaded[i].Address);
                Assert.AreEqual("anna", loaded[i].User);
                Assert.AreEqual("pw of " + names[i], loaded[i].Password, names[i]);
            }
        }

        [Test]
        public void DeleteRemovesEveryProfileOfThatNameOnly()
        {
            qorLocalDatabase.SaveServerProfile(Profile("home"));
            qorLocalDatabase.SaveServerProfile(Profile("office"));
            qorLocalDatabase.SaveServerProfile(Profile("home"));
            Assert.AreEqual(3, qorLocalDatabase.LoadServerProfiles().Count);
            qorLocalDatabase.DeleteServerProfile("home");
            var left = qorLocalDatabase.LoadServerProfiles();
            Assert.AreEqual(1, left.Count);
            Assert.AreEqual("office", left[0].Name);
        }

        [Test]
        public void OnlyTheNewestSavedProfileStaysSelectedAndComesFirst()
        {
            qorLocalDatabase.SaveServerProfile(Profile("first"));
            qorLocalDatabase.SaveServerProfile(Profile("unselected", "x", 0));
            qorLocalDatabase.SaveServerProfile(Profile("newest"));
            var loaded = qorLocalDatabase.LoadServerProfiles();
            Assert.AreEqual(new[] { "newest", "first", "unselected" }, loaded.ConvertAll(p => p.Name).ToArray());
            Assert.AreEqual(new[] { 1, 0, 0 }, loaded.ConvertAll(p => p.Selected).ToArray());
        }

        [Test]
        public void PasswordIsStoredNeitherPlainNorScrambled()
        {
            qorLocalDatabase.SaveServerProfile(Profile("home", "hunter2"));
            qorLocalDatabase.SaveServerProfile(Profile("home", "hunter2"));
            object[][] rows = RawProfileRows();
            string stored = (string)rows[0][3];
            StringAssert.DoesNotContain("hunter2", stored);
            Assert.AreNotEqual(qorFileUtility.Scramble("hunter2"), stored);
            Assert.AreEqual(string.Empty, Unscrambled(stored), "the scrambled form's decoder must not reveal it");
            Assert.AreNotEqual(stored, (string)rows[1][3], "each encryption has its own IV");
            // The other texts are scrambled, as the login panel's profiles always were.
            Assert.AreEqual(qorFileUtility.Scramble("home"), rows[0][0]);
            Assert.AreEqual("hunter2", qorLocalDatabase.LoadServerProfiles()[0].Password);
        }

        static string Unscrambled(string stored)
        {
            using (new LogCapture())
                return qorFileUtility.Unscramble(stored);
        }

        [Test]
        public void KeyFileIsPrivateAndOutsideTheDataFolder()
        {
            qorLocalDatabase.SaveServerProfile(Profile("home"));
            string keyFile = qorPasswordProtector.KeyFilePath;
            Assert.IsTrue(File.Exists(keyFile));
            Assert.IsFalse(keyFile.StartsWith(dataFolder, StringComparison.Ordinal));
            Assert.AreEqual(32, new FileInfo(keyFile).Length);
            Assert.AreEqual("600", Mode(keyFile));
            Assert.AreEqual("700", Mode(keyFolder));
        }

        static string Mode(string path)
        {
            var info = new ProcessStartInfo("stat", "-c %a " + path)
            {
                UseShellExecute = false,
                RedirectStandardOutput = true,
            };
            using (Process p = Process.Start(info))
            {
                string text = p.StandardOutput.ReadToEnd().Trim();
                p.WaitForExit();
                return text;
            }
        }

        [Test]
        public void LegacyScrambledPasswordLoadsAndIsRewritten()
        {
            ExecuteRaw("INSERT INTO server_profile (name, address, user, password, selected) VALUES (@p0, @p1, @p2, @p3, 1)",
                qorFileUtility.Scramble("old"), qorFileUtility.Scramble("h:1"), qorFileUtility.Scramble("bo"),
                qorFileUtility.Scramble("legacy pw"));
            var loaded = qorLocalDatabase.LoadServerProfiles();
            Assert.AreEqual(1, loaded.Count);
            Assert.AreEqual("legacy pw", loaded[0].Password);
            Assert.AreEqual("bo", loaded[0].User);
            string rewritten = (string)RawProfileRows()[0][3];
            Assert.IsTrue(qorPasswordProtector.IsProtected(rewritten), rewritten);
            Assert.AreNotEqual(qorFileUtility.Scramble("legacy pw"), rewritten);
            Assert.AreEqual("legacy pw", qorLocalDatabase.LoadServerProfiles()[0].Password);
        }

        [Test]
        public void UnreadablePasswordCostsOnlyThatPassword()
        {
            qorLocalDatabase.SaveServerProfile(Profile("altered", "a"));
            qorLocalDatabase.SaveServerProfile(Profile("intact", "b", 0));
            string stored = (string)RawProfileRows()[0][3];
            char[] c = stored.ToCharArray();
            c[5] = c[5] == 'A' ? 'B' : 'A';
            ExecuteRaw("UPDATE server_profile SET password = @p0 WHERE rowid = 1", new string(c));
            using (var log = new LogCapture())
            {
                var loaded = qorLocalDatabase.LoadServerProfiles();
                Assert.AreEqual(2, loaded.Count);
                Assert.AreEqual(string.Empty, loaded.Find(p => p.Name == "altered").Password);
                Assert.AreEqual("b", loaded.Find(p => p.Name == "intact").Password);
                Assert.AreEqual(1, log.Lines.Count);
            }
        }

        [Test]
        public void LastStoredFileRowWinsAndNamesAreExact()
        {
            qorLocalDatabase.SaveStoredFile(new qorStoredFileRecord { Name = "demo", Digest = "first" });
            qorLocalDatabase.SaveStoredFile(new qorStoredFileRecord { Name = "Demo", Digest = "other case" });
            qorLocalDatabase.SaveStoredFile(new qorStoredFileRecord { Name = "demo", Digest = "second" });
            qorLocalDatabase.SaveStoredFile(new qorStoredFileRecord { Name = "it's", Digest = "quoted" });
            Assert.AreEqual("second", qorLocalDatabase.LoadStoredFile("demo").Digest);
            Assert.AreEqual("demo", qorLocalDatabase.LoadStoredFile("demo").Name);
            Assert.AreEqual("quoted", qorLocalDatabase.LoadStoredFile("it's").Digest);
            Assert.IsNull(qorLocalDatabase.LoadStoredFile("dem%"));
        }

        static string[] RawStoredFileRows()
        {
            using (var connection = new SqliteConnection("Data Source=" + qorLocalDatabase.DatabasePath))
            {
                connection.Open();
                using (var command = connection.CreateCommand())
                {
                    command.CommandText = "SELECT name, digest FROM stored_file ORDER BY rowid";
                    using (var reader = command.ExecuteReader())
                    {
                        var rows = new System.Collections.Generic.List<string>();
                        while (reader.Read())
                            rows.Add(reader.GetString(0) + "=" + reader.GetString(1));
                        return rows.ToArray();
                    }
                }
            }
        }

        [Test]
        public void StoredFileKeepsOneRowPerNameInTheOrderOfTheInstalls()
        {
            // Saving again replaces the name's row and makes it the newest.
            qorLocalDatabase.SaveStoredFile(new qorStoredFileRecord { Name = "demo", Digest = "d1" });
            qorLocalDatabase.SaveStoredFile(new qorStoredFileRecord { Name = "cellar", Digest = "c1" });
            qorLocalDatabase.SaveStoredFile(new qorStoredFileRecord { Name = "demo", Digest = "d2" });
            Assert.AreEqual(new[] { "cellar=c1", "demo=d2" }, RawStoredFileRows());
            Assert.AreEqual("demo", qorLocalDatabase.LoadStoredFiles()[0].Name, "the latest install first");

            // A database of an older version, a row per install: the start keeps each name's newest.
            ExecuteRaw("DELETE FROM stored_file");
            foreach (string row in new[] { "demo=old1", "cellar=c1", "demo=old2", "cellar=c2", "demo=newest" })
                ExecuteRaw("INSERT INTO stored_file (name, digest) VALUES (@p0, @p1)", row.Split('=')[0], row.Split('=')[1]);
            qorLocalDatabase.CreateTables();
            Assert.AreEqual(new[] { "cellar=c2", "demo=newest" }, RawStoredFileRows());
            Assert.AreEqual("newest", qorLocalDatabase.LoadStoredFile("demo").Digest);
            qorLocalDatabase.CreateTables();
            Assert.AreEqual(new[] { "cellar=c2", "demo=newest" }, RawStoredFileRows(), "a second start changes nothing");
        }

        [Test]
        public void FailuresAreLoggedAndGiveTheFallback()
        {
            string folder = Path.Combine(root, "no-such-folder");
            qorLocalDatabase.DatabasePath = Path.Combine(folder, "x.db");
            using (var log = new LogCapture())
            {
                // Without CreateTables every operation tries the file and logs its own failure.
                Assert.IsFalse(qorLocalDatabase.SaveServerProfile(Profile("home")));
                Assert.IsNotEmpty(qorLocalDatabase.LastFailure);
                qorLocalDatabase.SaveStoredFile(new qorStoredFileRecord { Name = "demo", Digest = "d" });
                Assert.AreEqual(0, qorLocalDatabase.LoadServerProfiles().Count);
                Assert.IsNull(qorLocalDatabase.LoadStoredFile("demo"));
                Assert.AreEqual(4, log.Lines.Count);
                foreach (string line in log.Lines)
                    StringAssert.DoesNotContain("Exception", line, "one line, no stack");
            }
        }

        // A store that takes no change: CreateTables says why, once, and the client goes on with
        // reads that find nothing and writes that are dropped without a line each.
        [Test]
        public void AStoreThatTakesNoChangeIsRefusedOnceWithTheReason()
        {
            string blocked = Path.Combine(root, "blocked");
            Directory.CreateDirectory(Path.Combine(blocked, qorLocalDatabase.FileName));
            var cases = new[]
            {
                new { Path = Path.Combine(root, "no-such-folder", "x.db"), Why = Path.Combine(root, "no-such-folder") + " is not there" },
                new { Path = qorLocalDatabase.PathIn(blocked), Why = qorLocalDatabase.PathIn(blocked) + " is a folder" },
            };
            foreach (var c in cases)
            {
                qorLocalDatabase.DatabasePath = c.Path;
                using (var log = new LogCapture())
                {
                    Assert.IsFalse(qorLocalDatabase.CreateTables(), c.Path);
                    Assert.IsFalse(qorLocalDatabase.IsWritable, c.Path);
                    Assert.AreEqual(qorLocalDatabase.CannotSaveNotice + c.Why, qorLocalDatabase.RecoveryNotice, c.Path);
                    Assert.IsFalse(qorLocalDatabase.SaveServerProfile(Profile("home")), c.Path);
                    Assert.AreEqual(qorLocalDatabase.RecoveryNotice, qorLocalDatabase.LastFailure, c.Path);
                    qorLocalDatabase.SaveStoredFile(new qorStoredFileRecord { Name = "demo", Digest = "d" });
                    qorLocalDatabase.DeleteServerProfile("home");
                    Assert.AreEqual(0, qorLocalDatabase.LoadServerProfiles().Count, c.Path);
                    Assert.IsNull(qorLocalDatabase.LoadStoredFile("demo"), c.Path);
                    Assert.AreEqual(0, qorLocalDatabase.LoadStoredFiles().Count, c.Path);
                    Assert.AreEqual(new[] { "saved connections: " + qorLocalDatabase.RecoveryNotice }, log.Lines.ToArray(), c.Path);
                }
                Assert.IsFalse(File.Exists(c.Path), c.Path + ": nothing made");
            }
            // A path set anew starts writable again.
            qorLocalDatabase.DatabasePath = qorLocalDatabase.PathIn(root);
            Assert.IsTrue(qorLocalDatabase.CreateTables());
            Assert.IsTrue(qorLocalDatabase.IsWritable);
            Assert.AreEqual(string.Empty, qorLocalDatabase.RecoveryNotice);
        }
    }
}

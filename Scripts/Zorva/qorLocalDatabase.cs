using System;
using System.Collections.Generic;
using System.Data;
using Mono.Data.Sqlite;

/// <summary>
/// The application's own SQLite database: connection profiles and the record of each downloaded
/// configuration file. Every operation opens its own connection and closes it again; values go into
/// the statements as bound parameters only. Main thread only.
/// </summary>
public static class qorLocalDatabase
{
    public const string FileName = "varav-local.db";

    const string SaveFileStatement = "INSERT INTO stored_file (name, digest) VALUES (@name, @digest)";
    // Older versions added a row per install: each name keeps its newest row, the one read as its record.
    const string CollapseFilesStatement =
        "DELETE FROM stored_file WHERE rowid NOT IN (SELECT max(rowid) FROM stored_file GROUP BY name)";
    const string LoadFileStatement = "SELECT digest FROM stored_file WHERE name = @name ORDER BY rowid";
    const string DeleteFileStatement = "DELETE FROM stored_file WHERE name = @name";
    // Each name's latest record, the most recently stored first.
    const string LoadFilesStatement =
        "SELECT name, digest FROM stored_file WHERE rowid IN (SELECT max(rowid) FROM stored_file GROUP BY name) ORDER BY rowid DESC";
    const string ClearSelectedStatement = "UPDATE server_profile SET selected = 0";
    const string SaveProfileStatement =
        "INSERT INTO server_profile (name, address, user, password, selected) VALUES (@name, @address, @user, @password, @selected)";
    const string DeleteProfileStatement = "DELETE FROM server_profile WHERE name = @name";
    // One profile per server and user: saving one again replaces it.
    const string DeleteSameProfileStatement = "DELETE FROM server_profile WHERE address = @address AND user = @user";
    const string LoadProfilesStatement =
        "SELECT rowid, name, address, user, password, selected FROM server_profile ORDER BY selected DESC, rowid";
    const string RewritePasswordStatement = "UPDATE server_profile SET password = @password WHERE rowid = @row";

    const string NameParameter = "@name";
    const string DigestParameter = "@digest";
    const string AddressParameter = "@address";
    const string UserParameter = "@user";
    const string PasswordParameter = "@password";
    const string SelectedParameter = "@selected";
    const string RowParameter = "@row";

    const string RowColumn = "rowid";
    const string NameColumn = "name";
    const string AddressColumn = "address";
    const string UserColumn = "user";
    const string PasswordColumn = "password";
    const string SelectedColumn = "selected";

    const string LogPrefix = "qorLocalDatabase: ";
    const string PasswordLogText = "a stored password could not be read; the profile loads without it: ";
    const string SetAsideLogText = "the database could not be read and is set aside as ";
    const string SetAsideFailedLogText = "the database could not be read nor set aside: ";

    /// <summary>What the resident is told when the saved connections had to be set aside.</summary>
    public const string UnreadableNotice = "saved connections could not be read";

    static string recoveryNotice = string.Empty;

    /// <summary>Set when CreateTables found the file unreadable and started a new one; empty otherwise.</summary>
    public static string RecoveryNotice
    {
        get { return recoveryNotice; }
    }

    static string databasePath = string.Empty;

    public static string DatabasePath
    {
        get { return databasePath; }
        set { databasePath = value ?? string.Empty; }
    }

    /// <summary>The database file in the given folder.</summary>
    public static string PathIn(string folder)
    {
        return folder + qorAppContext.DirectorySeparator + FileName;
    }

    internal static SqliteConnection Open(string path)
    {
        var connection = new SqliteConnection(qor.Zorva.qorSqliteConnectionString.For(path, false));
        connection.Open();
        return connection;
    }

    static SqliteCommand Command(SqliteConnection connection, string text)
    {
        SqliteCommand command = connection.CreateCommand();
        command.CommandText = text;
        return command;
    }

    /// <summary>
    /// False, with the failure logged, when the database could not be opened or created. A file that
    /// is there but is no database, or a damaged one, is moved aside (kept, for a look at it later)
    /// and a new one is made: the client must still start, with RecoveryNotice telling why the
    /// saved connections are gone.
    /// </summary>
    public static bool CreateTables()
    {
        recoveryNotice = string.Empty;
        try
        {
            if (TryCreateTables())
                return true;
            string aside = qor.Zorva.qorConfigurationCheck.SetAside(databasePath, DateTime.Now);
            if (aside == null)
            {
                qorUtility.Log(LogPrefix + SetAsideFailedLogText + databasePath);
                return false;
            }
            qorUtility.Log(LogPrefix + SetAsideLogText + aside);
            recoveryNotice = UnreadableNotice;
            return TryCreateTables();
        }
        catch (Exception e)
        {
            qorUtility.Log(LogPrefix + e.Message);
            return false;
        }
    }

    // True when the tables are there; false when the file is there but unreadable as a database. A
    // failure of any other kind (no folder, no permission) is raised: setting the file aside would
    // not mend it.
    static bool TryCreateTables()
    {
        try
        {
            using (SqliteConnection connection = Open(databasePath))
            {
                using (SqliteCommand check = Command(connection, "PRAGMA quick_check"))
                {
                    string result = check.ExecuteScalar() as string;
                    if (result != "ok")
                        return false;
                }
                using (SqliteCommand files = Command(connection, qorStoredFileRecord.CreateTableStatement()))
                    files.ExecuteNonQuery();
                using (SqliteCommand collapse = Command(connection, CollapseFilesStatement))
                    collapse.ExecuteNonQuery();
                using (SqliteCommand profiles = Command(connection, qorServerProfileRecord.CreateTableStatement()))
                    profiles.ExecuteNonQuery();
            }
            return true;
        }
        catch (SqliteException e)
        {
            if (e.ErrorCode == SQLiteErrorCode.NotADatabase || e.ErrorCode == SQLiteErrorCode.Corrupt)
                return false;
            throw;
        }
    }

    public static void SaveServerProfile(qorServerProfileRecord record)
    {
        Save(record, false);
    }

    /// <summary>
    /// Saves the profile in place of every stored one of the same server address and user, so that
    /// connecting again with a profile keeps one row for it.
    /// </summary>
    public static void ReplaceServerProfile(qorServerProfileRecord record)
    {
        Save(record, true);
    }

    static void Save(qorServerProfileRecord record, bool replaceSame)
    {
        try
        {
            using (SqliteConnection connection = Open(databasePath))
            {
                if (record.Selected > 0)
                {
                    using (SqliteCommand clear = Command(connection, ClearSelectedStatement))
                        clear.ExecuteNonQuery();
                }
                if (replaceSame)
                {
                    using (SqliteCommand same = Command(connection, DeleteSameProfileStatement))
                    {
                        same.Parameters.AddWithValue(AddressParameter, qorFileUtility.Scramble(record.Address ?? string.Empty));
                        same.Parameters.AddWithValue(UserParameter, qorFileUtility.Scramble(record.User ?? string.Empty));
                        same.ExecuteNonQuery();
                    }
                }
                using (SqliteCommand insert = Command(connection, SaveProfileStatement))
                {
                    insert.Parameters.AddWithValue(NameParameter, qorFileUtility.Scramble(record.Name ?? string.Empty));
                    insert.Parameters.AddWithValue(AddressParameter, qorFileUtility.Scramble(record.Address ?? string.Empty));
                    insert.Parameters.AddWithValue(UserParameter, qorFileUtility.Scramble(record.User ?? string.Empty));
                    insert.Parameters.AddWithValue(PasswordParameter, qorPasswordProtector.Protect(record.Password));
                    insert.Parameters.AddWithValue(SelectedParameter, record.Selected);
                    insert.ExecuteNonQuery();
                }
            }
        }
        catch (Exception e)
        {
            qorUtility.Log(e);
        }
    }

    public static void DeleteServerProfile(string name)
    {
        try
        {
            using (SqliteConnection connection = Open(databasePath))
            using (SqliteCommand delete = Command(connection, DeleteProfileStatement))
            {
                delete.Parameters.AddWithValue(NameParameter, qorFileUtility.Scramble(name ?? string.Empty));
                delete.ExecuteNonQuery();
            }
        }
        catch (Exception e)
        {
            qorUtility.Log(e);
        }
    }

    public static List<qorServerProfileRecord> LoadServerProfiles()
    {
        var profiles = new List<qorServerProfileRecord>();
        try
        {
            using (SqliteConnection connection = Open(databasePath))
            {
                // Rows still holding the scrambled password form, which anyone can reverse.
                var legacy = new List<KeyValuePair<long, string>>();
                using (SqliteCommand query = Command(connection, LoadProfilesStatement))
                using (SqliteDataReader reader = query.ExecuteReader())
                {
                    while (reader.Read())
                    {
                        var record = new qorServerProfileRecord();
                        long row = -1;
                        bool legacyPassword = false;
                        for (int i = 0; i < reader.FieldCount; i++)
                        {
                            switch (reader.GetName(i))
                            {
                                case RowColumn:
                                    row = reader.GetInt64(i);
                                    break;
                                case NameColumn:
                                    record.Name = qorFileUtility.Unscramble(reader.GetString(i));
                                    break;
                                case AddressColumn:
                                    record.Address = qorFileUtility.Unscramble(reader.GetString(i));
                                    break;
                                case UserColumn:
                                    record.User = qorFileUtility.Unscramble(reader.GetString(i));
                                    break;
                                case PasswordColumn:
                                    record.Password = ReadPassword(reader.GetString(i), out legacyPassword);
                                    break;
                                case SelectedColumn:
                                    record.Selected = reader.GetInt32(i);
                                    break;
                            }
                        }
                        if (reader.FieldCount > 0)
                            profiles.Add(record);
                        if (legacyPassword && row >= 0)
                            legacy.Add(new KeyValuePair<long, string>(row, record.Password));
                    }
                }
                foreach (KeyValuePair<long, string> entry in legacy)
                {
                    using (SqliteCommand rewrite = Command(connection, RewritePasswordStatement))
                    {
                        rewrite.Parameters.AddWithValue(PasswordParameter, qorPasswordProtector.Protect(entry.Value));
                        rewrite.Parameters.AddWithValue(RowParameter, entry.Key);
                        rewrite.ExecuteNonQuery();
                    }
                }
            }
        }
        catch (Exception e)
        {
            qorUtility.Log(e);
        }
        return profiles;
    }

    // A password that cannot be decrypted (the key file was lost or the row altered) costs that
    // password only, not the profile or the profiles behind it.
    static string ReadPassword(string stored, out bool legacy)
    {
        legacy = false;
        if (string.IsNullOrEmpty(stored))
            return string.Empty;
        if (!qorPasswordProtector.IsProtected(stored))
        {
            legacy = true;
            return qorFileUtility.Unscramble(stored);
        }
        try
        {
            return qorPasswordProtector.Unprotect(stored);
        }
        catch (Exception e)
        {
            qorUtility.Log(LogPrefix + PasswordLogText + e.Message);
            return string.Empty;
        }
    }

    /// <summary>
    /// Stores the record in place of any stored under the same name, in one transaction, as the
    /// newest row: one row per name, and the order of the rows stays the order of the installs.
    /// </summary>
    public static void SaveStoredFile(qorStoredFileRecord record)
    {
        try
        {
            using (SqliteConnection connection = Open(databasePath))
            using (SqliteTransaction transaction = connection.BeginTransaction())
            {
                using (SqliteCommand delete = Command(connection, DeleteFileStatement))
                {
                    delete.Transaction = transaction;
                    delete.Parameters.AddWithValue(NameParameter, record.Name);
                    delete.ExecuteNonQuery();
                }
                using (SqliteCommand insert = Command(connection, SaveFileStatement))
                {
                    insert.Transaction = transaction;
                    insert.Parameters.AddWithValue(NameParameter, record.Name);
                    insert.Parameters.AddWithValue(DigestParameter, record.Digest);
                    insert.ExecuteNonQuery();
                }
                transaction.Commit();
            }
        }
        catch (Exception e)
        {
            qorUtility.Log(e);
        }
    }

    public static void DeleteStoredFile(string name)
    {
        try
        {
            using (SqliteConnection connection = Open(databasePath))
            using (SqliteCommand delete = Command(connection, DeleteFileStatement))
            {
                delete.Parameters.AddWithValue(NameParameter, name ?? string.Empty);
                delete.ExecuteNonQuery();
            }
        }
        catch (Exception e)
        {
            qorUtility.Log(e);
        }
    }

    /// <summary>Each stored file's latest record, the most recently stored first.</summary>
    public static List<qorStoredFileRecord> LoadStoredFiles()
    {
        var records = new List<qorStoredFileRecord>();
        try
        {
            using (SqliteConnection connection = Open(databasePath))
            using (SqliteCommand query = Command(connection, LoadFilesStatement))
            using (SqliteDataReader reader = query.ExecuteReader())
            {
                while (reader.Read())
                    records.Add(new qorStoredFileRecord { Name = reader.GetString(0), Digest = reader.GetString(1) });
            }
        }
        catch (Exception e)
        {
            qorUtility.Log(e);
        }
        return records;
    }

    public static qorStoredFileRecord LoadStoredFile(string name)
    {
        try
        {
            using (SqliteConnection connection = Open(databasePath))
            using (SqliteCommand query = Command(connection, LoadFileStatement))
            {
                query.Parameters.AddWithValue(NameParameter, name);
                qorStoredFileRecord record = null;
                using (SqliteDataReader reader = query.ExecuteReader())
                {
                    while (reader.Read())
                    {
                        if (record == null)
                            record = new qorStoredFileRecord { Name = name };
                        record.Digest = reader.GetString(0);
                    }
                }
                return record;
            }
        }
        catch (Exception e)
        {
            qorUtility.Log(e);
            return null;
        }
    }
}

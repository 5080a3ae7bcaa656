using System;
using System.Collections.Generic;
using System.Data;
using System.IO;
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

    const string LogPrefix = "saved connections: ";
    const string PasswordLogText = "a stored password could not be read; the profile loads without it: ";
    const string SetAsideLogText = "the database could not be read and is set aside as ";
    const string SetAsideFailedText = "it is damaged and cannot be set aside";

    /// <summary>What the resident is told when the saved connections had to be set aside.</summary>
    public const string UnreadableNotice = "saved connections could not be read";

    /// <summary>The start of what the resident is told when the store takes no changes.</summary>
    public const string CannotSaveNotice = "settings cannot be saved: ";
    public const string NoRoomSuffix = ": no room left on its disk";

    /// <summary>Ends that notice when the file cannot even be read (its permissions deny it).</summary>
    public const string UnreadableSuffix = " can't be read";

    enum StoreState
    {
        // Reads and writes go to the file.
        Writable,
        // The file reads but takes no change: the client runs on what it holds.
        ReadOnly,
        // Neither: every read finds nothing, every write is dropped.
        Unusable,
    }

    static StoreState state = StoreState.Writable;
    static string recoveryNotice = string.Empty;
    static string lastFailure = string.Empty;

    /// <summary>
    /// Set when CreateTables found the file unreadable and started a new one, or could not make the
    /// store take changes (then it names why); empty otherwise.
    /// </summary>
    public static string RecoveryNotice
    {
        get { return recoveryNotice; }
    }

    /// <summary>False once CreateTables found that the store takes no changes.</summary>
    public static bool IsWritable
    {
        get { return state == StoreState.Writable; }
    }

    /// <summary>Why the last profile save stored nothing; empty after one that stored its row.</summary>
    public static string LastFailure
    {
        get { return lastFailure; }
    }

    static string databasePath = string.Empty;

    public static string DatabasePath
    {
        get { return databasePath; }
        set
        {
            databasePath = value ?? string.Empty;
            state = StoreState.Writable;
        }
    }

    /// <summary>The database file in the given folder.</summary>
    public static string PathIn(string folder)
    {
        return folder + qorAppContext.DirectorySeparator + FileName;
    }

    internal static SqliteConnection Open(string path)
    {
        return Open(path, false);
    }

    static SqliteConnection Open(string path, bool readOnly)
    {
        var connection = new SqliteConnection(qor.Zorva.qorSqliteConnectionString.For(path, readOnly));
        connection.Open();
        return connection;
    }

    static SqliteConnection OpenStore()
    {
        return Open(databasePath, state == StoreState.ReadOnly);
    }

    static SqliteCommand Command(SqliteConnection connection, string text)
    {
        SqliteCommand command = connection.CreateCommand();
        command.CommandText = text;
        return command;
    }

    /// <summary>
    /// True when the store is ready for reads and writes. A file that is there but is no database,
    /// or a damaged one, is moved aside (kept, for a look at it later) and a new one is made, with
    /// RecoveryNotice telling why the saved connections are gone. False, with the reason logged once
    /// and in RecoveryNotice, when the store takes no changes (a read-only folder or file, no
    /// folder, a damaged file that cannot be moved): the store is then read as it is where it can
    /// be, and its writes are dropped, so the client still starts on what it holds.
    /// </summary>
    public static bool CreateTables()
    {
        recoveryNotice = string.Empty;
        state = StoreState.Writable;
        try
        {
            if (TryCreateTables())
                return true;
            string aside = qor.Zorva.qorConfigurationCheck.SetAside(databasePath, DateTime.Now);
            if (aside == null)
                return Refuse(SetAsideFailedText, false);
            qorUtility.LogWarning(LogPrefix + SetAsideLogText + aside);
            recoveryNotice = UnreadableNotice;
            return TryCreateTables() || Refuse(SetAsideFailedText, false);
        }
        catch (Exception e)
        {
            return Refuse(WhyNotWritable(e), CanRead());
        }
    }

    static bool Refuse(string why, bool readable)
    {
        state = readable ? StoreState.ReadOnly : StoreState.Unusable;
        recoveryNotice = CannotSaveNotice + why;
        qorUtility.LogWarning(LogPrefix + recoveryNotice);
        return false;
    }

    // Whether the file opens for reading and holds the profile table.
    static bool CanRead()
    {
        try
        {
            using (SqliteConnection connection = Open(databasePath, true))
            using (SqliteCommand query = Command(connection, LoadProfilesStatement))
            using (SqliteDataReader reader = query.ExecuteReader())
                return true;
        }
        catch (Exception)
        {
            return false;
        }
    }

    // Names what stops the writes: the folder or the file, where the file system says so, else
    // the database's own words.
    static string WhyNotWritable(Exception failure)
    {
        string folder = Path.GetDirectoryName(databasePath);
        if (string.IsNullOrEmpty(folder) || !Directory.Exists(folder))
            return (string.IsNullOrEmpty(folder) ? databasePath : folder) + " is not there";
        if (Directory.Exists(databasePath))
            return databasePath + " is a folder";
        string probe = Path.Combine(folder, "." + FileName + ".check-" + Guid.NewGuid().ToString("N"));
        try
        {
            using (new FileStream(probe, FileMode.CreateNew, FileAccess.Write))
            {
            }
            File.Delete(probe);
        }
        catch (Exception e)
        {
            if (IsDiskFull(e))
                return folder + NoRoomSuffix;
            return folder + (e is UnauthorizedAccessException || ReadsAsReadOnly(e) ? " is read-only" : ": " + e.Message);
        }
        if (File.Exists(databasePath))
        {
            // A file that does not even open for reading is no read-only store: it cannot be read.
            try
            {
                using (new FileStream(databasePath, FileMode.Open, FileAccess.Read))
                {
                }
            }
            catch (Exception e)
            {
                if (e is UnauthorizedAccessException || e is IOException)
                    return databasePath + UnreadableSuffix;
            }
            try
            {
                using (new FileStream(databasePath, FileMode.Open, FileAccess.ReadWrite))
                {
                }
            }
            catch (Exception e)
            {
                return databasePath + (e is UnauthorizedAccessException || ReadsAsReadOnly(e) ? " is read-only" : ": " + e.Message);
            }
        }
        return Words(failure);
    }

    /// <summary>
    /// The failure in this client's words: a full disk named as such, with the store's file
    /// (SQLite says "database or disk is full" after its wrapper's "Insertion failed because the
    /// database is full", naming neither); anything else as the library words it.
    /// </summary>
    public static string Words(Exception failure)
    {
        return IsDiskFull(failure) ? databasePath + NoRoomSuffix : qorUtility.Describe(failure);
    }

    static bool IsDiskFull(Exception failure)
    {
        for (Exception e = failure; e != null; e = e.InnerException)
        {
            SqliteException sqlite = e as SqliteException;
            if (sqlite != null && sqlite.ErrorCode == SQLiteErrorCode.Full)
                return true;
            string message = e.Message ?? string.Empty;
            if (message.IndexOf("disk is full", StringComparison.OrdinalIgnoreCase) >= 0 ||
                message.IndexOf("disk full", StringComparison.OrdinalIgnoreCase) >= 0 ||
                message.IndexOf("no space left", StringComparison.OrdinalIgnoreCase) >= 0)
                return true;
        }
        return false;
    }

    static bool ReadsAsReadOnly(Exception e)
    {
        return e.Message.IndexOf("read-only", StringComparison.OrdinalIgnoreCase) >= 0;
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

    /// <summary>False, with LastFailure saying why, when no row was stored.</summary>
    public static bool SaveServerProfile(qorServerProfileRecord record)
    {
        return Save(record, false);
    }

    /// <summary>
    /// Saves the profile in place of every stored one of the same server address and user, so that
    /// connecting again with a profile keeps one row for it.
    /// </summary>
    public static bool ReplaceServerProfile(qorServerProfileRecord record)
    {
        return Save(record, true);
    }

    static bool Save(qorServerProfileRecord record, bool replaceSame)
    {
        lastFailure = string.Empty;
        if (state != StoreState.Writable)
        {
            lastFailure = recoveryNotice;
            return false;
        }
        try
        {
            // Before anything is changed: a key that cannot be had must not cost the stored rows
            // their selection.
            string password = qorPasswordProtector.Protect(record.Password);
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
                    insert.Parameters.AddWithValue(PasswordParameter, password);
                    insert.Parameters.AddWithValue(SelectedParameter, record.Selected);
                    insert.ExecuteNonQuery();
                }
            }
            return true;
        }
        catch (Exception e)
        {
            lastFailure = Words(e);
            LogFailure(e);
            return false;
        }
    }

    // One line: the operation's failure in its own words, without the stack behind it.
    static void LogFailure(Exception e)
    {
        qorUtility.LogError(LogPrefix + Words(e));
    }

    public static void DeleteServerProfile(string name)
    {
        if (state != StoreState.Writable)
            return;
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
            LogFailure(e);
        }
    }

    public static List<qorServerProfileRecord> LoadServerProfiles()
    {
        var profiles = new List<qorServerProfileRecord>();
        if (state == StoreState.Unusable)
            return profiles;
        try
        {
            using (SqliteConnection connection = OpenStore())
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
                                    bool unreadable;
                                    record.Password = ReadPassword(reader.GetString(i), out legacyPassword, out unreadable);
                                    record.PasswordUnreadable = unreadable;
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
                // A store that takes no change keeps the old form until it does.
                if (state == StoreState.Writable)
                {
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
        }
        catch (Exception e)
        {
            LogFailure(e);
        }
        return profiles;
    }

    // A password that cannot be decrypted (the key file was lost or the row altered) costs that
    // password only, not the profile or the profiles behind it.
    static string ReadPassword(string stored, out bool legacy, out bool unreadable)
    {
        legacy = false;
        unreadable = false;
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
            qorUtility.LogWarning(LogPrefix + PasswordLogText + qorUtility.Describe(e));
            unreadable = true;
            return string.Empty;
        }
    }

    /// <summary>
    /// Stores the record in place of any stored under the same name, in one transaction, as the
    /// newest row: one row per name, and the order of the rows stays the order of the installs.
    /// </summary>
    public static void SaveStoredFile(qorStoredFileRecord record)
    {
        if (state != StoreState.Writable)
            return;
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
            LogFailure(e);
        }
    }

    public static void DeleteStoredFile(string name)
    {
        if (state != StoreState.Writable)
            return;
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
            LogFailure(e);
        }
    }

    /// <summary>Each stored file's latest record, the most recently stored first.</summary>
    public static List<qorStoredFileRecord> LoadStoredFiles()
    {
        var records = new List<qorStoredFileRecord>();
        if (state == StoreState.Unusable)
            return records;
        try
        {
            using (SqliteConnection connection = OpenStore())
            using (SqliteCommand query = Command(connection, LoadFilesStatement))
            using (SqliteDataReader reader = query.ExecuteReader())
            {
                while (reader.Read())
                    records.Add(new qorStoredFileRecord { Name = reader.GetString(0), Digest = reader.GetString(1) });
            }
        }
        catch (Exception e)
        {
            LogFailure(e);
        }
        return records;
    }

    public static qorStoredFileRecord LoadStoredFile(string name)
    {
        if (state == StoreState.Unusable)
            return null;
        try
        {
            using (SqliteConnection connection = OpenStore())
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
            LogFailure(e);
            return null;
        }
    }
}

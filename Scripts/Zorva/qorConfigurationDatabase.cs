using System;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using System.Runtime.InteropServices;
using System.Text;
using Mono.Data.Sqlite;

namespace qor.Zorva
{
    /// <summary>
    /// A configuration file comes from the server and is opened as outside input: an SQLite database
    /// can carry views, triggers and computed columns that run whatever query its author wrote the
    /// moment the client reads it. Every connection to one is therefore read-only, with views,
    /// triggers and untrusted schema functions switched off in the library, the length of any
    /// single value bounded, and each statement stopped past a bound on its work, counted in the
    /// library's own steps, never in the time it took (the same file gets the same verdict on a
    /// loaded device and an idle one); and the file must hold nothing but the configuration's own
    /// tables before any statement reads from them.
    /// </summary>
    public static class qorConfigurationDatabase
    {
        /// <summary>The longest plan description, in bytes of its text, that the client takes.</summary>
        public const int MaxPlanTextBytes = 16 * 1024 * 1024;

        /// <summary>The longest single value (an image, a resource) that a configuration may hold.</summary>
        public const int MaxValueBytes = 64 * 1024 * 1024;

        /// <summary>
        /// The library's steps one statement on a configuration may take before it is stopped, far
        /// past what reading the rows of the largest configuration the client takes needs.
        /// </summary>
        public const long DefaultStatementSteps = 64L * 1024 * 1024;

        public const string RefusedViewText = "holds a view: ";
        public const string RefusedTriggerText = "holds a trigger: ";
        public const string RefusedTableText = "holds a table of no configuration: ";
        public const string RefusedVirtualTableText = "holds a virtual table: ";
        public const string RefusedIndexText = "holds an index of no configuration table: ";
        public const string RefusedObjectText = "holds something of no configuration: ";
        public const string RefusedComputedColumnText = "computes a column: ";
        public const string TooLongText = "a value is longer than the client takes";
        public const string TooSlowText = "a query does more work than the client takes";
        public const string UnguardedText = "the database library cannot be guarded";

        static readonly string[] ConfigurationTables =
        {
            ServerLinkConstants.ConfigurationPlanTable,
            ServerLinkConstants.ConfigurationImageTable,
            ServerLinkConstants.ConfigurationResourceTable,
        };

        // The library's own bookkeeping tables, which hold data only.
        static readonly string[] LibraryTables = { "sqlite_sequence", "sqlite_stat1", "sqlite_stat4" };

        const string SchemaStatement = "SELECT type, name, tbl_name, sql FROM sqlite_master";
        const string ColumnsStatementFormat = "PRAGMA table_xinfo(\"{0}\")";
        const string TableType = "table";
        const string IndexType = "index";
        const string ViewType = "view";
        const string TriggerType = "trigger";
        const string VirtualTablePrefix = "CREATE VIRTUAL TABLE";
        const int HiddenColumn = 6;
        const int ShownNameLength = 64;

        // SQLite's numbers for the settings used here.
        const int LimitLength = 0;
        const int ConfigEnableTrigger = 1003;
        const int ConfigDefensive = 1010;
        const int ConfigEnableView = 1015;
        const int ConfigTrustedSchema = 1017;
        const int ResultOk = 0;
        const int ResultInterrupt = 9;
        const int ResultTooBig = 18;
        // Steps between two counts of the work a statement has done.
        const int ProgressSteps = 4096;

        static long statementSteps = DefaultStatementSteps;

        /// <summary>The bound on one statement's work, in the library's steps; tests lower it.</summary>
        public static long StatementSteps
        {
            get { return statementSteps; }
            set { statementSteps = Math.Max(ProgressSteps, value); }
        }

        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        internal delegate int ProgressCallback(IntPtr argument);

        [DllImport("sqlite3", EntryPoint = "sqlite3_db_config", CallingConvention = CallingConvention.Cdecl)]
        static extern int sqlite3_db_config_int(IntPtr db, int op, int value, out int result);

        [DllImport("sqlite3", CallingConvention = CallingConvention.Cdecl)]
        static extern int sqlite3_limit(IntPtr db, int id, int value);

        [DllImport("sqlite3", CallingConvention = CallingConvention.Cdecl)]
        static extern void sqlite3_progress_handler(IntPtr db, int steps, ProgressCallback callback, IntPtr argument);

        /// <summary>Why a configuration file is not opened; its message is the reason in plain words.</summary>
        public class RefusedException : Exception
        {
            public RefusedException(string reason) : base(reason)
            {
            }
        }

        /// <summary>
        /// One guarded connection to a configuration file, held for one operation. Statements come
        /// from Command, which starts the statement's time bound.
        /// </summary>
        public sealed class Guarded : IDisposable
        {
            readonly SqliteConnection connection;
            readonly ProgressCallback progress;
            long steps, bound;
            bool stopped;
            IntPtr handle;

            internal Guarded(SqliteConnection connection)
            {
                this.connection = connection;
                progress = OnProgress;
            }

            public SqliteConnection Connection
            {
                get { return connection; }
            }

            /// <summary>Whether the last statement was stopped by the bound on its work.</summary>
            public bool Stopped
            {
                get { return stopped; }
            }

            internal ProgressCallback Progress
            {
                get { return progress; }
            }

            internal IntPtr Handle
            {
                set { handle = value; }
            }

            /// <summary>
            /// The longest value the next statements may read, in bytes: one past it is refused by
            /// the library before its bytes are read (<see cref="TooLongText"/>).
            /// </summary>
            public void LimitValues(int bytes)
            {
                if (handle != IntPtr.Zero)
                    sqlite3_limit(handle, LimitLength, Math.Max(1, bytes));
            }

            /// <summary>Whether the library error is a value past the bound of <see cref="LimitValues"/>.</summary>
            public static bool TooLong(SqliteException e)
            {
                return (int)e.ErrorCode == ResultTooBig;
            }

            /// <summary>A statement whose bound on work starts now and covers reading its rows.</summary>
            public SqliteCommand Command(string text)
            {
                stopped = false;
                steps = 0;
                bound = statementSteps;
                SqliteCommand command = connection.CreateCommand();
                command.CommandText = text;
                return command;
            }

            int OnProgress(IntPtr argument)
            {
                steps += ProgressSteps;
                if (steps <= bound)
                    return 0;
                stopped = true;
                return 1;
            }

            /// <summary>
            /// The reason for the user when a library error is one of the guards at work, or null.
            /// </summary>
            public string GuardReason(SqliteException e)
            {
                int code = (int)e.ErrorCode;
                if (stopped || code == ResultInterrupt)
                    return TooSlowText;
                if (code == ResultTooBig)
                    return TooLongText;
                return null;
            }

            public void Dispose()
            {
                connection.Dispose();
                // The library holds the callback until the connection is closed.
                GC.KeepAlive(progress);
            }
        }

        /// <summary>
        /// Opens the file read-only and guarded, with every value limited to valueLimit bytes, and
        /// checks what it holds; a file that is missing, holds anything but the configuration's own
        /// tables, or cannot be guarded raises (RefusedException for what the file holds).
        /// </summary>
        public static Guarded Open(string path, int valueLimit)
        {
            var connection = new SqliteConnection(qorSqliteConnectionString.For(path, true));
            Guarded guarded = null;
            try
            {
                connection.Open();
                guarded = new Guarded(connection);
                Guard(connection, guarded, valueLimit);
                CheckSchema(guarded);
                return guarded;
            }
            catch
            {
                if (guarded != null)
                    guarded.Dispose();
                else
                    connection.Dispose();
                throw;
            }
        }

        static void Guard(SqliteConnection connection, Guarded guarded, int valueLimit)
        {
            IntPtr db = Handle(connection);
            if (db == IntPtr.Zero)
                throw new RefusedException(UnguardedText);
            int result;
            if (sqlite3_db_config_int(db, ConfigDefensive, 1, out result) != ResultOk || result != 1 ||
                sqlite3_db_config_int(db, ConfigEnableView, 0, out result) != ResultOk || result != 0 ||
                sqlite3_db_config_int(db, ConfigEnableTrigger, 0, out result) != ResultOk || result != 0 ||
                sqlite3_db_config_int(db, ConfigTrustedSchema, 0, out result) != ResultOk || result != 0)
                throw new RefusedException(UnguardedText);
            sqlite3_limit(db, LimitLength, Math.Max(1, valueLimit));
            guarded.Handle = db;
            sqlite3_progress_handler(db, ProgressSteps, guarded.Progress, IntPtr.Zero);
        }

        // Mono.Data.Sqlite keeps the library's connection handle to itself; it is reached the one way
        // there is, and a library where that way has changed refuses every file rather than open one
        // unguarded.
        static readonly FieldInfo ConnectionCore =
            typeof(SqliteConnection).GetField("_sql", BindingFlags.Instance | BindingFlags.NonPublic);
        static readonly FieldInfo CriticalHandleValue =
            typeof(CriticalHandle).GetField("handle", BindingFlags.Instance | BindingFlags.NonPublic);

        static IntPtr Handle(SqliteConnection connection)
        {
            try
            {
                object core = ConnectionCore != null ? ConnectionCore.GetValue(connection) : null;
                if (core == null || CriticalHandleValue == null)
                    return IntPtr.Zero;
                FieldInfo handleField = core.GetType().GetField("_sql", BindingFlags.Instance | BindingFlags.NonPublic);
                var handle = (handleField != null ? handleField.GetValue(core) : null) as CriticalHandle;
                if (handle == null || handle.IsInvalid)
                    return IntPtr.Zero;
                return (IntPtr)CriticalHandleValue.GetValue(handle);
            }
            catch (Exception e)
            {
                qorUtility.LogError("configuration: " + qorUtility.Describe(e));
                return IntPtr.Zero;
            }
        }

        static void CheckSchema(Guarded guarded)
        {
            var tables = new List<string>();
            using (SqliteCommand schema = guarded.Command(SchemaStatement))
            using (SqliteDataReader reader = schema.ExecuteReader())
            {
                while (reader.Read())
                {
                    string type = reader.GetValue(0) as string ?? string.Empty;
                    string name = reader.GetValue(1) as string ?? string.Empty;
                    string table = reader.GetValue(2) as string ?? string.Empty;
                    string sql = reader.GetValue(3) as string ?? string.Empty;
                    if (type == TableType)
                    {
                        if (IsLibraryTable(name))
                            continue;
                        if (!IsConfigurationTable(name))
                            throw new RefusedException(RefusedTableText + Shown(name));
                        if (sql.TrimStart().StartsWith(VirtualTablePrefix, StringComparison.OrdinalIgnoreCase))
                            throw new RefusedException(RefusedVirtualTableText + Shown(name));
                        tables.Add(name);
                    }
                    else if (type == IndexType)
                    {
                        // An index holds values computed when it was written; reading runs nothing of it.
                        if (!IsConfigurationTable(table))
                            throw new RefusedException(RefusedIndexText + Shown(name));
                    }
                    else if (type == ViewType)
                        throw new RefusedException(RefusedViewText + Shown(name));
                    else if (type == TriggerType)
                        throw new RefusedException(RefusedTriggerText + Shown(name));
                    else
                        throw new RefusedException(RefusedObjectText + Shown(type + " " + name));
                }
            }
            // A generated column is computed by an expression of the file's whenever it is read.
            foreach (string table in tables)
            {
                string statement = string.Format(CultureInfo.InvariantCulture, ColumnsStatementFormat, table);
                using (SqliteCommand columns = guarded.Command(statement))
                using (SqliteDataReader reader = columns.ExecuteReader())
                {
                    while (reader.Read())
                    {
                        if (reader.FieldCount > HiddenColumn && Convert.ToInt64(reader.GetValue(HiddenColumn), CultureInfo.InvariantCulture) > 1)
                            throw new RefusedException(RefusedComputedColumnText + Shown(table + "." + (reader.GetValue(1) as string)));
                    }
                }
            }
        }

        static bool IsConfigurationTable(string name)
        {
            foreach (string t in ConfigurationTables)
                if (string.Equals(t, name, StringComparison.OrdinalIgnoreCase))
                    return true;
            return false;
        }

        static bool IsLibraryTable(string name)
        {
            foreach (string t in LibraryTables)
                if (string.Equals(t, name, StringComparison.OrdinalIgnoreCase))
                    return true;
            return false;
        }

        // Names come from the file: shown short and without control characters.
        static string Shown(string text)
        {
            text = text ?? string.Empty;
            var b = new StringBuilder(Math.Min(text.Length, ShownNameLength) + 3);
            foreach (char c in text)
            {
                if (b.Length >= ShownNameLength)
                {
                    b.Append("...");
                    break;
                }
                b.Append(char.IsControl(c) ? '?' : c);
            }
            return b.ToString();
        }
    }
}

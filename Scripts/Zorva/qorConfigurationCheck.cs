using System;
using System.Globalization;
using System.IO;
using Mono.Data.Sqlite;

namespace qor.Zorva
{
    /// <summary>
    /// Whether a configuration file can be trusted before anything installs or opens it: an SQLite
    /// database by its header, holding the configuration's tables and nothing that runs a query of
    /// its own, whole by the database's own quick check, and holding a plan description of a size
    /// and a node count the client takes. The check opens the file read-only, guarded, and changes nothing.
    /// </summary>
    public static class qorConfigurationCheck
    {
        public const string RefusedPrefix = "configuration refused: ";
        public const string MissingText = "no file";
        public const string NotDatabaseText = "not a database";
        public const string DamagedText = "damaged: ";
        public const string NoPlanText = "no plan description";
        public const string UnreadableText = "cannot be read: ";
        public const string BrokenSuffix = ".broken-";

        const string QuickCheckStatement = "PRAGMA quick_check";
        const string QuickCheckOk = "ok";
        // The plan rows, and the longest of them in bytes.
        const string PlanRowStatement = "SELECT count(*), coalesce(max(length(CAST(" + ServerLinkConstants.ConfigurationPlanColumn +
            " AS BLOB))), 0) FROM " + ServerLinkConstants.ConfigurationPlanTable +
            " WHERE typeof(" + ServerLinkConstants.ConfigurationPlanColumn + ") = 'text' AND length(" +
            ServerLinkConstants.ConfigurationPlanColumn + ") > 0";
        // The row the reader takes, the last one, as its UTF-8 bytes: half the memory of its text.
        const string PlanTextStatement = "SELECT CAST(" + ServerLinkConstants.ConfigurationPlanColumn + " AS BLOB) FROM " +
            ServerLinkConstants.ConfigurationPlanTable + " ORDER BY rowid DESC LIMIT 1";
        public const string PlanShapePrefix = "the plan description cannot be read: ";
        const string PlanTooLongFormat = "the plan description is longer than {0} bytes";
        const string TimeFormat = "yyyyMMdd'T'HHmmss";

        // The 16 bytes every SQLite database file begins with.
        static readonly byte[] Header =
        {
            0x53, 0x51, 0x4C, 0x69, 0x74, 0x65, 0x20, 0x66, 0x6F, 0x72, 0x6D, 0x61, 0x74, 0x20, 0x33, 0x00
        };

        /// <summary>True when the file is fit to use; otherwise false and the reason in plain words.</summary>
        public static bool Check(string path, out string reason)
        {
            reason = string.Empty;
            qorConfigurationDatabase.Guarded guarded = null;
            try
            {
                if (string.IsNullOrEmpty(path) || !File.Exists(path))
                {
                    reason = MissingText;
                    return false;
                }
                if (!HasHeader(path))
                {
                    reason = NotDatabaseText;
                    return false;
                }
                using (qorConfigurationDatabase.Guarded db = qorConfigurationDatabase.Open(path, qorConfigurationDatabase.MaxValueBytes))
                {
                    guarded = db;
                    using (SqliteCommand check = db.Command(QuickCheckStatement))
                    {
                        object result = check.ExecuteScalar();
                        string text = result as string;
                        if (text != QuickCheckOk)
                        {
                            reason = DamagedText + (text ?? string.Empty);
                            return false;
                        }
                    }
                    using (SqliteCommand plan = db.Command(PlanRowStatement))
                    using (SqliteDataReader rows = plan.ExecuteReader())
                    {
                        long count = rows.Read() ? Convert.ToInt64(rows.GetValue(0), CultureInfo.InvariantCulture) : 0;
                        if (count <= 0)
                        {
                            reason = NoPlanText;
                            return false;
                        }
                        if (Convert.ToInt64(rows.GetValue(1), CultureInfo.InvariantCulture) > qorConfigurationDatabase.MaxPlanTextBytes)
                        {
                            reason = string.Format(CultureInfo.InvariantCulture, PlanTooLongFormat, qorConfigurationDatabase.MaxPlanTextBytes);
                            return false;
                        }
                    }
                    // The text the client will read, measured without building it: one under the
                    // byte bound can still hold millions of nodes.
                    using (SqliteCommand plan = db.Command(PlanTextStatement))
                    {
                        string shape = JSONText.Measure(plan.ExecuteScalar() as byte[]);
                        if (shape != null)
                        {
                            reason = PlanShapePrefix + shape;
                            return false;
                        }
                    }
                }
                return true;
            }
            catch (qorConfigurationDatabase.RefusedException e)
            {
                reason = e.Message;
                return false;
            }
            catch (SqliteException e)
            {
                // A guard that stopped a statement says so; a missing table or a page the library
                // cannot parse is a damaged file, not a failure of ours.
                string guard = guarded != null ? guarded.GuardReason(e) : null;
                reason = guard ?? DamagedText + FirstLine(e.Message);
                return false;
            }
            catch (Exception e)
            {
                reason = UnreadableText + FirstLine(e.Message);
                return false;
            }
        }

        static bool HasHeader(string path)
        {
            var start = new byte[Header.Length];
            int read = 0;
            using (var file = new FileStream(path, FileMode.Open, FileAccess.Read, FileShare.ReadWrite))
            {
                while (read < start.Length)
                {
                    int got = file.Read(start, read, start.Length - read);
                    if (got <= 0)
                        break;
                    read += got;
                }
            }
            if (read < start.Length)
                return false;
            for (int i = 0; i < start.Length; i++)
                if (start[i] != Header[i])
                    return false;
            return true;
        }

        static string FirstLine(string text)
        {
            if (string.IsNullOrEmpty(text))
                return string.Empty;
            int end = text.IndexOfAny(new[] { '\r', '\n' });
            return (end >= 0 ? text.Substring(0, end) : text).Trim();
        }

        /// <summary>
        /// Moves a file that must not be used out of the way, next to where it was, under its name,
        /// ".broken-" and the time; kept, never deleted, so it can still be looked at. The new path,
        /// or null when it could not be moved.
        /// </summary>
        public static string SetAside(string path, DateTime now)
        {
            try
            {
                string target = path + BrokenSuffix + now.ToString(TimeFormat, CultureInfo.InvariantCulture);
                for (int n = 1; File.Exists(target); n++)
                    target = path + BrokenSuffix + now.ToString(TimeFormat, CultureInfo.InvariantCulture) + "-" +
                        n.ToString(CultureInfo.InvariantCulture);
                File.Move(path, target);
                return target;
            }
            catch (Exception e)
            {
                qorUtility.LogError("configuration check: cannot set aside " + path + ": " + qorUtility.Describe(e));
                return null;
            }
        }
    }
}

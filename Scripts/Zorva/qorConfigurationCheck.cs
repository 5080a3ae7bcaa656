using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Text;
using Mono.Data.Sqlite;

namespace qor.Zorva
{
    /// <summary>
    /// Whether a configuration file can be trusted before anything installs or opens it: an SQLite
    /// database by its header, holding the configuration's tables and nothing that runs a query of
    /// its own, whole by the database's own quick check, and holding a plan description of a size
    /// and a node count the client takes, and plans the client can show: no area with more elements,
    /// no plan with more areas than its bounds. The check opens the file read-only, guarded, and
    /// changes nothing.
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
        const string TooManyElementsFormat = "an area holds {0} elements, more than {1}";
        const string TooManyAreasFormat = "a plan holds {0} areas, more than {1}";

        /// <summary>The elements one area may hold, unless the environment variable below says otherwise.</summary>
        public const int DefaultMaxAreaElements = 2000;
        /// <summary>The areas one plan may hold over all its levels, unless the environment variable below says otherwise.</summary>
        public const int DefaultMaxPlanAreas = 1000;
        public const string MaxAreaElementsVariable = "VARAV_PLAN_MAX_AREA_ELEMENTS";
        public const string MaxPlanAreasVariable = "VARAV_PLAN_MAX_AREAS";

        // A real home stays far below both; what is over them would take the client minutes to build.
        static int maxAreaElements = Setting(MaxAreaElementsVariable, DefaultMaxAreaElements);
        static int maxPlanAreas = Setting(MaxPlanAreasVariable, DefaultMaxPlanAreas);

        /// <summary>The elements one area may hold; tests change it.</summary>
        public static int MaxAreaElements
        {
            get { return maxAreaElements; }
            set { maxAreaElements = value; }
        }

        /// <summary>The areas one plan may hold; tests change it.</summary>
        public static int MaxPlanAreas
        {
            get { return maxPlanAreas; }
            set { maxPlanAreas = value; }
        }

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
                        byte[] text = plan.ExecuteScalar() as byte[];
                        string shape = JSONText.Measure(text);
                        if (shape != null)
                        {
                            reason = PlanShapePrefix + shape;
                            return false;
                        }
                        reason = PlanSize(JSONText.Parse(Encoding.UTF8.GetString(text)));
                        if (reason != null)
                            return false;
                        reason = string.Empty;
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

        /// <summary>
        /// Null when every plan of the description keeps to the bounds on areas and elements; else
        /// the first one that does not, in plain words. What is no list counts as none, as the plan's
        /// build reads it.
        /// </summary>
        public static string PlanSize(JSONNode description)
        {
            foreach (JSONNode plan in Entries(Member(description, ServerLinkConstants.PlanKeyPlans)))
            {
                long areas = 0;
                foreach (JSONNode level in Entries(Member(plan, ServerLinkConstants.PlanKeyLevels)))
                {
                    foreach (JSONNode area in Entries(Member(level, ServerLinkConstants.PlanKeyAreas)))
                    {
                        areas++;
                        JSONNode elements = Member(area, ServerLinkConstants.PlanKeyElements);
                        int count = elements is JSONListNode ? elements.Count : 0;
                        if (count > maxAreaElements)
                            return string.Format(CultureInfo.InvariantCulture, TooManyElementsFormat, count, maxAreaElements);
                    }
                }
                if (areas > maxPlanAreas)
                    return string.Format(CultureInfo.InvariantCulture, TooManyAreasFormat, areas, maxPlanAreas);
            }
            return null;
        }

        static JSONNode Member(JSONNode node, string key)
        {
            if (!(node is JSONObjectNode))
                return null;
            JSONNode member = node.GetByKey(key);
            return JSONNode.Equal(member, null) ? null : member;
        }

        static readonly JSONNode[] NoEntries = new JSONNode[0];

        static IEnumerable<JSONNode> Entries(JSONNode list)
        {
            return list is JSONListNode ? list.Children : NoEntries;
        }

        // A positive whole number from the environment, else the default.
        static int Setting(string variable, int fallback)
        {
            int value;
            string text = Environment.GetEnvironmentVariable(variable);
            return int.TryParse(text, NumberStyles.None, CultureInfo.InvariantCulture, out value) && value > 0 ? value : fallback;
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

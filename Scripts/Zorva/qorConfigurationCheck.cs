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
        const string TooHeavyFormat = "an area's elements build as much as {0} switches, more than {1}";
        const string PicturesTooLargeFormat = "the pictures of plan \"{0}\" take {1} MB decoded, more than {2} MB";
        const string PictureUnreadableFormat = "the picture \"{0}\" of plan \"{1}\" is no PNG or JPEG the client decodes";
        // Every stored picture, by name: the last row of a name is the one the reader takes.
        const string ImageTablesStatement = "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '" +
            ServerLinkConstants.ConfigurationImageTable + "'";
        const string ImagesStatement = "SELECT " + ServerLinkConstants.ConfigurationKeyColumn + ", " +
            ServerLinkConstants.ConfigurationDataColumn + " FROM " + ServerLinkConstants.ConfigurationImageTable + " ORDER BY rowid";
        const long Megabyte = 1024 * 1024;

        /// <summary>The elements one area may hold, unless the environment variable below says otherwise.</summary>
        public const int DefaultMaxAreaElements = 2000;
        /// <summary>The areas one plan may hold over all its levels, unless the environment variable below says otherwise.</summary>
        public const int DefaultMaxPlanAreas = 1000;
        public const string MaxAreaElementsVariable = "VARAV_PLAN_MAX_AREA_ELEMENTS";
        public const string MaxPlanAreasVariable = "VARAV_PLAN_MAX_AREAS";
        /// <summary>
        /// What one area's elements may build, in one-state switches (see <see cref="ElementWeight"/>),
        /// unless the environment variable below says otherwise.
        /// </summary>
        public const int DefaultMaxAreaWeight = 2000;
        public const string MaxAreaWeightVariable = "VARAV_PLAN_MAX_AREA_WEIGHT";
        /// <summary>
        /// The megabytes one plan's pictures may take decoded at the sizes the client keeps them,
        /// each picture once, unless the environment variable below says otherwise.
        /// </summary>
        public const int DefaultMaxPictureMegabytes = 64;
        public const string MaxPictureMegabytesVariable = "VARAV_PLAN_MAX_PICTURE_MB";

        // A real home stays far below both; what is over them would take the client minutes to build.
        static int maxAreaElements = Setting(MaxAreaElementsVariable, DefaultMaxAreaElements);
        static int maxPlanAreas = Setting(MaxPlanAreasVariable, DefaultMaxPlanAreas);
        // Elements differ in what they build a hundredfold: counting them is not enough.
        static int maxAreaWeight = Setting(MaxAreaWeightVariable, DefaultMaxAreaWeight);
        // Pictures cost what they take decoded, not what they take stored: a picture of one colour
        // stores in a few kilobytes and decodes to megabytes.
        static int maxPictureMegabytes = Setting(MaxPictureMegabytesVariable, DefaultMaxPictureMegabytes);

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

        /// <summary>What one area's elements may build, in one-state switches; tests change it.</summary>
        public static int MaxAreaWeight
        {
            get { return maxAreaWeight; }
            set { maxAreaWeight = value; }
        }

        /// <summary>The megabytes one plan's pictures may take decoded; tests change it.</summary>
        public static int MaxPictureMegabytes
        {
            get { return maxPictureMegabytes; }
            set { maxPictureMegabytes = value; }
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
                        JSONNode description = JSONText.Parse(Encoding.UTF8.GetString(text));
                        reason = PlanSize(description) ?? PictureSize(description, StoredPictures(db));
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
        /// Null when every plan of the description keeps to the bounds on areas, elements and what
        /// an area's elements build; else the first one that does not, in plain words. What is no
        /// list counts as none, as the plan's build reads it.
        /// </summary>
        public static string PlanSize(JSONNode description)
        {
            var kinds = new Dictionary<string, JSONNode>();
            foreach (JSONNode definition in Entries(Member(description, ServerLinkConstants.PlanKeyDefinitions)))
            {
                string id = TextOf(Member(definition, ServerLinkConstants.PlanKeyId));
                if (!kinds.ContainsKey(id))
                    kinds[id] = definition;
            }
            foreach (JSONNode plan in Entries(Member(description, ServerLinkConstants.PlanKeyPlans)))
            {
                long areas = 0, heaviest = 0;
                foreach (JSONNode level in Entries(Member(plan, ServerLinkConstants.PlanKeyLevels)))
                {
                    foreach (JSONNode area in Entries(Member(level, ServerLinkConstants.PlanKeyAreas)))
                    {
                        areas++;
                        JSONNode elements = Member(area, ServerLinkConstants.PlanKeyElements);
                        int count = elements is JSONListNode ? elements.Count : 0;
                        if (count > maxAreaElements)
                            return string.Format(CultureInfo.InvariantCulture, TooManyElementsFormat, count, maxAreaElements);
                        long weight = 0;
                        foreach (JSONNode element in Entries(elements))
                        {
                            JSONNode definition;
                            // An element whose definition is missing is not built.
                            if (kinds.TryGetValue(TextOf(Member(element, ServerLinkConstants.PlanKeyDefinitionReference)), out definition))
                                weight += ElementWeight(definition, element);
                        }
                        heaviest = Math.Max(heaviest, (weight + WeightUnit - 1) / WeightUnit);
                    }
                }
                if (areas > maxPlanAreas)
                    return string.Format(CultureInfo.InvariantCulture, TooManyAreasFormat, areas, maxPlanAreas);
                // The heaviest area is named: the one the plan would have to shed most from.
                if (heaviest > maxAreaWeight)
                    return string.Format(CultureInfo.InvariantCulture, TooHeavyFormat, heaviest, maxAreaWeight);
            }
            return null;
        }

        /// <summary>An element's weight is counted in these parts of a one-state switch.</summary>
        public const int WeightUnit = 100;

        // What the build of an element of each kind takes against a one-state switch's (WeightUnit),
        // measured on forty elements of the kind, one state and five: the button with its widget,
        // the panel or the other controls of the kind, and for each state past the first its look
        // captured, dearer where the kind's panel takes the looks too. A weekly program builds
        // its schedule panel of the week's 168 hours: eighteen switches. A kind the client does
        // not know builds its button only.
        static readonly Dictionary<string, int[]> KindWeight = new Dictionary<string, int[]>
        {
            { ServerLinkConstants.PlanKindSwitch, new[] { 100, 50 } },
            { ServerLinkConstants.PlanKindCodeSwitch, new[] { 125, 55 } },
            { ServerLinkConstants.PlanKindColour, new[] { 135, 20 } },
            { ServerLinkConstants.PlanKindSelector, new[] { 100, 55 } },
            { ServerLinkConstants.PlanKindTrigger, new[] { 105, 55 } },
            { ServerLinkConstants.PlanKindPushButton, new[] { 110, 60 } },
            { ServerLinkConstants.PlanKindTextDisplay, new[] { 60, 10 } },
            { ServerLinkConstants.PlanKindStateDisplay, new[] { 55, 10 } },
            { ServerLinkConstants.PlanKindStateLabel, new[] { 55, 10 } },
            { ServerLinkConstants.PlanKindScene, new[] { 120, 55 } },
            { ServerLinkConstants.PlanKindAlarm, new[] { 140, 55 } },
            { ServerLinkConstants.PlanKindLevel, new[] { 120, 10 } },
            { ServerLinkConstants.PlanKindWeeklyProgram, new[] { 1850, 110 } },
            { ServerLinkConstants.PlanKindCamera, new[] { 115, 10 } },
            { ServerLinkConstants.PlanKindNumber, new[] { 210, 15 } },
            { ServerLinkConstants.PlanKindGauge, new[] { 130, 10 } },
            { ServerLinkConstants.PlanKindDimmer, new[] { 215, 20 } },
            { ServerLinkConstants.PlanKindTwoCommands, new[] { 140, 70 } },
            { ServerLinkConstants.PlanKindText, new[] { 70, 10 } },
            { ServerLinkConstants.PlanKindLink, new[] { 65, 10 } },
        };
        static readonly int[] UnknownKindWeight = { 65, 10 };

        /// <summary>What the element builds, in parts of a one-state switch (<see cref="WeightUnit"/>).</summary>
        public static long ElementWeight(JSONNode definition, JSONNode element)
        {
            string kind = TextOf(Member(definition, ServerLinkConstants.PlanKeyKind));
            int[] weight;
            if (!KindWeight.TryGetValue(kind, out weight))
                weight = UnknownKindWeight;
            JSONNode states = Member(element, ServerLinkConstants.PlanKeyStates);
            int count = states is JSONListNode ? states.Count : 0;
            return weight[0] + (long)weight[1] * Math.Max(0, count - 1);
        }

        static string TextOf(JSONNode node)
        {
            return node == null || node is JSONObjectNode || node is JSONListNode ? "" : node.Text ?? "";
        }

        /// <summary>
        /// Null when the pictures of every plan of the description keep to the bound on their
        /// decoded bytes, at the sizes the client keeps them; else the first plan over it.
        /// </summary>
        public static string PictureSize(JSONNode description, IDictionary<string, qorPlanPictures.StoredPicture> pictures)
        {
            foreach (JSONNode plan in Entries(Member(description, ServerLinkConstants.PlanKeyPlans)))
            {
                string unreadable;
                long bytes = qorPlanPictures.PlanPictureBytes(description, plan, pictures, out unreadable);
                JSONNode name = Member(plan, ServerLinkConstants.PlanKeyName);
                string planName = name != null && !(name is JSONObjectNode) && !(name is JSONListNode) ? name.Text : "";
                // What cannot be weighed would be decoded whole or not at all: neither is shown.
                if (unreadable != null)
                    return string.Format(CultureInfo.InvariantCulture, PictureUnreadableFormat, unreadable, planName);
                if (bytes > maxPictureMegabytes * Megabyte)
                    return string.Format(CultureInfo.InvariantCulture, PicturesTooLargeFormat, planName,
                                         (bytes + Megabyte - 1) / Megabyte, maxPictureMegabytes);
            }
            return null;
        }

        // Each stored picture's size as its decoder weighs it and a digest of what it holds; none
        // when the file has no picture table. A picture the decoders would not decode is kept with
        // no size: the plan that shows it is refused.
        static Dictionary<string, qorPlanPictures.StoredPicture> StoredPictures(qorConfigurationDatabase.Guarded db)
        {
            var pictures = new Dictionary<string, qorPlanPictures.StoredPicture>();
            using (SqliteCommand tables = db.Command(ImageTablesStatement))
                if (Convert.ToInt64(tables.ExecuteScalar(), CultureInfo.InvariantCulture) <= 0)
                    return pictures;
            using (var md5 = System.Security.Cryptography.MD5.Create())
            using (SqliteCommand images = db.Command(ImagesStatement))
            using (SqliteDataReader rows = images.ExecuteReader())
            {
                while (rows.Read())
                {
                    string name = rows.GetValue(0) as string;
                    byte[] data = rows.GetValue(1) as byte[];
                    if (name == null)
                        continue;
                    // No bytes read as none at all, as the build reads them.
                    if (data == null || data.Length == 0)
                    {
                        pictures.Remove(name);
                        continue;
                    }
                    qorPlanPictures.StoredPicture picture;
                    if (!qorPlanPictures.StoredSize(data, out picture.Width, out picture.Height, out picture.PixelBytes))
                        picture.Width = picture.Height = picture.PixelBytes = 0;
                    picture.Content = Convert.ToBase64String(md5.ComputeHash(data));
                    pictures[name] = picture;
                }
            }
            return pictures;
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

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
    /// no plan with more areas than its bounds, no field that sizes what the build makes past its
    /// bound (<see cref="FieldLimits"/>), every level and area with a style the build can show. The
    /// check opens the file read-only, guarded, and changes nothing.
    /// </summary>
    public static class qorConfigurationCheck
    {
        public const string RefusedPrefix = "configuration refused: ";
        public const string MissingText = "no file";
        public const string NotDatabaseText = "not a database";
        public const string DamagedText = "damaged: ";
        public const string NoPlanText = "no plan description";
        public const string WriteAheadText = "kept in write-ahead log mode, which the client does not read";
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
        const string PicturesTooSlowFormat = "the pictures of plan \"{0}\" take {1} million pixels to decode, more than {2} million";
        const long Megapixel = 1000 * 1000;

        /// <summary>
        /// The pixels the decoders may go through for one plan's pictures: about a second a
        /// 1.2 million on a slow device, so half a minute at most. 200 pictures of 10000 x 10000,
        /// each shown as its 64 x 64 corner (128 million pixels gone through for 3 MB kept), took
        /// 107 s to show; the demo's go through 6 million.
        /// </summary>
        public const long DefaultMaxDecodedPixels = 32 * Megapixel;
        static long maxDecodedPixels = DefaultMaxDecodedPixels;

        /// <summary>The pixels the decoders may go through for one plan's pictures; tests change it.</summary>
        public static long MaxDecodedPixels
        {
            get { return maxDecodedPixels; }
            set { maxDecodedPixels = value; }
        }
        const string PictureUnreadableFormat = "the picture \"{0}\" of plan \"{1}\" is no PNG or JPEG the client decodes";
        // The tables of the file, and the rows of each: counted by the database from its pages,
        // without a value read.
        const string TablesStatement = "SELECT name FROM sqlite_master WHERE type = 'table'";
        const string RowsStatementFormat = "SELECT count(*) FROM \"{0}\"";
        const string TooManyRowsFormat = "the {0} table holds {1} rows, more than {2}";
        // Every stored picture's name, row and the size of its value as the database records it
        // (a blob's length is read from its record, not from its bytes); the last row of a name is
        // the one the reader takes. Then the bytes of those the plan shows, one row each.
        const string ImagesStatement = "SELECT rowid, " + ServerLinkConstants.ConfigurationKeyColumn + ", typeof(" +
            ServerLinkConstants.ConfigurationDataColumn + "), length(" + ServerLinkConstants.ConfigurationDataColumn + ") FROM " +
            ServerLinkConstants.ConfigurationImageTable + " ORDER BY rowid";
        const string ImageStatement = "SELECT " + ServerLinkConstants.ConfigurationDataColumn + " FROM " +
            ServerLinkConstants.ConfigurationImageTable + " WHERE rowid = @row";
        const string RowParameter = "@row";
        const string PictureTooLongFormat = "the picture \"{0}\" is longer than {1} bytes";

        /// <summary>
        /// The rows one table of a configuration may hold: a plan of every bound names far fewer
        /// pictures. Past it, every picture the build reads would be looked for through a million
        /// rows (a picture table of a million tiny rows made frames of three seconds).
        /// </summary>
        public const int MaxTableRows = 20000;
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

        /// <summary>One bound of the plan's check on a field that sizes what the build makes: its setting and its value.</summary>
        public sealed class Limit
        {
            public readonly string Variable;
            public readonly int Default;
            /// <summary>The bound in force; tests change it.</summary>
            public int Value;

            public Limit(string variable, int fallback)
            {
                Variable = variable;
                Default = fallback;
                Value = Setting(variable, fallback);
            }
        }

        // The fields the build sizes its work or memory by, each bound where it enters: a count of
        // what it makes, a text's length (its glyphs are laid out and drawn), a number's size (what it
        // scales is drawn that much larger). A real home stays far below each: the demo's gauge has 10
        // segments, its elements 5 looks at most, its names 20 characters. Over them one plan under
        // every other bound took gigabytes (a gauge of 20,000,000 segments) or never got ready
        // (2,000 texts of 1,000 characters).
        /// <summary>A gauge's segments, each a quad of its own.</summary>
        public static readonly Limit GaugeSegments = new Limit("VARAV_PLAN_MAX_GAUGE_SEGMENTS", 100);
        /// <summary>An element's looks (its "states"), each captured whole.</summary>
        public static readonly Limit Looks = new Limit("VARAV_PLAN_MAX_LOOKS", 32);
        /// <summary>A text the plan shows: a plan's, level's, area's or element's name, a definition's label, a state's text.</summary>
        public static readonly Limit TextLength = new Limit("VARAV_PLAN_MAX_TEXT_LENGTH", 256);
        /// <summary>A definition's configuration text, a document of its own read as the element is made.</summary>
        public static readonly Limit SettingsLength = new Limit("VARAV_PLAN_MAX_SETTINGS_LENGTH", 4096);
        /// <summary>A link's address and a code switch's access code.</summary>
        public static readonly Limit AddressLength = new Limit("VARAV_PLAN_MAX_ADDRESS_LENGTH", 2048);
        /// <summary>A dimmer's or two commands' group entries, each a binding.</summary>
        public static readonly Limit GroupEntries = new Limit("VARAV_PLAN_MAX_GROUP_ENTRIES", 16);
        /// <summary>A plan's levels, each a button and a bar of tabs.</summary>
        public static readonly Limit Levels = new Limit("VARAV_PLAN_MAX_LEVELS", 100);
        /// <summary>The size of an element's scale and factors and of a style's scale, either way.</summary>
        public static readonly Limit Scale = new Limit("VARAV_PLAN_MAX_SCALE", 16);

        /// <summary>Every bound on one field, in the order the README lists them.</summary>
        public static readonly Limit[] FieldLimits = { GaugeSegments, Looks, TextLength, SettingsLength, AddressLength, GroupEntries, Levels, Scale };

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
            bool planStatements = false;
            try
            {
                if (string.IsNullOrEmpty(path) || !File.Exists(path))
                {
                    reason = MissingText;
                    return false;
                }
                bool writeAhead;
                if (!HasHeader(path, out writeAhead))
                {
                    reason = NotDatabaseText;
                    return false;
                }
                // Such a file is read through files of its own beside it, which a read-only
                // connection can neither make nor do without: refused before anything opens it,
                // so that nothing is left beside it.
                if (writeAhead)
                {
                    reason = WriteAheadText;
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
                    reason = TableRows(db);
                    if (reason != null)
                        return false;
                    // No plan text past its bound is read at all.
                    db.LimitValues(qorConfigurationDatabase.MaxPlanTextBytes);
                    planStatements = true;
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
                        reason = PlanSize(description) ?? PlanStyles(description) ?? PlanExtents(description);
                        if (reason != null)
                            return false;
                        planStatements = false;
                        db.LimitValues(qorConfigurationDatabase.MaxValueBytes);
                        Dictionary<string, qorPlanPictures.StoredPicture> pictures;
                        reason = StoredPictures(db, PictureNames(description), out pictures) ?? PictureSize(description, pictures) ??
                                 MissingPicture(description, pictures);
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
                if (guarded != null && planStatements && qorConfigurationDatabase.Guarded.TooLong(e))
                {
                    reason = string.Format(CultureInfo.InvariantCulture, PlanTooLongFormat, qorConfigurationDatabase.MaxPlanTextBytes);
                    return false;
                }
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
            // A definition is read once for all the elements that name it.
            var definitionFaults = new Dictionary<JSONNode, string>();
            int planNumber = 0;
            foreach (JSONNode plan in Entries(Member(description, ServerLinkConstants.PlanKeyPlans)))
            {
                planNumber++;
                string planPlace = Place("plan", planNumber, plan);
                string fault = TextFault(plan, ServerLinkConstants.PlanKeyName, TextLength) ??
                               StyleScaleFault(Member(plan, ServerLinkConstants.PlanKeyPlanButton), ServerLinkConstants.PlanKeyPlanButton);
                JSONNode levels = Member(plan, ServerLinkConstants.PlanKeyLevels);
                if (fault == null && levels is JSONListNode && levels.Count > Levels.Value)
                    fault = CountFault(ServerLinkConstants.PlanKeyLevels, levels.Count, Levels);
                if (fault != null)
                    return planPlace + ": " + fault;
                var measure = new PlanMeasure(description, plan);
                var glyphs = new PlanGlyphs();
                long areas = 0, heaviest = 0;
                int levelNumber = 0;
                foreach (JSONNode level in Entries(levels))
                {
                    levelNumber++;
                    string levelPlace = planPlace + ", " + Place("level", levelNumber, level);
                    fault = TextFault(level, ServerLinkConstants.PlanKeyName, TextLength) ??
                            StyleScaleFault(Member(level, ServerLinkConstants.PlanKeyStyle), ServerLinkConstants.PlanKeyStyle);
                    if (fault != null)
                        return levelPlace + ": " + fault;
                    int areaNumber = 0;
                    foreach (JSONNode area in Entries(Member(level, ServerLinkConstants.PlanKeyAreas)))
                    {
                        areas++;
                        areaNumber++;
                        JSONNode elements = Member(area, ServerLinkConstants.PlanKeyElements);
                        int count = elements is JSONListNode ? elements.Count : 0;
                        if (count > maxAreaElements)
                            return string.Format(CultureInfo.InvariantCulture, TooManyElementsFormat, count, maxAreaElements);
                        string areaPlace = levelPlace + ", " + Place("area", areaNumber, area);
                        fault = TextFault(area, ServerLinkConstants.PlanKeyName, TextLength) ??
                                StyleScaleFault(Member(area, ServerLinkConstants.PlanKeyStyle), ServerLinkConstants.PlanKeyStyle);
                        if (fault != null)
                            return areaPlace + ": " + fault;
                        long weight = 0;
                        int elementNumber = 0;
                        var shown = new AreaPictures();
                        foreach (JSONNode element in Entries(elements))
                        {
                            elementNumber++;
                            JSONNode definition;
                            // An element whose definition is missing is not built.
                            if (!kinds.TryGetValue(TextOf(Member(element, ServerLinkConstants.PlanKeyDefinitionReference)), out definition))
                                continue;
                            fault = ElementFault(element);
                            if (fault == null && !definitionFaults.TryGetValue(definition, out fault))
                                definitionFaults[definition] = fault = DefinitionFault(definition);
                            if (fault == null)
                                fault = glyphs.Add(definition, element, measure);
                            if (fault != null)
                                return areaPlace + ", " + Place("element", elementNumber, element) + ": " + fault;
                            weight += ElementWeight(definition, element, measure) + shown.Add(element, measure);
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

        const string PlanSizeFormat = "\"{0}\" is {1} by {2}, no size a plan is drawn at";

        // Every position and size on the plan is divided by its size, read as whole numbers: a
        // size that reads as none (0, -0, NaN, 1e308, a text) draws nothing.
        /// <summary>Null when every plan has a size it can be drawn at; else the first that has not, with its place.</summary>
        public static string PlanExtents(JSONNode description)
        {
            int planNumber = 0;
            foreach (JSONNode plan in Entries(Member(description, ServerLinkConstants.PlanKeyPlans)))
            {
                planNumber++;
                string fault = PlanSizeFault(plan);
                if (fault != null)
                    return Place("plan", planNumber, plan) + ": " + fault;
            }
            return null;
        }

        static string PlanSizeFault(JSONNode plan)
        {
            JSONNode size = Member(plan, ServerLinkConstants.PlanKeyPlanSize);
            JSONNode width = Member(size, ServerLinkConstants.PlanKeyWidth), height = Member(size, ServerLinkConstants.PlanKeyHeight);
            int w = width == null || width is JSONObjectNode || width is JSONListNode ? 0 : width.IntegerValue;
            int h = height == null || height is JSONObjectNode || height is JSONListNode ? 0 : height.IntegerValue;
            if (w > 0 && h > 0)
                return null;
            return string.Format(CultureInfo.InvariantCulture, PlanSizeFormat, ServerLinkConstants.PlanKeyPlanSize, Written(width), Written(height));
        }

        static string Written(JSONNode node)
        {
            if (node == null)
                return "none";
            string text = node is JSONObjectNode || node is JSONListNode ? "none" : node.Text ?? "";
            return text.Length > PlaceNameLength ? text.Substring(0, PlaceNameLength) + "..." : text;
        }

        const string CountFormat = "\"{0}\" holds {1}, more than {2}";
        const string NumberFormat = "\"{0}\" is {1}, more than {2}";
        const string ScaleFormat = "\"{0}\" is {1}, beyond {2} either way";
        const string LengthFormat = "\"{0}\" holds {1} characters, more than {2}";
        // A place is named by its number and as much of its name as reads at a glance.
        const int PlaceNameLength = 32;

        static string Place(string what, int number, JSONNode node)
        {
            string place = what + " " + number.ToString(CultureInfo.InvariantCulture);
            string name = TextOf(Member(node, ServerLinkConstants.PlanKeyName));
            if (name.Length == 0)
                return place;
            return place + " \"" + (name.Length > PlaceNameLength ? name.Substring(0, PlaceNameLength) + "..." : name) + "\"";
        }

        static string CountFault(string field, long count, Limit limit)
        {
            return string.Format(CultureInfo.InvariantCulture, CountFormat, field, count, limit.Value);
        }

        static string TextFault(JSONNode node, string field, Limit limit)
        {
            int length = TextOf(Member(node, field)).Length;
            return length > limit.Value ? string.Format(CultureInfo.InvariantCulture, LengthFormat, field, length, limit.Value) : null;
        }

        // A number the build reads as a float: within the bound on scales either way, and finite.
        static string ScaleFault(JSONNode node, string field)
        {
            JSONNode member = Member(node, field);
            if (member == null || member is JSONObjectNode || member is JSONListNode)
                return null;
            float value = member.FloatValue;
            if (!float.IsNaN(value) && Math.Abs(value) <= Scale.Value)
                return null;
            return string.Format(CultureInfo.InvariantCulture, ScaleFormat, field, member.Text, Scale.Value);
        }

        static string StyleScaleFault(JSONNode style, string field)
        {
            string fault = ScaleFault(style, ServerLinkConstants.PlanKeyScale);
            return fault != null ? field + " " + fault : null;
        }

        // What an element's own members ask the build for.
        static string ElementFault(JSONNode element)
        {
            JSONNode states = Member(element, ServerLinkConstants.PlanKeyStates);
            if (states is JSONListNode && states.Count > Looks.Value)
                return CountFault(ServerLinkConstants.PlanKeyStates, states.Count, Looks);
            return TextFault(element, ServerLinkConstants.PlanKeyName, TextLength) ??
                   ScaleFault(element, ServerLinkConstants.PlanKeyScale) ??
                   ScaleFault(element, ServerLinkConstants.PlanKeyFactorX) ??
                   ScaleFault(element, ServerLinkConstants.PlanKeyFactorY);
        }

        // What the members of an element's definition ask the build for, as its kind reads them.
        static string DefinitionFault(JSONNode definition)
        {
            string fault = TextFault(definition, ServerLinkConstants.PlanKeyLabel, TextLength) ??
                           TextFault(definition, ServerLinkConstants.PlanKeyAccessCode, AddressLength) ??
                           TextFault(definition, ServerLinkConstants.PlanKeyAddress, AddressLength) ??
                           TextFault(definition, ServerLinkConstants.PlanKeyConfiguration, SettingsLength);
            if (fault != null)
                return "its definition's " + fault;
            JSONNode segments = Member(definition, ServerLinkConstants.PlanKeyGaugeSegments);
            if (segments != null && !(segments is JSONObjectNode) && !(segments is JSONListNode) && segments.IntegerValue > GaugeSegments.Value)
                return "its definition's " + string.Format(CultureInfo.InvariantCulture, NumberFormat, ServerLinkConstants.PlanKeyGaugeSegments,
                                                           segments.IntegerValue, GaugeSegments.Value);
            JSONNode group = Member(definition, ServerLinkConstants.PlanKeyGroupList);
            if (group is JSONListNode && group.Count > GroupEntries.Value)
                return "its definition's " + CountFault(ServerLinkConstants.PlanKeyGroupList, group.Count, GroupEntries);
            JSONNode looks = Member(definition, ServerLinkConstants.PlanKeyStates);
            if (looks is JSONListNode && looks.Count > Looks.Value)
                return "its definition's " + CountFault(ServerLinkConstants.PlanKeyStates, looks.Count, Looks);
            // The state texts and colours the build reads, one of each a look: those the definition
            // holds, found among its members, so that the work is what the file holds whatever the
            // bound on looks is set to.
            foreach (KeyValuePair<string, JSONNode> member in (JSONObjectNode)definition)
            {
                string key = member.Key ?? "";
                if (LookOf(key, ServerLinkConstants.PlanStateTextPrefix) < 0 && LookOf(key, ServerLinkConstants.PlanStateColourPrefix) < 0)
                    continue;
                // The member the build reads under that name, as it reads it.
                fault = TextFault(definition, key, TextLength);
                if (fault != null)
                    return "its definition's " + fault;
            }
            return null;
        }

        // The look a member named the prefix and a number stands for, as the build names them
        // ("state text 0" and on); -1 for a member of another name or of a look past the bound,
        // which no element's build reads.
        static int LookOf(string key, string prefix)
        {
            if (!key.StartsWith(prefix, StringComparison.Ordinal))
                return -1;
            string number = key.Substring(prefix.Length);
            int look;
            if (!int.TryParse(number, NumberStyles.None, CultureInfo.InvariantCulture, out look) || look >= Looks.Value ||
                number != look.ToString(CultureInfo.InvariantCulture))
                return -1;
            return look;
        }

        const string NoStyleText = "has no style";
        const string RepeatedDefinitionFormat = "the definition id \"{0}\" is repeated";
        const string StyleNamesNothingFormat = "its {0} names the image \"{1}\", which no resource names";

        /// <summary>
        /// Null when every level and area of every plan has a style whose image a resource names
        /// (and the plan's button, where it has one): what the build shows a level's button and an
        /// area's tab with, and fails on before the plan shows; and no definition id is repeated.
        /// Else the first fault.
        /// </summary>
        public static string PlanStyles(JSONNode description)
        {
            // The build fails on a repeated definition id before it shows anything too.
            var ids = new HashSet<string>();
            foreach (JSONNode definition in Entries(Member(description, ServerLinkConstants.PlanKeyDefinitions)))
            {
                string id = TextOf(Member(definition, ServerLinkConstants.PlanKeyId));
                if (!ids.Add(id))
                    return string.Format(CultureInfo.InvariantCulture, RepeatedDefinitionFormat,
                                         id.Length > PlaceNameLength ? id.Substring(0, PlaceNameLength) + "..." : id);
            }
            var names = new HashSet<string>();
            foreach (JSONNode entry in Entries(Member(Member(description, ServerLinkConstants.PlanKeyResources), ServerLinkConstants.PlanKeyResourceList)))
            {
                string key = TextOf(Member(entry, ServerLinkConstants.PlanKeyEntryKey));
                if (key.Length > 0)
                    names.Add(key);
            }
            int planNumber = 0;
            foreach (JSONNode plan in Entries(Member(description, ServerLinkConstants.PlanKeyPlans)))
            {
                planNumber++;
                string planPlace = Place("plan", planNumber, plan);
                // An area's picture is a resource of the plan too, under its own name.
                var shown = new HashSet<string>(names);
                foreach (JSONNode level in Entries(Member(plan, ServerLinkConstants.PlanKeyLevels)))
                    foreach (JSONNode area in Entries(Member(level, ServerLinkConstants.PlanKeyAreas)))
                    {
                        string image = TextOf(Member(area, ServerLinkConstants.PlanKeyAreaImage));
                        if (image.Length > 0)
                            shown.Add(image);
                    }
                JSONNode button = Member(plan, ServerLinkConstants.PlanKeyPlanButton);
                string fault = button != null ? StyleFault(button, ServerLinkConstants.PlanKeyPlanButton, shown) : null;
                if (fault != null)
                    return planPlace + ": " + fault;
                int levelNumber = 0;
                foreach (JSONNode level in Entries(Member(plan, ServerLinkConstants.PlanKeyLevels)))
                {
                    levelNumber++;
                    string levelPlace = planPlace + ", " + Place("level", levelNumber, level);
                    fault = StyleFault(Member(level, ServerLinkConstants.PlanKeyStyle), ServerLinkConstants.PlanKeyStyle, shown);
                    if (fault != null)
                        return levelPlace + ": " + fault;
                    int areaNumber = 0;
                    foreach (JSONNode area in Entries(Member(level, ServerLinkConstants.PlanKeyAreas)))
                    {
                        areaNumber++;
                        fault = StyleFault(Member(area, ServerLinkConstants.PlanKeyStyle), ServerLinkConstants.PlanKeyStyle, shown);
                        if (fault != null)
                            return levelPlace + ", " + Place("area", areaNumber, area) + ": " + fault;
                    }
                }
            }
            return null;
        }

        static string StyleFault(JSONNode style, string field, HashSet<string> names)
        {
            if (!(style is JSONObjectNode))
                return NoStyleText;
            string image = TextOf(Member(style, ServerLinkConstants.PlanKeyImage));
            if (names.Contains(image))
                return null;
            return string.Format(CultureInfo.InvariantCulture, StyleNamesNothingFormat, field,
                                 image.Length > PlaceNameLength ? image.Substring(0, PlaceNameLength) + "..." : image);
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
            // A selector draws its list entry's text beside its button: 1,923 in one area at scale 1
            // drew later frames of 42.6 / 47.5 ms on one processor (p50 / p95), where 2,000
            // switches drew 40.8 / 43.8. Weighed by that draw, 1.15 switches.
            { ServerLinkConstants.PlanKindSelector, new[] { 115, 55 } },
            { ServerLinkConstants.PlanKindTrigger, new[] { 105, 55 } },
            { ServerLinkConstants.PlanKindPushButton, new[] { 110, 60 } },
            // A text display builds little, but its text is a draw of its own every frame, not
            // batched with the others': 2,000 of them drew later frames of 44 ms on one processor
            // (p50; 2,000 switches 24, the demo 10). Weighed by that draw, 2.5 switches.
            { ServerLinkConstants.PlanKindTextDisplay, new[] { 250, 10 } },
            { ServerLinkConstants.PlanKindStateDisplay, new[] { 55, 10 } },
            // A state label builds as little as a state display, but draws as dearly as four
            // switches: 2,000 of one look at scale 1 drew later frames of 132 ms on one processor
            // (p50), where 2,000 switches drew 44 ms and the demo some 8 on the same; 560 of them
            // (3.45 switches each) still 47 ms (p95), where 2,000 switches drew 42-47.
            { ServerLinkConstants.PlanKindStateLabel, new[] { 400, 10 } },
            { ServerLinkConstants.PlanKindScene, new[] { 120, 55 } },
            { ServerLinkConstants.PlanKindAlarm, new[] { 140, 55 } },
            { ServerLinkConstants.PlanKindLevel, new[] { 120, 10 } },
            { ServerLinkConstants.PlanKindWeeklyProgram, new[] { 1850, 110 } },
            // A camera's picture is asked for, decoded and drawn again every second it is shown:
            // 1,650 cameras in one area made every later frame 122 ms, 449 still 62 ms (p50) and 65
            // (p95) on one processor, about 0.13 ms each past the demo's 8. Weighed so that an area
            // at the bound holds the 268 whose frames take what 2,000 switches' do, 42 ms.
            { ServerLinkConstants.PlanKindCamera, new[] { 745, 10 } },
            { ServerLinkConstants.PlanKindNumber, new[] { 210, 15 } },
            // A gauge's segments are quads of their own, drawn every frame: an area of 1,538 at
            // scale 1 drew later frames of 64 ms on one processor (p95), where the switches that
            // fill an area drew 44. Weighed by that draw.
            { ServerLinkConstants.PlanKindGauge, new[] { 195, 10 } },
            { ServerLinkConstants.PlanKindDimmer, new[] { 215, 20 } },
            { ServerLinkConstants.PlanKindTwoCommands, new[] { 140, 70 } },
            { ServerLinkConstants.PlanKindText, new[] { 70, 10 } },
            // A link's button and its address's text draw dearer than they build: an area of 2,000
            // (the most an area holds) at scale 1 drew later frames of 52-64 ms on one processor
            // (p95), where 2,000 switches drew 41-49. Weighed by that draw, 1,600 an area.
            { ServerLinkConstants.PlanKindLink, new[] { 125, 10 } },
        };
        static readonly int[] UnknownKindWeight = { 65, 10 };

        /// <summary>
        /// What the element builds, in parts of a one-state switch (<see cref="WeightUnit"/>), without
        /// what it draws: see the overload with the plan's measure.
        /// </summary>
        public static long ElementWeight(JSONNode definition, JSONNode element)
        {
            return ElementWeight(definition, element, null);
        }

        /// <summary>
        /// What the element builds and draws every frame, in parts of a one-state switch
        /// (<see cref="WeightUnit"/>): its kind's build, its looks and texts, and the screen it
        /// covers at its scale and factors past what the kinds were weighed with. The pictures its
        /// looks show are weighed once for each area (<see cref="AreaPictures"/>).
        /// </summary>
        public static long ElementWeight(JSONNode definition, JSONNode element, PlanMeasure measure)
        {
            return BuildWeight(definition, element) + (measure != null ? measure.FillWeight(element) : 0);
        }

        static long BuildWeight(JSONNode definition, JSONNode element)
        {
            string kind = TextOf(Member(definition, ServerLinkConstants.PlanKeyKind));
            int[] weight;
            if (!KindWeight.TryGetValue(kind, out weight))
                weight = UnknownKindWeight;
            JSONNode states = Member(element, ServerLinkConstants.PlanKeyStates);
            int count = states is JSONListNode ? states.Count : 0;
            long name = Math.Max(0, TextOf(Member(element, ServerLinkConstants.PlanKeyName)).Length - NameInKindWeight);
            long words = kind == ServerLinkConstants.PlanKindText ? name * FittedCharacterWeight : (name + CharactersAWeight - 1) / CharactersAWeight;
            // Each look lays out its state text (a selector's list entry, a state label's text),
            // fitted into its place as a text's name is.
            long looks = 0;
            for (int i = 0; i < count; i++)
                looks += TextOf(Member(definition, ServerLinkConstants.PlanStateTextPrefix + i.ToString(CultureInfo.InvariantCulture))).Length;
            return weight[0] + (long)weight[1] * Math.Max(0, count - 1) + words + looks * FittedCharacterWeight;
        }

        // The kinds were weighed with names of up to this many characters; each further few
        // characters of a name weigh a part more, its glyphs laid out and drawn: 1,990 switches
        // named with 1,000 characters took 483 MB, with short names 285 MB. A text shows its name
        // fitted into its box, a word at a time: 1,700 texts of 256 characters took 63 s to show,
        // 37 ms each where a switch takes 7. A look's state text costs as much a character: 110
        // selectors of 32 looks with state texts of 256 characters took 120 s to show, a second
        // or more each.
        const int NameInKindWeight = 32;
        const int CharactersAWeight = 5;
        const int FittedCharacterWeight = 2;

        // What the rasteriser fills for a surface covering the whole plan, in parts of a switch. 1,999
        // switches of 14 x 14 plan units at scale 16 on the demo's 1024 x 768 plan (each 6.4 % of
        // the screen, 128 screens in all) drew frames of 530 ms on one processor: about 4 ms a
        // screen at 640 x 480. An area at the bound may fill six screens past what its kinds take,
        // about 25 ms, beside the demo's own frame of 10-17 ms.
        public const long ScreenFillWeight = 32000;
        // The kinds were weighed with looks of up to 64 x 64 plan units on a 1024 x 768 plan: what an
        // element covers up to that share is in its kind's weight.
        const double CoverInKindWeight = 64.0 * 64.0 / (1024.0 * 768.0);
        // A picture of its own shown by an area's elements: its texture, its material and a draw of
        // its own each frame, where the looks cut from one picture are drawn together. 1,400 pictures
        // of 90 x 90 on one area drew every later frame in 125 ms on one processor (p50), about 0.08
        // ms each: an area at the bound holds 400 of them, 32 ms.
        public const long PictureWeight = 500;
        // The kinds were weighed drawing the looks of the demo's pictures: so many are in their weight.
        public const int PicturesInKindWeight = 4;

        /// <summary>What the weights read of the plan an element stands on: its size and the names of its pictures.</summary>
        public sealed class PlanMeasure
        {
            readonly double width, height;
            readonly Dictionary<string, string> resources;

            public PlanMeasure(JSONNode description, JSONNode plan)
                : this(Member(plan, ServerLinkConstants.PlanKeyPlanSize), qorPlanPictures.Resources(description))
            {
            }

            /// <summary>The plan's size as its description gives it, and its resource table (a look's image to the stored picture).</summary>
            public PlanMeasure(JSONNode size, Dictionary<string, string> resources)
            {
                JSONNode w = Member(size, ServerLinkConstants.PlanKeyWidth), h = Member(size, ServerLinkConstants.PlanKeyHeight);
                width = w == null || w is JSONObjectNode || w is JSONListNode ? 0 : w.IntegerValue;
                height = h == null || h is JSONObjectNode || h is JSONListNode ? 0 : h.IntegerValue;
                this.resources = resources ?? new Dictionary<string, string>();
            }

            /// <summary>
            /// The screen the element covers at its scale and factors, past what its kind's weight
            /// holds: its first look's size on the plan, each side at most the plan's (what is past
            /// the screen is not filled), as a share of the plan, times <see cref="ScreenFillWeight"/>.
            /// </summary>
            public long FillWeight(JSONNode element)
            {
                if (width <= 0 || height <= 0)
                    return 0;
                List<JSONNode> states = ListOf(Member(element, ServerLinkConstants.PlanKeyStates));
                JSONNode size = states.Count > 0 ? Member(states[0], ServerLinkConstants.PlanKeySize) : null;
                double scale = Math.Abs(NumberOf(element, ServerLinkConstants.PlanKeyScale));
                double w = Math.Abs(NumberOf(size, ServerLinkConstants.PlanKeyWidth)) * scale * Math.Abs(NumberOf(element, ServerLinkConstants.PlanKeyFactorX));
                double h = Math.Abs(NumberOf(size, ServerLinkConstants.PlanKeyHeight)) * scale * Math.Abs(NumberOf(element, ServerLinkConstants.PlanKeyFactorY));
                if (double.IsNaN(w) || double.IsNaN(h))
                    return 0;
                double cover = Math.Min(w, width) / width * (Math.Min(h, height) / height) - CoverInKindWeight;
                return cover > 0 ? (long)Math.Ceiling(cover * ScreenFillWeight) : 0;
            }

            /// <summary>
            /// Whether the words surely fit the element's box at its text's own height, as the floor
            /// plan fits a text into it (wrapped at spaces, a backing's margin inside the box): each
            /// letter taken as wide as the widest of the font's Latin letters, each line as tall as
            /// the font's lines at their tallest. A text with a letter of another script, or of no
            /// box, may not fit.
            /// </summary>
            public bool FitsAtItsHeight(JSONNode element, string words)
            {
                if (width <= 0 || height <= 0)
                    return false;
                List<JSONNode> states = ListOf(Member(element, ServerLinkConstants.PlanKeyStates));
                JSONNode size = states.Count > 0 ? Member(states[0], ServerLinkConstants.PlanKeySize) : null;
                double scale = NumberOf(element, ServerLinkConstants.PlanKeyScale);
                double letter = qorGui3dTextSize * scale;
                // The box in the page's units: a plan unit is the page's height over the plan's.
                double unit = PageHeight() / height;
                double pad = letter * TextBackingPadding;
                double across = unit * IntegerOf(size, ServerLinkConstants.PlanKeyWidth) * scale * NumberOf(element, ServerLinkConstants.PlanKeyFactorX) - 2 * pad;
                double down = unit * IntegerOf(size, ServerLinkConstants.PlanKeyHeight) * scale * NumberOf(element, ServerLinkConstants.PlanKeyFactorY) - 2 * pad;
                if (!(letter > 0) || !(across > 0) || !(down > 0))
                    return false;
                // Wrapped as the widest letters would be: the real ones, narrower, take no more lines.
                double widest = WidestLetter * letter, line = 0;
                long lines = 1;
                foreach (string word in (words ?? string.Empty).Split(' '))
                {
                    if (word.Length == 0)
                        continue;
                    foreach (char c in word)
                        if (!MeasuredLetter(c))
                            return false;
                    double wide = word.Length * widest;
                    if (wide > across)
                        return false;
                    if (line == 0)
                        line = wide;
                    else if (line + widest + wide <= across)
                        line += widest + wide;
                    else
                    {
                        lines++;
                        line = wide;
                    }
                }
                return lines * TallestLine * letter <= down;
            }

            // As the floor plan lays its pages out: of the plan's shape, two units high less the
            // share the level column takes beside it or the tab bar above it.
            double PageHeight()
            {
                double aspect = width / height;
                double acrossLeft = 2 * aspect - LevelColumnWidth, downLeft = 2 - TabBarHeight;
                return acrossLeft / downLeft >= aspect ? 2 * (1 - LevelColumnWidth / 2) : 2 * (1 - LevelColumnWidth / (2 * aspect));
            }

            /// <summary>The stored picture a look shows, or null for one the resources do not name.</summary>
            public string PictureOf(JSONNode look)
            {
                string stored;
                return resources.TryGetValue(TextOf(Member(look, ServerLinkConstants.PlanKeyImage)), out stored) && stored.Length > 0 ? stored : null;
            }
        }

        /// <summary>
        /// The pictures one area's elements show, each weighed once (<see cref="PictureWeight"/>) past
        /// the first few, which the kinds' weights hold.
        /// </summary>
        public sealed class AreaPictures
        {
            readonly HashSet<string> seen = new HashSet<string>();

            /// <summary>What the pictures the element's looks show add to the area.</summary>
            public long Add(JSONNode element, PlanMeasure measure)
            {
                long weight = 0;
                if (measure == null)
                    return 0;
                foreach (JSONNode look in ListOf(Member(element, ServerLinkConstants.PlanKeyStates)))
                {
                    string picture = measure.PictureOf(look);
                    if (picture != null && seen.Add(picture) && seen.Count > PicturesInKindWeight)
                        weight += PictureWeight;
                }
                return weight;
            }
        }

        /// <summary>
        /// The glyphs of one font size: a text's is its height times the screen's, up to the
        /// text renderer's most (300), for the screen height the client is weighed at.
        /// </summary>
        public static int FontSize(double scale)
        {
            double size = Math.Abs(scale) * qorGui3dTextSize * GlyphScreenHeight * qorGui3dFontFactor;
            if (double.IsNaN(size) || size <= 0)
                return 0;
            return size >= MaximumFontSize ? MaximumFontSize : (int)size;
        }

        // As the text renderer: a text's height is the factory's text size times its scale, its font
        // size that times the screen's height and the font factor, at most 300. Weighed at a screen
        // 1080 high, the tallest the client is shown on: on the player's 480 the glyphs take a fifth.
        const double qorGui3dTextSize = 0.05, qorGui3dFontFactor = 0.5;
        const int MaximumFontSize = 300;
        // A text's backing's margin around its glyphs, in text heights.
        const double TextBackingPadding = 0.15;
        // The floor plan's level column and tab bar, in the page's units.
        const double LevelColumnWidth = 0.3, TabBarHeight = 0.3;
        // A letter of the font's Latin ones is at most this many text heights wide (an "@" or a "W"
        // about 1.0, rounded to whole pixels at the smallest sizes), a line at most this tall.
        const double WidestLetter = 1.2, TallestLine = 1.4;
        // As the floor plan fits a text into its box: when it does not fit at its height, the text
        // is laid out a step smaller at a time (each step this share of the one before) down to a
        // share of its height, every step's font size on the way making its glyphs.
        const float FitStep = 0.9f, LeastFitShare = 0.6f;
        const int MaxFitSteps = 8;

        static bool MeasuredLetter(char c)
        {
            return (c > ' ' && c < 0x7F) || (c >= 0xA0 && c <= 0xFF);
        }

        /// <summary>
        /// The font sizes a text of that scale is laid out at when it is fitted into a box it does
        /// not fit at its height: its own and every step's down, each once, the largest first.
        /// </summary>
        public static List<int> FittedFontSizes(double scale)
        {
            var sizes = new List<int>();
            float height = (float)Math.Abs(scale), h = height;
            for (int step = 0; ; step++)
            {
                int size = FontSize(h);
                if (size > 0 && !sizes.Contains(size))
                    sizes.Add(size);
                if (step >= MaxFitSteps - 1 || !(h * FitStep >= height * LeastFitShare) || !(h > 0f))
                    break;
                h *= FitStep;
            }
            return sizes;
        }

        public const int GlyphScreenHeight = 1080;
        /// <summary>
        /// The glyph pixels (letters times the square of their font size) one text may make: made in
        /// the frame the text is laid out, 4-6 million a second on one processor (one text of 256
        /// letters at font size 192 took a frame of 1.6-2.2 s), so 100-150 ms at the most on the
        /// tallest screen and a fifth of it on the player's. 60 letters of a title at three times
        /// the text size take 0.4 million.
        /// </summary>
        public const long MaxTextGlyphPixels = 600 * 1000;
        /// <summary>
        /// The glyph pixels a plan's texts may make over all their sizes: a quarter of the font
        /// texture of 4096 x 4096 every size's glyphs go into (40 texts of 256 letters at font size
        /// 192 failed to build it every frame), and under a second to make.
        /// </summary>
        public const long MaxPlanGlyphPixels = 4 * 1000 * 1000;
        const string TextGlyphsFormat = "its text makes {0} glyph pixels ({1} letters at font size {2}), more than {3}";
        const string PlanGlyphsFormat = "the plan's texts make {0} glyph pixels over their font sizes, more than {1}";

        /// <summary>The letters a plan's texts lay out at each font size: each letter of a size is made once.</summary>
        public sealed class PlanGlyphs
        {
            readonly Dictionary<int, HashSet<int>> letters = new Dictionary<int, HashSet<int>>();
            long pixels;

            /// <summary>The glyph pixels made so far.</summary>
            public long Pixels { get { return pixels; } }

            /// <summary>
            /// The texts the element lays out: a text's name at its scale, and at every size its
            /// fitting into its box takes unless it surely fits at its own (see
            /// <see cref="PlanMeasure.FitsAtItsHeight"/>; without a measure it may not); any other
            /// element's name under it, and a state label's state texts (one a look), at the text
            /// size. Null, or its fault when the text at its own size or the plan over all its
            /// sizes makes more glyphs than they may.
            /// </summary>
            public string Add(JSONNode definition, JSONNode element, PlanMeasure measure)
            {
                string kind = TextOf(Member(definition, ServerLinkConstants.PlanKeyKind));
                bool text = kind == ServerLinkConstants.PlanKindText;
                int size = FontSize(text ? NumberOf(element, ServerLinkConstants.PlanKeyScale) : 1.0);
                if (size <= 0)
                    return null;
                var own = new HashSet<int>();
                AddLetters(own, TextOf(Member(element, ServerLinkConstants.PlanKeyName)));
                if (kind == ServerLinkConstants.PlanKindStateLabel)
                {
                    int count = ListOf(Member(element, ServerLinkConstants.PlanKeyStates)).Count;
                    for (int i = 0; i < count && i < Looks.Value; i++)
                        AddLetters(own, TextOf(Member(definition, ServerLinkConstants.PlanStateTextPrefix + i.ToString(CultureInfo.InvariantCulture))));
                }
                if (own.Count == 0)
                    return null;
                long square = (long)size * size;
                long made = own.Count * square;
                if (made > MaxTextGlyphPixels)
                    return string.Format(CultureInfo.InvariantCulture, TextGlyphsFormat, made, own.Count, size, MaxTextGlyphPixels);
                // A text fitted into its box lays its letters out at each size on the way down in
                // the frame it is placed: those go into the font texture as well.
                List<int> sizes;
                if (text && (measure == null || !measure.FitsAtItsHeight(element, TextOf(Member(element, ServerLinkConstants.PlanKeyName)))))
                    sizes = FittedFontSizes(NumberOf(element, ServerLinkConstants.PlanKeyScale));
                else
                    sizes = new List<int> { size };
                foreach (int drawn in sizes)
                {
                    HashSet<int> ofSize;
                    if (!letters.TryGetValue(drawn, out ofSize))
                        letters[drawn] = ofSize = new HashSet<int>();
                    foreach (int letter in own)
                        if (ofSize.Add(letter))
                            pixels += (long)drawn * drawn;
                }
                if (pixels > MaxPlanGlyphPixels)
                    return string.Format(CultureInfo.InvariantCulture, PlanGlyphsFormat, pixels, MaxPlanGlyphPixels);
                return null;
            }

            // Each letter once, a pair of surrogates as one; a space makes no glyph.
            static void AddLetters(HashSet<int> into, string text)
            {
                for (int i = 0; i < text.Length; i++)
                {
                    if (char.IsWhiteSpace(text[i]))
                        continue;
                    if (char.IsHighSurrogate(text[i]) && i + 1 < text.Length && char.IsLowSurrogate(text[i + 1]))
                    {
                        into.Add(char.ConvertToUtf32(text[i], text[i + 1]));
                        i++;
                    }
                    else
                        into.Add(text[i]);
                }
            }
        }

        static double NumberOf(JSONNode node, string key)
        {
            JSONNode member = Member(node, key);
            if (member == null || member is JSONObjectNode || member is JSONListNode)
                return 0;
            return member.FloatValue;
        }

        // A number as the floor plan reads a whole one.
        static int IntegerOf(JSONNode node, string key)
        {
            JSONNode member = Member(node, key);
            if (member == null || member is JSONObjectNode || member is JSONListNode)
                return 0;
            return member.IntegerValue;
        }

        static List<JSONNode> ListOf(JSONNode list)
        {
            return list is JSONListNode ? new List<JSONNode>(list.Children) : new List<JSONNode>();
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
                long through;
                long bytes = qorPlanPictures.PlanPictureBytes(description, plan, pictures, out unreadable, out through);
                JSONNode name = Member(plan, ServerLinkConstants.PlanKeyName);
                string planName = name != null && !(name is JSONObjectNode) && !(name is JSONListNode) ? name.Text : "";
                // What cannot be weighed would be decoded whole or not at all: neither is shown.
                if (unreadable != null)
                    return string.Format(CultureInfo.InvariantCulture, PictureUnreadableFormat, unreadable, planName);
                if (bytes > maxPictureMegabytes * Megabyte)
                    return string.Format(CultureInfo.InvariantCulture, PicturesTooLargeFormat, planName,
                                         (bytes + Megabyte - 1) / Megabyte, maxPictureMegabytes);
                if (through > maxDecodedPixels)
                    return string.Format(CultureInfo.InvariantCulture, PicturesTooSlowFormat, planName,
                                         (through + Megapixel - 1) / Megapixel, maxDecodedPixels / Megapixel);
            }
            return null;
        }

        const string NoPictureFormat = "its {0} \"{1}\" is stored as \"{2}\", which no picture of the file holds";

        /// <summary>
        /// Null when every picture the build decodes before it shows a plan is stored in the file:
        /// the plan's picture, each level's and area's style and the plan button's, each area's
        /// picture; else the first that is not, with its place. Pictures gives each stored name
        /// the file holds a picture under (<see cref="PictureNames"/>).
        /// </summary>
        public static string MissingPicture(JSONNode description, IDictionary<string, qorPlanPictures.StoredPicture> pictures)
        {
            Dictionary<string, string> resources = qorPlanPictures.Resources(description);
            int planNumber = 0;
            foreach (JSONNode plan in Entries(Member(description, ServerLinkConstants.PlanKeyPlans)))
            {
                planNumber++;
                string planPlace = Place("plan", planNumber, plan);
                // As the build: an area's picture is a resource too, stored under its name without its prefix.
                var table = new Dictionary<string, string>(resources);
                foreach (JSONNode level in Entries(Member(plan, ServerLinkConstants.PlanKeyLevels)))
                    foreach (JSONNode area in Entries(Member(level, ServerLinkConstants.PlanKeyAreas)))
                    {
                        string image = TextOf(Member(area, ServerLinkConstants.PlanKeyAreaImage));
                        if (image.Length > 0 && !table.ContainsKey(image))
                            table[image] = image.Length > 2 ? image.Substring(2) : "";
                    }
                string planImage = TextOf(Member(plan, ServerLinkConstants.PlanKeyPlanImage));
                string stored = planImage.Replace("\\", "/");
                if (planImage.Length > 0 && !pictures.ContainsKey(stored))
                    return planPlace + ": " + string.Format(CultureInfo.InvariantCulture, NoPictureFormat, ServerLinkConstants.PlanKeyPlanImage,
                                                            Shown(planImage), Shown(stored));
                string fault = StyleMissing(Member(plan, ServerLinkConstants.PlanKeyPlanButton), ServerLinkConstants.PlanKeyPlanButton, table, pictures);
                if (fault != null)
                    return planPlace + ": " + fault;
                int levelNumber = 0;
                foreach (JSONNode level in Entries(Member(plan, ServerLinkConstants.PlanKeyLevels)))
                {
                    levelNumber++;
                    string levelPlace = planPlace + ", " + Place("level", levelNumber, level);
                    fault = StyleMissing(Member(level, ServerLinkConstants.PlanKeyStyle), ServerLinkConstants.PlanKeyStyle, table, pictures);
                    if (fault != null)
                        return levelPlace + ": " + fault;
                    int areaNumber = 0;
                    foreach (JSONNode area in Entries(Member(level, ServerLinkConstants.PlanKeyAreas)))
                    {
                        areaNumber++;
                        string areaPlace = levelPlace + ", " + Place("area", areaNumber, area);
                        fault = StyleMissing(Member(area, ServerLinkConstants.PlanKeyStyle), ServerLinkConstants.PlanKeyStyle, table, pictures);
                        string image = TextOf(Member(area, ServerLinkConstants.PlanKeyAreaImage));
                        if (fault == null && image.Length > 0 && table[image].Length > 0 && !pictures.ContainsKey(table[image]))
                            fault = string.Format(CultureInfo.InvariantCulture, NoPictureFormat, ServerLinkConstants.PlanKeyAreaImage, Shown(image),
                                                  Shown(table[image]));
                        if (fault != null)
                            return areaPlace + ": " + fault;
                    }
                }
            }
            return null;
        }

        static string StyleMissing(JSONNode style, string field, Dictionary<string, string> table,
                                   IDictionary<string, qorPlanPictures.StoredPicture> pictures)
        {
            string image = TextOf(Member(style, ServerLinkConstants.PlanKeyImage));
            string stored;
            if (style == null || !table.TryGetValue(image, out stored) || pictures.ContainsKey(stored))
                return null;
            return string.Format(CultureInfo.InvariantCulture, NoPictureFormat, field, Shown(image), Shown(stored));
        }

        // Null when every table of the file holds no more rows than the client takes; else which
        // one does not.
        static string TableRows(qorConfigurationDatabase.Guarded db)
        {
            var tables = new List<string>();
            using (SqliteCommand names = db.Command(TablesStatement))
            using (SqliteDataReader rows = names.ExecuteReader())
                while (rows.Read())
                {
                    string name = rows.GetValue(0) as string;
                    if (name != null)
                        tables.Add(name);
                }
            foreach (string table in tables)
            {
                using (SqliteCommand count = db.Command(string.Format(CultureInfo.InvariantCulture, RowsStatementFormat, table.Replace("\"", "\"\""))))
                {
                    long rows = Convert.ToInt64(count.ExecuteScalar(), CultureInfo.InvariantCulture);
                    if (rows > MaxTableRows)
                        return string.Format(CultureInfo.InvariantCulture, TooManyRowsFormat, table, rows, MaxTableRows);
                }
            }
            return null;
        }

        /// <summary>
        /// Every name under which the description's plans may show a stored picture: a resource's
        /// value, an area's picture (stored under its name without its two-character prefix) and a
        /// plan's picture. A picture of no such name is never read.
        /// </summary>
        public static HashSet<string> PictureNames(JSONNode description)
        {
            var names = new HashSet<string>();
            foreach (JSONNode entry in Entries(Member(Member(description, ServerLinkConstants.PlanKeyResources), ServerLinkConstants.PlanKeyResourceList)))
                names.Add(TextOf(Member(entry, ServerLinkConstants.PlanKeyEntryValue)));
            foreach (JSONNode plan in Entries(Member(description, ServerLinkConstants.PlanKeyPlans)))
            {
                names.Add(TextOf(Member(plan, ServerLinkConstants.PlanKeyPlanImage)).Replace("\\", "/"));
                foreach (JSONNode level in Entries(Member(plan, ServerLinkConstants.PlanKeyLevels)))
                    foreach (JSONNode area in Entries(Member(level, ServerLinkConstants.PlanKeyAreas)))
                    {
                        string image = TextOf(Member(area, ServerLinkConstants.PlanKeyAreaImage));
                        if (image.Length > 2)
                            names.Add(image.Substring(2));
                    }
            }
            names.Remove("");
            return names;
        }

        // Each stored picture the plans may show, by name: its size as its decoder weighs it and a
        // digest of what it holds; none when the file has no picture table. A picture the decoders
        // would not decode is kept with no size: the plan that shows it is refused. Only the last
        // row of each name is read, as the reader takes it, and only once its recorded length is
        // known to be within the bound; the rows of no name the plans show are passed over unread.
        // Null, or the reason the file is refused.
        static string StoredPictures(qorConfigurationDatabase.Guarded db, HashSet<string> names,
                                     out Dictionary<string, qorPlanPictures.StoredPicture> pictures)
        {
            pictures = new Dictionary<string, qorPlanPictures.StoredPicture>();
            var last = new Dictionary<string, long>();
            using (SqliteCommand tables = db.Command(TablesStatement))
            using (SqliteDataReader rows = tables.ExecuteReader())
            {
                bool found = false;
                while (rows.Read())
                    found |= string.Equals(rows.GetValue(0) as string, ServerLinkConstants.ConfigurationImageTable, StringComparison.OrdinalIgnoreCase);
                if (!found)
                    return null;
            }
            using (SqliteCommand images = db.Command(ImagesStatement))
            using (SqliteDataReader rows = images.ExecuteReader())
            {
                while (rows.Read())
                {
                    string name = rows.GetValue(1) as string;
                    if (name == null || !names.Contains(name))
                        continue;
                    // No bytes, or a value of another kind, read as none at all, as the build reads them.
                    string type = rows.GetValue(2) as string;
                    long length = Convert.ToInt64(rows.GetValue(3) is DBNull ? 0 : rows.GetValue(3), CultureInfo.InvariantCulture);
                    if (type != "blob" || length <= 0)
                    {
                        last.Remove(name);
                        continue;
                    }
                    if (length > qorConfigurationDatabase.MaxValueBytes)
                        return string.Format(CultureInfo.InvariantCulture, PictureTooLongFormat, Shown(name), qorConfigurationDatabase.MaxValueBytes);
                    last[name] = Convert.ToInt64(rows.GetValue(0), CultureInfo.InvariantCulture);
                }
            }
            using (var md5 = System.Security.Cryptography.MD5.Create())
                foreach (KeyValuePair<string, long> row in last)
                {
                    byte[] data;
                    using (SqliteCommand image = db.Command(ImageStatement))
                    {
                        image.Parameters.AddWithValue(RowParameter, row.Value);
                        data = image.ExecuteScalar() as byte[];
                    }
                    if (data == null || data.Length == 0)
                        continue;
                    qorPlanPictures.StoredPicture picture;
                    // A picture whose rows are damaged past its header would pass the header
                    // readers and fail the build at every start: it is no picture the client decodes.
                    if (!qorPlanPictures.StoredSize(data, out picture.Width, out picture.Height, out picture.PixelBytes) ||
                        !qorPlanPictures.ChunksWhole(data))
                        picture.Width = picture.Height = picture.PixelBytes = 0;
                    picture.Content = Convert.ToBase64String(md5.ComputeHash(data));
                    picture.Whole = qorPlanPictures.DecodedWhole(data);
                    pictures[row.Key] = picture;
                }
            return null;
        }

        static string Shown(string name)
        {
            return name.Length > PlaceNameLength ? name.Substring(0, PlaceNameLength) + "..." : name;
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
            return qorSettings.Number(variable);
        }

        // The bytes of the header that say which versions of the file format write and read it: 2
        // for a file in write-ahead log mode.
        const int WriteVersionAt = 18, ReadVersionAt = 19;
        const byte WriteAheadVersion = 2;

        static bool HasHeader(string path, out bool writeAhead)
        {
            writeAhead = false;
            var start = new byte[ReadVersionAt + 1];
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
            if (read < Header.Length)
                return false;
            for (int i = 0; i < Header.Length; i++)
                if (start[i] != Header[i])
                    return false;
            writeAhead = read == start.Length && (start[WriteVersionAt] == WriteAheadVersion || start[ReadVersionAt] == WriteAheadVersion);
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

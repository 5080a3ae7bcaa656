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
                        reason = PlanSize(description) ?? PlanStyles(description) ?? PictureSize(description, StoredPictures(db));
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
                            if (fault != null)
                                return areaPlace + ", " + Place("element", elementNumber, element) + ": " + fault;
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
            // The state texts and colours the build reads, one of each a look.
            for (int i = 0; i < Looks.Value; i++)
            {
                string index = i.ToString(CultureInfo.InvariantCulture);
                fault = TextFault(definition, ServerLinkConstants.PlanStateTextPrefix + index, TextLength) ??
                        TextFault(definition, ServerLinkConstants.PlanStateColourPrefix + index, TextLength);
                if (fault != null)
                    return "its definition's " + fault;
            }
            return null;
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
            long name = Math.Max(0, TextOf(Member(element, ServerLinkConstants.PlanKeyName)).Length - NameInKindWeight);
            long words = kind == ServerLinkConstants.PlanKindText ? name * FittedCharacterWeight : (name + CharactersAWeight - 1) / CharactersAWeight;
            return weight[0] + (long)weight[1] * Math.Max(0, count - 1) + words;
        }

        // The kinds were weighed with names of up to this many characters; each further few
        // characters of a name weigh a part more, its glyphs laid out and drawn: 1,990 switches
        // named with 1,000 characters took 483 MB, with short names 285 MB. A text shows its name
        // fitted into its box, a word at a time: 1,700 texts of 256 characters took 63 s to show,
        // 37 ms each where a switch takes 7.
        const int NameInKindWeight = 32;
        const int CharactersAWeight = 5;
        const int FittedCharacterWeight = 2;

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
            return qorSettings.Number(variable);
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

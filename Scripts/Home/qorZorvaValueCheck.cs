using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.Text;
using qor.Zorva;

/// <summary>What a kind of element takes from the server, and how much of it.</summary>
public enum qorZorvaValueClass
{
    /// <summary>
    /// A whole number in an inline frame: a state, a switch, a trigger. Its field holds no more than
    /// its type's width (a byte 0 to 255, a flag 0 or 1), then the element's range or states.
    /// </summary>
    Whole,
    /// <summary>A packed colour: any 32-bit number.</summary>
    Colour,
    /// <summary>
    /// A finite number in the element's range: a single, or a double of its 8 bytes (which becomes a
    /// single).
    /// </summary>
    Real,
    /// <summary>
    /// A number written as a text ("21.5 °C") or sent as a number (a whole one by its type's width, a
    /// double of its 8 bytes), finite, in the element's range.
    /// </summary>
    Reading,
    /// <summary>A text, cut with an ellipsis past the length the element shows.</summary>
    Text,
    /// <summary>A text read whole (an address): past its length it is refused, never cut.</summary>
    WholeText,
    /// <summary>
    /// A weekly program, in one of its two shapes only: its switch alone (a flag, a byte, or one
    /// byte of payload, 0 or 1), or the switch and a set point for each of the week's 168 hours.
    /// Any other length is refused whole: a program is never taken in part.
    /// </summary>
    Program,
}

/// <summary>
/// One row of the table: the value class an element kind takes, its range and a text's length.
/// </summary>
public sealed class qorZorvaValueRule
{
    public readonly string Kind;
    public readonly qorZorvaValueClass Class;
    public readonly double Minimum;
    public readonly double Maximum;
    /// <summary>Characters of a text, bytes of a program.</summary>
    public readonly int Length;
    /// <summary>For whole numbers: the range is the element's states (from this first one), not Minimum and Maximum.</summary>
    public readonly bool ByStates;
    /// <summary>
    /// The payload lengths a value of the kind may have, each its whole shape (a program's switch
    /// alone, or its switch and every hour); none: any up to Length.
    /// </summary>
    public readonly int[] Sizes;

    public qorZorvaValueRule(string kind, qorZorvaValueClass valueClass, double minimum, double maximum, int length, bool byStates)
        : this(kind, valueClass, minimum, maximum, length, byStates, null)
    {
    }

    public qorZorvaValueRule(string kind, qorZorvaValueClass valueClass, double minimum, double maximum, int length, bool byStates, int[] sizes)
    {
        Sizes = sizes;
        Kind = kind;
        Class = valueClass;
        Minimum = minimum;
        Maximum = maximum;
        Length = length;
        ByStates = byStates;
    }
}

/// <summary>
/// One element's side of the check: its kind's row, and the range where the element itself sets it
/// (its states, its gauge's scale).
/// </summary>
public sealed class qorZorvaValueLimits
{
    public readonly qorZorvaValueRule Rule;
    /// <summary>The number of states the element has looks for; none or 0 leaves the rule's range.</summary>
    public Func<int> States;
    /// <summary>The element's own range (a gauge's scale); none leaves the rule's.</summary>
    public Func<double> Minimum;
    public Func<double> Maximum;

    public qorZorvaValueLimits(qorZorvaValueRule rule)
    {
        Rule = rule;
    }

    public static qorZorvaValueLimits Of(string kind)
    {
        return new qorZorvaValueLimits(qorZorvaValueCheck.RuleOf(kind));
    }
}

/// <summary>
/// The one check every value the server sends passes before a widget stores it, draws it or takes it
/// as the base of a set point, pushed or answered alike: by the element's kind (its row of the
/// table), the value's type, that a number is finite and in the element's range, and a text's length.
/// A refused value never reaches the widget, which keeps its last good value (or the look of a value
/// not known); each refusal is logged once for its element and reason, then counted.
/// </summary>
public static class qorZorvaValueCheck
{
    public const string LogPrefix = "floor plan: a value from the server is refused for ";
    const string RepeatText = " (refused {0} time(s) since the last line)";
    public const string Ellipsis = "\u2026";
    // The longest text shown of a value in the log.
    const int ShownValueLength = 40;
    const long RepeatMilliseconds = 60000;
    // A text display shows a sentence or two in its box; a longer one would only be cut smaller.
    public const int TextLength = 160;
    // A reading is a number and its unit.
    public const int ReadingLength = 32;
    // A camera's address and mode, or a cell command.
    public const int WholeTextLength = 4096;
    // The weekly program: the switch byte and a single for each hour of the week.
    public const int ProgramLength = 1 + 7 * 24 * 4;
    public const int ProgramSwitchLength = 1;

    public const string KindSetPoint = "set point";
    public const string KindDimmerSwitch = "dimmer switch";
    public const string KindDimmerLevel = "dimmer level";
    public const string KindCellCommand = "cell command";

    const string NotTheTypeText = "a value of type {0} where the element takes {1}";
    const string NotFiniteText = "not a finite number";
    const string OutOfRangeText = "outside {0} to {1}";
    const string NotANumberText = "no number";
    const string TooLongText = "longer than {0}";
    const string TooWideText = "wider than its type: {0} for a {1}";
    const string SizedText = "sized wrong: {0} bytes, where {1}";
    const string DoubleSizeText = "a double has 8";
    const string ProgramSizeText = "a program is its switch alone (1) or its switch and 168 hours (673)";

    static readonly Dictionary<string, qorZorvaValueRule> Rules = Table(
        Row(ServerLinkConstants.PlanKindSwitch, qorZorvaValueClass.Whole, 0, 255, 0, true),
        Row(ServerLinkConstants.PlanKindCodeSwitch, qorZorvaValueClass.Whole, 0, 255, 0, true),
        Row(ServerLinkConstants.PlanKindSelector, qorZorvaValueClass.Whole, 0, 255, 0, true),
        // A trigger shows the look of its one state whatever comes back; a push button counts its own.
        Row(ServerLinkConstants.PlanKindTrigger, qorZorvaValueClass.Whole, 0, 255, 0, false),
        Row(ServerLinkConstants.PlanKindPushButton, qorZorvaValueClass.Whole, 0, 255, 0, true),
        Row(ServerLinkConstants.PlanKindStateDisplay, qorZorvaValueClass.Whole, 0, 255, 0, true),
        Row(ServerLinkConstants.PlanKindStateLabel, qorZorvaValueClass.Whole, 0, 255, 0, true),
        // A scene's states count from 1.
        Row(ServerLinkConstants.PlanKindScene, qorZorvaValueClass.Whole, 1, 255, 0, true),
        Row(ServerLinkConstants.PlanKindAlarm, qorZorvaValueClass.Whole, 0, 255, 0, true),
        Row(ServerLinkConstants.PlanKindTwoCommands, qorZorvaValueClass.Whole, 0, 255, 0, false),
        Row(KindDimmerSwitch, qorZorvaValueClass.Whole, 0, 1, 0, false),
        Row(ServerLinkConstants.PlanKindColour, qorZorvaValueClass.Colour, 0, uint.MaxValue, 0, false),
        Row(ServerLinkConstants.PlanKindLevel, qorZorvaValueClass.Real, 0, 1, 0, false),
        Row(KindDimmerLevel, qorZorvaValueClass.Real, 0, 1, 0, false),
        Row(KindSetPoint, qorZorvaValueClass.Real, 5, 40, 0, false),
        Row(ServerLinkConstants.PlanKindNumber, qorZorvaValueClass.Real, -1000, 1000, 0, false),
        // The gauge's range is its scale, which the plan gives.
        Row(ServerLinkConstants.PlanKindGauge, qorZorvaValueClass.Reading, double.MinValue, double.MaxValue, ReadingLength, false),
        Row(ServerLinkConstants.PlanKindTextDisplay, qorZorvaValueClass.Text, 0, 0, TextLength, false),
        Row(ServerLinkConstants.PlanKindCamera, qorZorvaValueClass.WholeText, 0, 0, WholeTextLength, false),
        Row(KindCellCommand, qorZorvaValueClass.WholeText, 0, 0, WholeTextLength, false),
        // Each hour's set point: 0 stands for an hour the program leaves out. A program is its
        // switch alone or its switch and all 168 hours: a part of one would be taken for a week.
        new qorZorvaValueRule(ServerLinkConstants.PlanKindWeeklyProgram, qorZorvaValueClass.Program, 0, 40, ProgramLength, false,
                              new[] { ProgramSwitchLength, ProgramLength }));

    static qorZorvaValueRule Row(string kind, qorZorvaValueClass valueClass, double minimum, double maximum, int length, bool byStates)
    {
        return new qorZorvaValueRule(kind, valueClass, minimum, maximum, length, byStates);
    }

    static Dictionary<string, qorZorvaValueRule> Table(params qorZorvaValueRule[] rows)
    {
        var table = new Dictionary<string, qorZorvaValueRule>();
        foreach (qorZorvaValueRule row in rows)
            table.Add(row.Kind, row);
        return table;
    }

    /// <summary>The row of an element kind; an unknown kind is a fault of the client's own.</summary>
    public static qorZorvaValueRule RuleOf(string kind)
    {
        return Rules[kind];
    }

    /// <summary>Every row, for the tests that sweep the table.</summary>
    public static IEnumerable<qorZorvaValueRule> AllRules { get { return Rules.Values; } }

    // ---- the check -------------------------------------------------------------------------------

    /// <summary>
    /// The frame the element takes for the one received: the same frame, or one made from it (a
    /// text cut, a double as a single); none when the value is refused, which is logged naming the
    /// element and the value.
    /// </summary>
    public static IFrame Take(qorZorvaValueLimits limits, IFrame frame, string element)
    {
        string reason;
        IFrame taken = Judge(limits, frame, out reason);
        if (taken == null)
            Refused(limits.Rule.Kind, element, frame, reason);
        return taken;
    }

    /// <summary>As <see cref="Take"/>, without the log line: the reason the value is refused, or none.</summary>
    public static IFrame Judge(qorZorvaValueLimits limits, IFrame frame, out string reason)
    {
        reason = null;
        qorZorvaValueRule rule = limits.Rule;
        int type = frame.GetType();
        switch (rule.Class)
        {
            case qorZorvaValueClass.Whole:
            {
                long whole;
                if (!WholeValue(frame, out whole))
                    return Wrong(frame, "a whole number", out reason);
                if (!FitsItsType(frame, out reason))
                    return null;
                double low = rule.Minimum, high = rule.Maximum;
                int states = rule.ByStates && limits.States != null ? limits.States() : 0;
                // On and off are a state each even where the plan gives one look for both.
                if (states > 0)
                    high = Math.Min(high, low + Math.Max(states, 2) - 1);
                if (whole < low || whole > high)
                    return OutOfRange(low, high, out reason);
                return frame;
            }
            case qorZorvaValueClass.Colour:
                if (type != (int)EFrameType.UInt32 && type != (int)EFrameType.Int32)
                    return Wrong(frame, "a colour", out reason);
                return frame;
            case qorZorvaValueClass.Real:
            {
                double number;
                if (type == (int)EFrameType.Float)
                    number = frame.GetFloat();
                else if (type == (int)EFrameType.Double)
                {
                    if (!DoubleWhole(frame, out reason))
                        return null;
                    number = frame.GetDouble();
                }
                else
                    return Wrong(frame, "a number", out reason);
                if (!InRange(limits, number, out reason))
                    return null;
                if (type == (int)EFrameType.Float)
                    return frame;
                return Remade(frame, f => f.SetFloat((float)number));
            }
            case qorZorvaValueClass.Reading:
            {
                double number;
                if (type == (int)EFrameType.String)
                {
                    string text = frame.GetValueString() ?? string.Empty;
                    if (text.Length > rule.Length)
                    {
                        reason = string.Format(CultureInfo.InvariantCulture, TooLongText, rule.Length);
                        return null;
                    }
                    bool hadSpace;
                    float parsed;
                    string written = qorZorvaParameterWidgets.BeforeSpace(text, out hadSpace);
                    // The culture's own infinity sign reads as a number too.
                    if (!qorZorvaParameterWidgets.TryParseNumber(written, out parsed))
                    {
                        reason = NotANumberText;
                        return null;
                    }
                    number = parsed;
                }
                else if (type == (int)EFrameType.Float)
                    number = frame.GetFloat();
                else if (type == (int)EFrameType.Double)
                {
                    if (!DoubleWhole(frame, out reason))
                        return null;
                    number = frame.GetDouble();
                }
                else
                {
                    long whole;
                    if (!WholeValue(frame, out whole))
                        return Wrong(frame, "a number", out reason);
                    if (!FitsItsType(frame, out reason))
                        return null;
                    number = whole;
                }
                if (!InRange(limits, number, out reason))
                    return null;
                return frame;
            }
            case qorZorvaValueClass.Text:
            {
                if (type != (int)EFrameType.String)
                    return Wrong(frame, "a text", out reason);
                // The payload's bytes bound the characters: a text no longer in bytes is not cut.
                if (frame.GetPayloadLength() <= rule.Length + 1)
                    return frame;
                string text = frame.GetValueString() ?? string.Empty;
                if (text.Length <= rule.Length)
                    return frame;
                string cut = Cut(text, rule.Length);
                return Remade(frame, f => f.SetString(cut));
            }
            case qorZorvaValueClass.WholeText:
                if (type != (int)EFrameType.String)
                    return Wrong(frame, "a text", out reason);
                if (frame.GetPayloadLength() > rule.Length + 1 && (frame.GetValueString() ?? string.Empty).Length > rule.Length)
                {
                    reason = string.Format(CultureInfo.InvariantCulture, TooLongText, rule.Length);
                    return null;
                }
                return frame;
            case qorZorvaValueClass.Program:
            {
                if (type == (int)EFrameType.Byte || type == (int)EFrameType.Bool)
                {
                    // The whole field, not its first byte: 257 is no switch.
                    if (frame.GetUInt32() > 1)
                        return OutOfRange(0, 1, out reason);
                    return frame;
                }
                if (type != (int)EFrameType.Bytes)
                    return Wrong(frame, "a program", out reason);
                int length = frame.GetBuffer().Length <= WireFrame.HeaderSize ? 0 : frame.GetPayloadLength();
                if (rule.Sizes != null ? Array.IndexOf(rule.Sizes, length) < 0 : length > rule.Length)
                {
                    reason = string.Format(CultureInfo.InvariantCulture, SizedText, length, ProgramSizeText);
                    return null;
                }
                byte[] bytes = frame.GetBuffer();
                int offset = frame.GetPayloadOffset();
                if (length > 0 && bytes[offset] > 1)
                    return OutOfRange(0, 1, out reason);
                for (int at = 1; at + 4 <= length; at += 4)
                {
                    float setPoint = BitConverter.ToSingle(bytes, offset + at);
                    if (!InRange(limits, setPoint, out reason))
                        return null;
                }
                return frame;
            }
        }
        return frame;
    }

    // An inline whole number's field is 32 bits whatever its type: what lies past the type's own
    // width is no value of it (a byte of 257 read by its first byte would be a 1).
    static bool FitsItsType(IFrame frame, out string reason)
    {
        reason = null;
        uint field = frame.GetUInt32();
        uint widest;
        switch (frame.GetType())
        {
            case (int)EFrameType.Bool: widest = 1; break;
            case (int)EFrameType.Byte: widest = byte.MaxValue; break;
            case (int)EFrameType.Int16:
                // A negative one may come sign-extended to the field's 32 bits.
                if (field >= 0xFFFF8000u)
                    return true;
                widest = ushort.MaxValue;
                break;
            case (int)EFrameType.UInt16: widest = ushort.MaxValue; break;
            default: return true;
        }
        if (field <= widest)
            return true;
        reason = string.Format(CultureInfo.InvariantCulture, TooWideText, field, ((EFrameType)frame.GetType()).ToString());
        return false;
    }

    static bool DoubleWhole(IFrame frame, out string reason)
    {
        reason = null;
        int length = frame.GetBuffer().Length <= WireFrame.HeaderSize ? 0 : frame.GetPayloadLength();
        if (length == 8 && frame.GetBuffer().Length >= WireFrame.HeaderSize + 8)
            return true;
        reason = string.Format(CultureInfo.InvariantCulture, SizedText, length, DoubleSizeText);
        return false;
    }

    /// <summary>The text's first characters and an ellipsis, in `length` characters; a pair of surrogates stays whole.</summary>
    public static string Cut(string text, int length)
    {
        if (text == null || text.Length <= length)
            return text;
        int keep = Math.Max(0, length - Ellipsis.Length);
        if (keep > 0 && char.IsHighSurrogate(text[keep - 1]))
            keep--;
        return text.Substring(0, keep) + Ellipsis;
    }

    static bool WholeValue(IFrame frame, out long whole)
    {
        whole = 0;
        switch (frame.GetType())
        {
            case (int)EFrameType.Bool:
            case (int)EFrameType.Byte:
                whole = frame.GetByte();
                return true;
            case (int)EFrameType.Int16: whole = frame.GetInt16(); return true;
            case (int)EFrameType.UInt16: whole = frame.GetUInt16(); return true;
            case (int)EFrameType.Int32:
            case (int)EFrameType.Int64:
                whole = frame.GetInt32();
                return true;
            case (int)EFrameType.UInt32:
            case (int)EFrameType.UInt64:
                whole = frame.GetUInt32();
                return true;
            default:
                return false;
        }
    }

    static bool InRange(qorZorvaValueLimits limits, double number, out string reason)
    {
        reason = null;
        if (double.IsNaN(number) || double.IsInfinity(number))
        {
            reason = NotFiniteText;
            return false;
        }
        double low = limits.Minimum != null ? limits.Minimum() : limits.Rule.Minimum;
        double high = limits.Maximum != null ? limits.Maximum() : limits.Rule.Maximum;
        if (low < high && (number < low || number > high))
        {
            OutOfRange(low, high, out reason);
            return false;
        }
        return true;
    }

    static IFrame OutOfRange(double low, double high, out string reason)
    {
        reason = string.Format(CultureInfo.InvariantCulture, OutOfRangeText, low, high);
        return null;
    }

    static IFrame Wrong(IFrame frame, string wanted, out string reason)
    {
        reason = string.Format(CultureInfo.InvariantCulture, NotTheTypeText, ((EFrameType)frame.GetType()).ToString(), wanted);
        return null;
    }

    static IFrame Remade(IFrame frame, Action<WireFrame> set)
    {
        WireFrame made = new WireFrame();
        made.SetKind(frame.GetKind());
        made.SetId(frame.GetId());
        set(made);
        return made;
    }

    // ---- the log -------------------------------------------------------------------------------

    struct Tally
    {
        public long Written;
        public int Since;
    }

    static readonly object Gate = new object();
    static readonly Dictionary<string, Tally> Tallies = new Dictionary<string, Tally>();
    static readonly Stopwatch Clock = Stopwatch.StartNew();
    // Each element and reason is one entry: a plan's elements and a handful of reasons each.
    const int MostTallies = 4096;

    /// <summary>How many refusals were logged or counted since the start, for the tests.</summary>
    public static int RefusedCount { get; private set; }

    // The first refusal of an element for a reason is written with its value; the next ones are
    // counted, and written with their count at most once a minute.
    static void Refused(string kind, string element, IFrame frame, string reason)
    {
        string source = element + " (" + kind + "): " + ReasonKey(reason);
        string line = null;
        lock (Gate)
        {
            RefusedCount++;
            long now = Clock.ElapsedMilliseconds;
            Tally tally;
            bool known = Tallies.TryGetValue(source, out tally);
            if (known && now - tally.Written < RepeatMilliseconds)
            {
                tally.Since++;
                Tallies[source] = tally;
                return;
            }
            if (!known && Tallies.Count >= MostTallies)
                Tallies.Clear();
            line = LogPrefix + element + " (" + kind + "): " + Shown(frame) + ", " + reason;
            if (known && tally.Since > 0)
                line += string.Format(CultureInfo.InvariantCulture, RepeatText, tally.Since);
            Tallies[source] = new Tally { Written = now, Since = 0 };
        }
        qorUtility.LogWarning(line);
    }

    // A reason without its numbers is the kind of refusal: one range or one type, whatever the value.
    static string ReasonKey(string reason)
    {
        int at = reason.IndexOf(' ');
        return at < 0 ? reason : reason.Substring(0, at);
    }

    /// <summary>The value as the log shows it: its type and its first characters.</summary>
    public static string Shown(IFrame frame)
    {
        string text;
        try
        {
            text = frame.GetType() == (int)EFrameType.Bytes ? frame.GetPayloadLength().ToString(CultureInfo.InvariantCulture) + " bytes"
                                                           : frame.GetValueString() ?? string.Empty;
        }
        catch (Exception)
        {
            text = string.Empty;
        }
        var shown = new StringBuilder();
        shown.Append(((EFrameType)frame.GetType()).ToString()).Append(' ');
        if (frame.GetType() == (int)EFrameType.String)
        {
            int length = text.Length;
            shown.Append('"').Append(Cut(text, ShownValueLength)).Append('"');
            if (length > ShownValueLength)
                shown.Append(" (").Append(length.ToString(CultureInfo.InvariantCulture)).Append(" characters)");
        }
        else
            shown.Append(Cut(text, ShownValueLength));
        return shown.ToString();
    }
}

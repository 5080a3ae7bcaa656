using System;
using System.Collections.Generic;
using System.Globalization;
using System.Net;
using System.Net.Sockets;

/// <summary>One environment setting of the table: its name, kind, range, default, what a value it can't take gives way to, and what it means.</summary>
public sealed class qorSetting
{
    public readonly string Name, Kind, Least, Most, Default, Instead, Meaning;

    public qorSetting(string name, string kind, string least, string most, string fallback, string instead, string meaning)
    {
        Name = name;
        Kind = kind;
        Least = least;
        Most = most;
        Default = fallback;
        Instead = instead;
        Meaning = meaning;
    }
}

/// <summary>
/// The client's reader of the environment settings, on the engine's table of them
/// (Runtime/Core/Utilities/EnvironmentSettings.inc, given to this assembly by the build) and by the
/// engine's rules: each value is checked by its setting's kind, and a value the setting can't take is
/// one line naming the setting, the value and what is used instead, the first time it is read; a
/// setting unset or empty takes its default without a word.
/// </summary>
public static partial class qorSettings
{
    static readonly object saidLock = new object();
    static readonly HashSet<string> said = new HashSet<string>();
    static Action<string> sink;

    /// <summary>Where the lines go, stderr when null; setting it forgets which were said.</summary>
    public static Action<string> Sink
    {
        get { return sink; }
        set
        {
            lock (saidLock)
            {
                sink = value;
                said.Clear();
            }
        }
    }

    public static IList<qorSetting> Table { get { return table; } }

    public static qorSetting Find(string name)
    {
        foreach (qorSetting setting in table)
            if (setting.Name == name)
                return setting;
        return null;
    }

    /// <summary>What a setting takes from the text (null for unset), and the line for a value it can't take (null for none).</summary>
    public static string Read(qorSetting setting, string text, out string line)
    {
        line = null;
        if (string.IsNullOrEmpty(text) || setting.Kind == "text" || setting.Kind == "script")
            return string.IsNullOrEmpty(text) ? setting.Default : text;
        switch (setting.Kind)
        {
            case "count":
            case "number":
            {
                ulong least = ulong.Parse(setting.Least, CultureInfo.InvariantCulture);
                ulong most = ulong.Parse(setting.Most, CultureInfo.InvariantCulture);
                bool digits = text.Length > 0;
                foreach (char c in text)
                    digits = digits && c >= '0' && c <= '9';
                if (!digits)
                {
                    line = Line(setting, text, "not a whole number from " + setting.Least + " to " + setting.Most, setting.Instead);
                    return setting.Instead;
                }
                ulong value;
                // Past what the type holds is past every most.
                if (!ulong.TryParse(text, NumberStyles.None, CultureInfo.InvariantCulture, out value))
                    value = ulong.MaxValue;
                if (value < least)
                {
                    line = Line(setting, text, "less than " + setting.Least, setting.Instead);
                    return setting.Instead;
                }
                if (value > most)
                {
                    // A bound set above what it takes is lifted as far as it goes, as it was meant to be.
                    string used = setting.Kind == "count" ? setting.Most : setting.Instead;
                    line = Line(setting, text, "more than " + setting.Most, used);
                    return used;
                }
                return text;
            }
            case "flag":
                if (text == "0" || text == "1")
                    return text;
                line = Line(setting, text, "not 0 or 1", setting.Instead);
                return setting.Instead;
            case "address":
            {
                IPAddress address;
                if (IsDottedQuad(text) && IPAddress.TryParse(text, out address) && address.AddressFamily == AddressFamily.InterNetwork)
                    return text;
                line = Line(setting, text, "not an IPv4 address such as 127.0.0.1", setting.Instead);
                return setting.Instead;
            }
            case "word":
                if (text.IndexOf('|') < 0 && ("|" + setting.Least + "|").IndexOf("|" + text + "|", StringComparison.Ordinal) >= 0)
                    return text;
                line = Line(setting, text, "not " + setting.Least.Replace("|", " or "), setting.Instead);
                return setting.Instead;
        }
        return setting.Default;
    }

    /// <summary>The value in force of a setting of the table, from the environment; its line, if any, said once.</summary>
    public static string Text(string name)
    {
        qorSetting setting = Find(name);
        if (setting == null)
            return string.Empty;
        string line;
        string value = Read(setting, Environment.GetEnvironmentVariable(name), out line);
        if (line != null)
        {
            Action<string> to;
            lock (saidLock)
            {
                if (!said.Add(name))
                    return value;
                to = sink;
            }
            if (to != null)
                to(line);
            else
                Console.Error.WriteLine(line);
        }
        return value;
    }

    /// <summary>
    /// The value in force without a line: for a setting the engine's reader reads too in the same
    /// process (the player), which says its line once; a program without the engine says it itself.
    /// </summary>
    public static string Quietly(string name)
    {
        qorSetting setting = Find(name);
        string line;
        return setting == null ? string.Empty : Read(setting, Environment.GetEnvironmentVariable(name), out line);
    }

    /// <summary>A count's or number's value in force; an unset setting without a default reads as 0.</summary>
    public static int Number(string name)
    {
        long value;
        return long.TryParse(Text(name), NumberStyles.None, CultureInfo.InvariantCulture, out value)
            ? (int)Math.Min(value, int.MaxValue) : 0;
    }

    /// <summary>A text setting's value, or null when it is not set at all (an empty one is a value: an empty password).</summary>
    public static string TextOrNull(string name)
    {
        return Environment.GetEnvironmentVariable(name) == null ? null : Text(name) ?? string.Empty;
    }

    public static bool Flag(string name)
    {
        return Text(name) == "1";
    }

    // Four numbers and three dots, as the engine's reader takes them (the runtime's own parser takes "1" too).
    static bool IsDottedQuad(string text)
    {
        string[] parts = text.Split('.');
        if (parts.Length != 4)
            return false;
        foreach (string part in parts)
        {
            if (part.Length == 0 || part.Length > 3)
                return false;
            foreach (char c in part)
                if (c < '0' || c > '9')
                    return false;
        }
        return true;
    }

    static string Line(qorSetting setting, string text, string why, string used)
    {
        return setting.Name + "=\"" + text + "\": " + why + "; " + (string.IsNullOrEmpty(used) ? "none" : used) + " is used";
    }
}

using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;

/// <summary>
/// Keeps a failure that repeats (a server that stays away, a login refused again and again) from
/// filling the log: a line is written the first time, then at most once a minute, with how many
/// times it came meanwhile. Called from the main thread and from socket completion threads.
/// </summary>
public sealed class qorLogRepeats
{
    public const string RepeatedText = " (and {0} more time(s) in the last minute)";
    const int MostKept = 512;

    struct Seen
    {
        public long Written;
        public int Dropped;
    }

    readonly object gate = new object();
    readonly Dictionary<string, Seen> seen = new Dictionary<string, Seen>();
    readonly long interval;
    readonly Func<long> clock;

    public qorLogRepeats() : this(60000)
    {
    }

    /// <summary>A line repeats within `milliseconds` of its last writing; tests take a short one.</summary>
    public qorLogRepeats(long milliseconds) : this(milliseconds, null)
    {
    }

    /// <summary>
    /// With `now` giving the milliseconds on a clock of the caller's (a test's, which moves only when
    /// told); null for the real time since this was made.
    /// </summary>
    public qorLogRepeats(long milliseconds, Func<long> now)
    {
        interval = milliseconds;
        if (now == null)
        {
            Stopwatch watch = Stopwatch.StartNew();
            now = () => watch.ElapsedMilliseconds;
        }
        clock = now;
    }

    /// <summary>The text to write for this line, or null when it is dropped as a repeat.</summary>
    public string Pass(string text)
    {
        long now = clock();
        lock (gate)
        {
            Seen entry;
            if (seen.TryGetValue(text, out entry) && now - entry.Written < interval)
            {
                entry.Dropped++;
                seen[text] = entry;
                return null;
            }
            if (seen.Count >= MostKept)
                Forget(now);
            seen[text] = new Seen { Written = now, Dropped = 0 };
            if (entry.Dropped == 0)
                return text;
            return text + string.Format(CultureInfo.InvariantCulture, RepeatedText, entry.Dropped);
        }
    }

    // Lines not seen for an interval count as new again; past that, everything is forgotten.
    void Forget(long now)
    {
        var old = new List<string>();
        foreach (KeyValuePair<string, Seen> pair in seen)
            if (now - pair.Value.Written >= interval)
                old.Add(pair.Key);
        foreach (string key in old)
            seen.Remove(key);
        if (seen.Count >= MostKept)
            seen.Clear();
    }
}

using System;
using System.IO;

/// <summary>
/// The log call of the home client, the byte packing of the frame code, and the one seam through
/// which the client's own classes reach engine services. The seam lets the same classes run inside
/// the player, where the bootstrap points it at the engine, and under plain mono, where it writes to
/// the console and uses a folder of the user's.
/// </summary>
public static class qorUtility
{
    const string NullText = "Null";
    const string DefaultDataFolderName = "Varav";

    static volatile Action<object> logSink;
    static volatile Action<object> warningSink;
    static volatile Action<object> errorSink;
    static volatile qorLogRepeats repeats;
    static volatile Func<string> persistentDataPathSource;

    /// <summary>
    /// Receives every log call; the engine's Debug.Log in the player. Null restores the console.
    /// Called from the main thread and from socket completion threads at once, so a sink must be
    /// thread-safe.
    /// </summary>
    public static Action<object> LogSink
    {
        get { return logSink ?? WriteToConsole; }
        set { logSink = value; }
    }

    /// <summary>
    /// Gives the persistent data folder; the engine's Application.persistentDataPath in the player.
    /// Null restores the default folder.
    /// </summary>
    public static Func<string> PersistentDataPathSource
    {
        get { return persistentDataPathSource ?? DefaultPersistentDataPath; }
        set { persistentDataPathSource = value; }
    }

    /// <summary>
    /// Receive the warnings and the failures; the engine's Debug.LogWarning and Debug.LogError in
    /// the player, which put them on stderr. Null sends them to LogSink, as every other line.
    /// </summary>
    public static Action<object> WarningSink
    {
        get { return warningSink; }
        set { warningSink = value; }
    }

    public static Action<object> ErrorSink
    {
        get { return errorSink; }
        set { errorSink = value; }
    }

    /// <summary>
    /// Set, a warning, a failure or a retry's line that repeats is written once and then at most
    /// once a minute with a count (the player's log); null, every line is written (tests, the
    /// console client).
    /// </summary>
    public static qorLogRepeats Repeats
    {
        get { return repeats; }
        set { repeats = value; }
    }

    /// <summary>Whether a sink was set; without one the console receives the log.</summary>
    public static bool HasLogSink
    {
        get { return logSink != null; }
    }

    /// <summary>Whether a source was set; without one the default folder is used.</summary>
    public static bool HasPersistentDataPathSource
    {
        get { return persistentDataPathSource != null; }
    }

    public static void Log(object message)
    {
        Write(logSink, message, false);
    }

    /// <summary>
    /// A line that comes again with each retry of a failure (a state, what the label shows): it
    /// repeats no more often than the failures themselves are logged.
    /// </summary>
    public static void LogRepeating(object message)
    {
        Write(logSink, message, true);
    }

    /// <summary>A line about something that went wrong but is worked around.</summary>
    public static void LogWarning(object message)
    {
        Write(warningSink ?? logSink, message, true);
    }

    /// <summary>A line about something that failed.</summary>
    public static void LogError(object message)
    {
        Write(errorSink ?? logSink, message, true);
    }

    static void Write(Action<object> sink, object message, bool repeating)
    {
        qorLogRepeats collapse = repeating ? repeats : null;
        if (collapse != null)
        {
            string text = collapse.Pass(message != null ? message.ToString() : NullText);
            if (text == null)
                return;
            message = text;
        }
        if (sink == null)
        {
            WriteToConsole(message);
            return;
        }
        try
        {
            sink(message);
        }
        catch (Exception e)
        {
            // A failing sink must not turn a logged failure into a new one for the caller.
            WriteToConsole(message);
            WriteToConsole(e);
        }
    }

    /// <summary>A failure in one line, its own words: no stack, no type name unless it has no message.</summary>
    public static string Describe(Exception e)
    {
        if (e == null)
            return NullText;
        string message = string.IsNullOrEmpty(e.Message) ? e.GetType().Name : e.Message;
        return message.Replace("\r\n", " ").Replace('\n', ' ');
    }

    public static ushort MakeUInt16(byte low, byte high)
    {
        return (ushort)(low | (high << 8));
    }

    public static uint MakeUInt32(ushort low, ushort high)
    {
        return low | ((uint)high << 16);
    }

    internal static string PersistentDataPath()
    {
        return PersistentDataPathSource();
    }

    static void WriteToConsole(object message)
    {
        Console.WriteLine(message != null ? message.ToString() : NullText);
    }

    static string DefaultPersistentDataPath()
    {
        string root = Environment.GetFolderPath(Environment.SpecialFolder.LocalApplicationData);
        if (string.IsNullOrEmpty(root))
            root = Path.GetTempPath();
        return Path.Combine(root, DefaultDataFolderName);
    }
}

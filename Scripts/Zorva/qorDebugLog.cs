using System;

/// <summary>
/// Lines that help whoever is working on the client but nobody running it: off unless the
/// environment variable VARAV_DEBUG_LOG is 1, then written as log lines.
/// </summary>
public static class qorDebugLog
{
    const string Variable = "VARAV_DEBUG_LOG";

    static bool enabled = ReadEnvironment();

    /// <summary>Whether debug lines are written; tests switch it.</summary>
    public static bool Enabled
    {
        get { return enabled; }
        set { enabled = value; }
    }

    public static void Line(object message)
    {
        if (enabled)
            qorUtility.Log(message);
    }

    static bool ReadEnvironment()
    {
        // The engine's reader says a value it can't take; the console client says it at its start.
        return qorSettings.Quietly(Variable) == "1";
    }
}

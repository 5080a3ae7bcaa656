/// <summary>
/// The home client's own fixed texts: what the status label and the display widgets show. The
/// texts the client shares with the server live in <see cref="qor.Zorva.ServerLinkConstants"/>.
/// </summary>
public static class qorZorvaClientConstants
{
    /// <summary>The status label's text while a session is being set up and after it ended.</summary>
    public const string StatusConnectingText = "...";
    /// <summary>The status label's text while the session stands and nothing is amiss.</summary>
    public const string StatusConnectedText = "connected";
    /// <summary>Follows the percentage of a running configuration download on the status label.</summary>
    public const string StatusPercentSuffix = " %";
    /// <summary>Leads the status label's percentage while a plan is being built.</summary>
    public const string StatusPlanBuildText = "plan ";
    /// <summary>Leads the status label's text while the plan shown is the last one stored, not the server's.</summary>
    public const string StatusOutOfDateText = "out of date: ";
    /// <summary>Why the stored plan is out of date while the server has not answered yet.</summary>
    public const string StatusStillConnectingText = "connecting\u2026";
    /// <summary>Why the plan's values are out of date when no other reason is known.</summary>
    public const string StatusNotConnectedText = "not connected";
    /// <summary>What a tap on a widget while no session stands is told.</summary>
    public const string StatusNotSentText = "not sent: not connected";
    /// <summary>Ends a reason shortened to fit the status label.</summary>
    public const string StatusShortenedSuffix = "...";
    /// <summary>The name of the status label's game object.</summary>
    public const string StatusLabelName = "SessionStatus";

    /// <summary>The text a frame without a value reads as; the text display shows it as the next one.</summary>
    public const string DisplayNoValueText = "(no value)";
    public const string DisplayNoValueShown = "-";
    /// <summary>How the text display writes a number that came with a unit.</summary>
    public const string DisplayNumberFormat = "0.0";

    /// <summary>The name of the code-protected widget's code field.</summary>
    public const string CodeFieldName = "AccessCodeField";
    /// <summary>What the empty code field shows.</summary>
    public const string CodeFieldPlaceholder = "Code";
}

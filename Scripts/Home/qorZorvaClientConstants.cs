/// <summary>
/// The home client's own fixed texts: what the status label and the display widgets show. The
/// texts the client shares with the server live in <see cref="qor.Zorva.ServerLinkConstants"/>.
/// </summary>
public static class qorZorvaClientConstants
{
    /// <summary>The status label's text while a session is being set up and after it ended.</summary>
    public const string StatusConnectingText = "...";
    /// <summary>Follows the percentage of a running configuration download on the status label.</summary>
    public const string StatusPercentSuffix = " %";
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

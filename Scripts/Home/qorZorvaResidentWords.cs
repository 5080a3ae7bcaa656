using System;
using System.Globalization;
using qor.Zorva;

/// <summary>
/// The status label's reasons in a resident's words. The session's failures come in the words of
/// the protocol and the file system, which the log keeps; the label says what they mean for the
/// home and what happens next. A text this table does not know is shown as it came.
/// </summary>
public static class qorZorvaResidentWords
{
    public const string RefusedText = "The server turned the connection down";
    public const string NotUnderstoodText = "The server's answer was not understood; trying again";
    public const string NoAnswerText = "The server did not answer";
    public const string SilentText = "The server stopped answering; trying again";
    public const string UnreachableText = "The server can't be reached";
    public const string DamagedFormat = "The home's plan arrived damaged; trying again in {0} s";
    public const string CutShortFormat = "The download of the home's plan was cut short; trying again in {0} s";
    public const string StalledFormat = "The download of the home's plan stopped; trying again in {0} s";
    public const string ServerUnreadableFormat = "The server could not read the home's plan; trying again in {0} s";
    public const string NoPlanOnServerFormat = "The server has no plan of the home yet; trying again in {0} s";
    public const string BrokenOffFormat = "The server broke off the download of the home's plan; trying again in {0} s";
    public const string EndNotUnderstoodFormat = "The end of the plan's download was not understood; trying again in {0} s";
    public const string NotReadBackFormat = "The downloaded plan could not be read; trying again in {0} s";
    public const string TooLargeText = "The home's plan is too large for this device";
    public const string NoSpaceText = "Not enough space to keep the plan";
    public const string NotWritableText = "The plan can't be kept: its folder can't be written to";
    public const string SettingsReadOnlyText = "Changes can't be saved: the settings folder is read-only";
    public const string SettingsUnreadableText = "The settings file can't be read";
    public const string SettingsNoRoomText = "Changes can't be saved: no room left on the disk";
    public const string PlanSetAsideText = "The stored plan was damaged and is downloaded again";
    public const string PlanDamagedText = "The stored plan is damaged";
    public const string NewPlanNotShownText = "The home's new plan could not be shown; the last good one is shown";
    public const string NoPlanShownText = "The home's plan could not be shown";

    // What the operating system and the runtime say for a full disk and for a denied write.
    static readonly string[] NoSpaceMarks = { "Disk full", "No space left" };
    static readonly string[] DeniedMarks = { "is denied", "Permission denied", "read-only" };
    const string ConnectionRefusedMark = "Connection refused";

    /// <summary>The resident's words for a state the session ended a connection in, or null.</summary>
    // A stored plan that no longer reads as a database (random bytes, a cut file, a page the library
    // finds malformed) is damaged, said so in plain words; one over a bound keeps its reason.
    static readonly string[] DamagedReasons = { qorConfigurationCheck.NotDatabaseText, qorConfigurationCheck.DamagedText, qorConfigurationCheck.UnreadableText };

    static string StoredPlanRefused(string reason)
    {
        foreach (string damaged in DamagedReasons)
            if (reason.StartsWith(damaged, StringComparison.Ordinal))
                return PlanSetAsideText;
        return DriverUqam.StoredPlanRefusedText + reason;
    }

    public static string ForState(TcpClient.EState state)
    {
        return state == TcpClient.EState.Refused ? RefusedText : null;
    }

    /// <summary>
    /// The resident's words for a reason, an out-of-date plan's reason after its lead text too;
    /// the reason itself when it is none the table knows.
    /// </summary>
    public static string For(string technical)
    {
        if (string.IsNullOrEmpty(technical))
            return technical ?? string.Empty;
        string lead = qorZorvaClientConstants.StatusOutOfDateText;
        if (technical.StartsWith(lead, StringComparison.Ordinal) && technical.Length > lead.Length)
        {
            string reason = For(technical.Substring(lead.Length));
            // Within the line the words go on in lower case: "out of date: the server did not answer".
            if (reason.Length > 1 && char.IsUpper(reason[0]) && !char.IsUpper(reason[1]))
                reason = char.ToLowerInvariant(reason[0]) + reason.Substring(1);
            return lead + reason;
        }
        string seconds = (DriverUqam.DownloadRetryWait / 1000).ToString(CultureInfo.InvariantCulture);
        if (technical == TcpClient.EState.Refused.ToString())
            return RefusedText;
        if (technical.StartsWith(TcpClient.UnexpectedReplyText, StringComparison.Ordinal))
            return NotUnderstoodText;
        if (technical.StartsWith(TcpClient.ConnectTimeoutText, StringComparison.Ordinal))
            return NoAnswerText;
        if (technical == TcpClientUqam.InactivityText)
            return SilentText;
        if (technical.StartsWith(ConnectionRefusedMark, StringComparison.Ordinal))
            return UnreachableText;
        if (technical.StartsWith(TcpClientUqam.StatusDigestMismatch, StringComparison.Ordinal))
            return string.Format(CultureInfo.InvariantCulture, DamagedFormat, seconds);
        if (technical.StartsWith(TcpClientUqam.CutShortText, StringComparison.Ordinal) ||
            technical.StartsWith(TcpClientUqam.StatusShort, StringComparison.Ordinal))
            return string.Format(CultureInfo.InvariantCulture, CutShortFormat, seconds);
        // More bytes than the server announced is a transfer gone wrong, as a failed check is.
        if (technical.StartsWith(TcpClientUqam.ErrorOverSizeText, StringComparison.Ordinal))
            return string.Format(CultureInfo.InvariantCulture, DamagedFormat, seconds);
        string download = ForDownloadEnd(technical);
        if (download != null)
            return string.Format(CultureInfo.InvariantCulture, download, seconds);
        if (technical.StartsWith(Lead(DriverUqam.SetAsideText), StringComparison.Ordinal))
            return PlanSetAsideText;
        if (technical.StartsWith(DriverUqam.StoredPlanRefusedText, StringComparison.Ordinal))
            return StoredPlanRefused(technical.Substring(DriverUqam.StoredPlanRefusedText.Length));
        if (technical.StartsWith(Lead(DriverUqam.SetAsideFailedText), StringComparison.Ordinal))
            return PlanDamagedText;
        if (technical.StartsWith(TcpClientUqam.ErrorTooLargeText, StringComparison.Ordinal))
            return TooLargeText;
        if (technical.StartsWith(qorLocalDatabase.CannotSaveNotice, StringComparison.Ordinal) &&
            technical.EndsWith(qorLocalDatabase.NoRoomSuffix, StringComparison.Ordinal))
            return SettingsNoRoomText;
        if (technical.StartsWith(qorLocalDatabase.CannotSaveNotice, StringComparison.Ordinal))
            return technical.EndsWith(qorLocalDatabase.UnreadableSuffix, StringComparison.Ordinal) ? SettingsUnreadableText
                                                                                                  : SettingsReadOnlyText;
        if (ContainsAny(technical, NoSpaceMarks))
            return NoSpaceText;
        if (technical.StartsWith(TcpClientUqam.StoreFailedText, StringComparison.Ordinal) || ContainsAny(technical, DeniedMarks))
            return NotWritableText;
        return technical;
    }

    // The words of a download that ended without a plan, each tried again after the retry's wait;
    // null for any other text.
    static string ForDownloadEnd(string technical)
    {
        if (technical.StartsWith(TcpClientUqam.DownloadStalledText, StringComparison.Ordinal))
            return StalledFormat;
        if (technical.StartsWith(TcpClientUqam.StatusServerError2, StringComparison.Ordinal))
            return ServerUnreadableFormat;
        if (technical.StartsWith(TcpClientUqam.StatusServerError3, StringComparison.Ordinal))
            return NoPlanOnServerFormat;
        if (technical.StartsWith(TcpClientUqam.StatusServerError4, StringComparison.Ordinal))
            return BrokenOffFormat;
        if (technical.StartsWith(TcpClientUqam.ErrorUnknownEndText, StringComparison.Ordinal))
            return EndNotUnderstoodFormat;
        if (technical.StartsWith(TcpClientUqam.ErrorReadText, StringComparison.Ordinal))
            return NotReadBackFormat;
        return null;
    }

    // A format's text before its first place holder.
    static string Lead(string format)
    {
        int at = format.IndexOf('{');
        return at > 0 ? format.Substring(0, at) : format;
    }

    static bool ContainsAny(string text, string[] marks)
    {
        foreach (string mark in marks)
            if (text.IndexOf(mark, StringComparison.OrdinalIgnoreCase) >= 0)
                return true;
        return false;
    }
}

using System.Collections;
using System.Globalization;
using qor.Zorva;
using VaravEngine;

/// <summary>
/// The session component: the application's one connection to the home server. It drains the
/// driver's events once per frame and shows the session's state on the status label: a pulse
/// while connecting, red with the reason on a failure, the percentage of a download, and a short
/// fade-in on every received frame.
/// </summary>
public class qorZorvaSession : MonoBehaviour
{
    // Started and stopped by name: each must be exactly the name of its coroutine method.
    const string PulseRoutine = "PulseStatus";
    const string FlashRoutine = "FlashStatus";
    const float AnimationSeconds = 1f;
    const float ErrorWidthFactor = 8f;
    const float DownloadWidthFactor = 3f;
    const float LeastDownloadAlpha = 0.3f;
    // A reason longer than the widened label wraps at words onto at most this many lines.
    // The longest reason the client gives (a refused login over a stored plan) takes four.
    const int MaxReasonLines = 4;
    /// <summary>Ends a word too long for a line of the label (a long host name), said shorter.</summary>
    public const string WordShortenedSuffix = "\u2026";
    // The share of the label's width the text may take.
    const float TextWidthShare = 0.92f;
    const string ShownLog = "Session: status label shows ";
    const string LinesLog = " line(s): ";
    const string LineBreakLog = " | ";
    const string ReasonLog = "Session: status reason: ";
    const string NoticeLog = "Session: notice: ";

    qorZorvaSessionController controller;
    // The reason the last download failed, kept on the label over the frames that follow until a
    // configuration is there or the session begins anew; null when none failed.
    string downloadFailure;

    // Why nothing the resident changes is kept (a store that takes no change); shown again whenever
    // the label would otherwise go back to plain, for as long as the client runs. Null when saved.
    string storeNotice;
    // The stored plan was refused at the start: said with every failure until a plan arrives.
    string storedPlanNotice;
    // The plan of the server's configuration could not be built: the label says what shows
    // instead, in place of "connected", until a plan of a configuration is built whole.
    string planNotice;
    Color planNoticeColor;

    // The server answered nothing for the session's bound and the session is being rebuilt: the
    // label keeps saying so, over the new session's login and the values it pushes too, until it
    // answers a query again (its count of answers then passes the one of when it fell silent).
    bool silenceShown;
    long answersWhenSilent;

    // A download runs and the label counts it: a value the server pushes meanwhile says nothing of
    // the download, and "connected" over it hid a download that had stopped.
    bool downloadShown;

    /// <summary>The reason the status label shows for the last failed download; null when none failed.</summary>
    public string DownloadFailure { get { return downloadFailure; } }

    public qorZorvaSessionController Controller { get { return controller; } }

    void Awake()
    {
        useGUILayout = false;
        controller = new qorZorvaSessionController();
        controller.Initialize(transform);
        DriverUqam driver = controller.Driver;
        driver.Connecting += OnConnecting;
        driver.Disconnected += OnDisconnected;
        driver.StateChanged += OnStateChanged;
        driver.DownloadProgress += OnDownloadProgress;
        driver.ConfigurationAvailable += OnConfigurationAvailable;
        driver.ConfigurationReady += OnConfigurationReady;
        driver.ConnectionChanged += OnConnectionChanged;
        driver.FrameReceived += OnFrameReceived;
        driver.Notice += OnNotice;
    }

    void Start()
    {
    }

    // While a pop-up's shade shows, the label stands just behind it and is dimmed with the plan:
    // in front of it, it stayed bright over every pop-up. Its own depth is kept for afterwards.
    const float BehindShade = 0.01f;
    bool underShade;
    float ownDepth;

    public void Update()
    {
        controller.Driver.PumpEvents();
        float shade = qorGui3dFactory.PopupShadeDepth;
        Transform label = LabelItem.GetTransform();
        Vector3 at = label.position;
        if (!float.IsNaN(shade))
        {
            if (!underShade)
                ownDepth = at.z;
            underShade = true;
            if (at.z != shade + BehindShade)
                label.position = new Vector3(at.x, at.y, shade + BehindShade);
        }
        else if (underShade)
        {
            underShade = false;
            label.position = new Vector3(at.x, at.y, ownDepth);
        }
    }

    // The engine's notification when the application goes to the background and comes back.
    void OnApplicationPause(bool paused)
    {
        OnPauseChanged(paused);
    }

    public void OnPauseChanged(bool paused)
    {
        if (paused)
            controller.Driver.SignalWorker();
        else
            controller.Driver.Refresh();
    }

    public void Shutdown()
    {
        controller.Driver.Disconnect();
    }

    public void Pause()
    {
        controller.Driver.SignalWorker();
    }

    public void Resume()
    {
        controller.Driver.Refresh();
    }

    // ---- the label ----------------------------------------------------------------------------

    qorIGui3dItem LabelItem { get { return controller.StatusLabel.GetItem(); } }
    qorIGui3dTextRenderer LabelText { get { return controller.StatusLabel.GetTextRenderer(); } }

    void SetBackground(Color color)
    {
        LabelItem.GetMaterialRenderer().SetColor(color);
    }

    void PlaceAt(Vector3 size)
    {
        LabelItem.SetSize(size);
        LabelItem.AnchorToScreen(qorZorvaSessionController.StatusAnchor);
    }

    // The label's text, at its base size in its corner.
    void Restore(string text)
    {
        LabelText.SetText(text);
        PlaceAt(controller.StatusSize);
        LabelText.Apply();
    }

    // The online look: "connected" on the online colour, the label as wide as the word. An
    // empty green patch cut by the screen's corner told the resident nothing.
    void ShowConnected(float widthFactor)
    {
        bool changed = LabelText.GetText() != qorZorvaClientConstants.StatusConnectedText;
        LabelText.SetText(qorZorvaClientConstants.StatusConnectedText);
        Color ink = controller.OnlineColor;
        ink.a = 1f;
        LabelText.SetTextColor(ReadableOn(ink));
        Vector3 size = Widened(widthFactor);
        float needed = LabelText.MeasureText(qorZorvaClientConstants.StatusConnectedText).x / TextWidthShare;
        PlaceAt(new Vector3(Mathf.Max(size.x, needed), size.y, size.z));
        LabelText.Apply();
        if (changed)
            qorDebugLog.Line(ShownLog + "1" + LinesLog + qorZorvaClientConstants.StatusConnectedText);
    }

    Vector3 Widened(float factor)
    {
        Vector3 size = controller.StatusSize;
        return new Vector3(factor * size.x, size.y, size.z);
    }

    /// <summary>
    /// A reason on the widened label, in the colour given: wrapped at words and the label made as
    /// tall as the lines, so the resident reads all of it; a reason longer than the lines allow is
    /// shortened at a word.
    /// </summary>
    public void ShowReason(string text, Color color)
    {
        ShowReason(text, color, true);
    }

    /// <summary>A reason the label keeps: shown now and again each time the label would clear.</summary>
    public void ShowStoreNotice(string text)
    {
        storeNotice = string.IsNullOrEmpty(text) ? null : text;
        if (storeNotice != null)
            ShowReason(storeNotice, controller.PendingColor, true);
    }

    /// <summary>
    /// The stored plan could not be opened (it was refused and set aside): the label says so, and
    /// goes on saying it before each failure of the connection until the server's plan arrives.
    /// </summary>
    public void ShowStoredPlanRefused(string text)
    {
        storedPlanNotice = string.IsNullOrEmpty(text) ? null : text;
        if (storedPlanNotice != null)
            ShowReason(storedPlanNotice, controller.ErrorColor, true);
    }

    /// <summary>
    /// The plan shown is not the one of the server's configuration, or none is: said now and
    /// again each time the label would say "connected", until <see cref="ClearPlanNotice"/>.
    /// </summary>
    public void ShowPlanNotice(string text, Color color)
    {
        planNotice = string.IsNullOrEmpty(text) ? null : text;
        planNoticeColor = color;
        if (planNotice != null)
            ShowReason(planNotice, color, true);
    }

    /// <summary>A plan of the configuration is built: the label goes back to the session's state.</summary>
    public void ClearPlanNotice()
    {
        if (planNotice == null)
            return;
        planNotice = null;
        // What the session has to say stays; only the notice's place goes back to "connected".
        if (downloadFailure != null || silenceShown || downloadShown || !controller.Driver.IsConnected)
            return;
        Restore("");
        if (RestoreStoreNotice())
            return;
        SetBackground(controller.OnlineColor);
        ShowConnected(1f);
    }

    // The plan's notice, else the store's, again in place of the plain label; logged the first time only.
    bool RestoreStoreNotice()
    {
        if (planNotice != null)
        {
            ShowReason(planNotice, planNoticeColor, false);
            return true;
        }
        if (storeNotice == null)
            return false;
        ShowReason(storeNotice, controller.PendingColor, false);
        return true;
    }

    void ShowReason(string text, Color color, bool log)
    {
        // A flash or pulse still under way would paint its own colour over the reason's.
        StopCoroutine(PulseRoutine);
        StopCoroutine(FlashRoutine);
        string full = text ?? string.Empty;
        Vector3 size = Widened(ErrorWidthFactor);
        int lines;
        // The label says what a failure means in the resident's words and names files without the
        // folders they are in; a reason it shows otherwise than whole goes to the log as it came.
        string fitted = FitText(LabelWords(full), size.x * TextWidthShare, out lines);
        // The home's own line has the reason as it came already: this one is for the developers.
        if (log && fitted.Replace('\n', ' ') != full)
            qorDebugLog.Line(ReasonLog + full);
        PlaceAt(new Vector3(size.x, size.y * lines, size.z));
        SetBackground(color);
        LabelText.SetText(fitted);
        LabelText.SetTextColor(ReadableOn(color));
        LabelText.Apply();
        // What the label shows is in the home's own line already: this one is for the developers.
        if (log)
            qorDebugLog.Line(ShownLog + lines.ToString(CultureInfo.InvariantCulture) + LinesLog + fitted.Replace("\n", LineBreakLog));
    }

    /// <summary>
    /// Black or white, whichever stands out more against the colour: on every background the label
    /// takes one of them gives a contrast of at least 4.5 to 1.
    /// </summary>
    public static Color ReadableOn(Color background)
    {
        float luminance = 0.2126f * Linear(background.r) + 0.7152f * Linear(background.g) + 0.0722f * Linear(background.b);
        float againstBlack = (luminance + 0.05f) / 0.05f;
        float againstWhite = 1.05f / (luminance + 0.05f);
        return againstBlack >= againstWhite ? new Color(0f, 0f, 0f, 1f) : new Color(1f, 1f, 1f, 1f);
    }

    static float Linear(float channel)
    {
        return channel <= 0.03928f ? channel / 12.92f : (float)System.Math.Pow((channel + 0.055) / 1.055, 2.4);
    }

    /// <summary>
    /// What the label shows for a reason, on one line: the resident's words, files named without
    /// their folders. The log's status lines say this, so that they say what the resident saw.
    /// </summary>
    public static string LabelWords(string text)
    {
        return WithoutFolders(qorZorvaResidentWords.For(text ?? string.Empty));
    }

    /// <summary>
    /// The text with every absolute path (a word that starts with a slash, a backslash or a drive
    /// letter) replaced by its last part, the file's or folder's name.
    /// </summary>
    public static string WithoutFolders(string text)
    {
        if (string.IsNullOrEmpty(text))
            return text ?? string.Empty;
        var result = new System.Text.StringBuilder(text.Length);
        int i = 0;
        while (i < text.Length)
        {
            int start = i;
            bool wordStart = start == 0 || char.IsWhiteSpace(text[start - 1]) || text[start - 1] == '"' || text[start - 1] == '\'' ||
                             text[start - 1] == '(' || text[start - 1] == '=';
            bool rooted = text[start] == '/' || text[start] == '\\' ||
                          (start + 2 < text.Length && char.IsLetter(text[start]) && text[start + 1] == ':' &&
                           (text[start + 2] == '\\' || text[start + 2] == '/'));
            if (!wordStart || !rooted)
            {
                result.Append(text[i++]);
                continue;
            }
            int end = start;
            while (end < text.Length && !char.IsWhiteSpace(text[end]) && text[end] != '"' && text[end] != '\'' && text[end] != ')')
                end++;
            // A path ends before the sentence's punctuation.
            while (end > start + 1 && (text[end - 1] == '.' || text[end - 1] == ',' || text[end - 1] == ';' || text[end - 1] == ':'))
                end--;
            string path = text.Substring(start, end - start);
            string trimmed = path.TrimEnd('/', '\\');
            int cut = System.Math.Max(trimmed.LastIndexOf('/'), trimmed.LastIndexOf('\\'));
            result.Append(cut >= 0 && cut < trimmed.Length - 1 ? trimmed.Substring(cut + 1) : path);
            i = end;
        }
        return result.ToString();
    }

    // The build's progress last shown, while the label shows it.
    string planProgressText;

    /// <summary>
    /// A large plan takes many frames to build: the label counts it up as it counts a download,
    /// where it has nothing else to say.
    /// </summary>
    public void ShowPlanProgress(float progress)
    {
        string shown = LabelText.GetText() ?? string.Empty;
        if (shown.Length > 0 && shown != planProgressText && shown != qorZorvaClientConstants.StatusConnectedText)
            return;
        planProgressText = qorZorvaClientConstants.StatusPlanBuildText +
                           ((int)(Mathf.Max(0f, Mathf.Min(progress, 1f)) * 100f)).ToString(CultureInfo.InvariantCulture) +
                           qorZorvaClientConstants.StatusPercentSuffix;
        if (planProgressText == shown)
            return;
        // As wide as its text: on the resting label's patch "plan 73 %" was cut by the screen's corner.
        LabelText.SetText(planProgressText);
        Vector3 size = controller.StatusSize;
        float needed = LabelText.MeasureText(planProgressText).x / TextWidthShare;
        PlaceAt(new Vector3(Mathf.Max(size.x, needed), size.y, size.z));
        LabelText.Apply();
    }

    /// <summary>The plan is built: its progress leaves the label.</summary>
    public void EndPlanProgress()
    {
        if (planProgressText != null && LabelText.GetText() == planProgressText)
        {
            Restore("");
            // Back to the online look, when it is online: the word, not an empty patch.
            if (controller.Driver.IsConnected)
                ShowConnected(1f);
        }
        planProgressText = null;
    }

    /// <summary>The plan shown is the last stored one: the label says so, and why.</summary>
    public void ShowOutOfDate(string reason)
    {
        ShowReason(qorZorvaClientConstants.StatusOutOfDateText +
                   (string.IsNullOrEmpty(reason) ? qorZorvaClientConstants.StatusNotConnectedText : reason),
                   controller.PendingColor);
    }

    string FitText(string text, float width, out int lines)
    {
        lines = 1;
        qorIGui3dTextRenderer renderer = LabelText;
        if (renderer.MeasureText(text).x <= width)
            return text;
        string[] words = KeepUnitsWithNumbers(text.Split(' '));
        // A word no line holds is said shorter; broken over lines it read as none.
        for (int i = 0; i < words.Length; i++)
            words[i] = FitWord(renderer, words[i], width);
        var result = new System.Text.StringBuilder();
        string line = string.Empty;
        for (int i = 0; i < words.Length; i++)
        {
            string candidate = line.Length == 0 ? words[i] : line + " " + words[i];
            if (line.Length == 0 || renderer.MeasureText(candidate).x <= width)
            {
                line = candidate;
                continue;
            }
            if (lines == MaxReasonLines)
            {
                // No room for the rest: the last line ends at a word, marked as shortened.
                string suffix = qorZorvaClientConstants.StatusShortenedSuffix;
                while (line.IndexOf(' ') > 0 && renderer.MeasureText(line + suffix).x > width)
                    line = line.Substring(0, line.LastIndexOf(' '));
                result.Append(line).Append(suffix);
                return result.ToString();
            }
            result.Append(line).Append('\n');
            lines++;
            line = words[i];
        }
        result.Append(line);
        return result.ToString();
    }

    // The word, or as much of its start as fits on a line with the mark of a shortened word: the
    // longest such start, found in as many measures as the word's length has bits.
    static string FitWord(qorIGui3dTextRenderer renderer, string word, float width)
    {
        if (renderer.MeasureText(word).x <= width)
            return word;
        int low = 0, high = word.Length;
        while (low < high)
        {
            int middle = (low + high + 1) / 2;
            if (renderer.MeasureText(word.Substring(0, middle) + WordShortenedSuffix).x <= width)
                low = middle;
            else
                high = middle - 1;
        }
        if (low > 0 && char.IsHighSurrogate(word[low - 1]))
            low--;
        return word.Substring(0, low) + WordShortenedSuffix;
    }

    // A unit stays on the line of its number: "trying again in 10" over a lone "s" read badly.
    static string[] KeepUnitsWithNumbers(string[] words)
    {
        var kept = new System.Collections.Generic.List<string>(words.Length);
        foreach (string word in words)
        {
            int last = kept.Count - 1;
            uint number;
            if (last >= 0 && word.Length > 0 && word.Length <= 2 && char.IsLetter(word[0]) &&
                uint.TryParse(kept[last], NumberStyles.None, CultureInfo.InvariantCulture, out number))
                kept[last] = kept[last] + " " + word;
            else
                kept.Add(word);
        }
        return kept.ToArray();
    }

    // ---- driver events ------------------------------------------------------------------------

    void OnConnecting(DriverUqam driver)
    {
        downloadFailure = null;
        silenceShown = false;
        downloadShown = false;
        LabelText.SetText(qorZorvaClientConstants.StatusConnectingText);
        SetBackground(controller.PendingColor);
        PlaceAt(controller.StatusSize);
        LabelText.Apply();
        StopCoroutine(PulseRoutine);
        StartCoroutine(PulseRoutine);
    }

    void OnDisconnected(DriverUqam driver)
    {
        Restore(qorZorvaClientConstants.StatusConnectingText);
        StopCoroutine(PulseRoutine);
        SetBackground(controller.PendingColor);
    }

    void OnStateChanged(DriverUqam driver, TcpClient.EState state, object argument)
    {
        // A login the silent server accepts again is no answer of it.
        if (silenceShown && (state == TcpClient.EState.Connected || state == TcpClient.EState.Reconnecting))
            return;
        silenceShown = false;
        downloadShown = false;
        Restore("");
        StopCoroutine(PulseRoutine);
        LabelText.SetText("");
        // A failed download is tried again after its wait whatever the connection does meanwhile:
        // the label keeps saying why and when until then.
        if (downloadFailure != null && (state == TcpClient.EState.Connected || state == TcpClient.EState.Reconnecting))
        {
            ShowReason(downloadFailure, controller.ErrorColor, false);
            return;
        }
        if (state == TcpClient.EState.Connected)
        {
            SetBackground(controller.OnlineColor);
            if (!RestoreStoreNotice())
                ShowConnected(1f);
            return;
        }
        LabelText.Apply();
        string reason = ReasonOf(state, argument);
        ShowReason(storedPlanNotice != null ? storedPlanNotice + "; " + reason : reason, controller.ErrorColor);
    }

    // A rejected login names what the resident can mend; any other state shows what it came with.
    static string ReasonOf(TcpClient.EState state, object argument)
    {
        string words = qorZorvaResidentWords.ForState(state);
        if (words != null)
            return words;
        string text = argument != null ? argument.ToString() : "";
        if (state == TcpClient.EState.Rejected && !text.StartsWith(TcpClientUqam.RejectedText, System.StringComparison.Ordinal))
            return TcpClientUqam.RejectedText;
        return text;
    }

    void OnDownloadProgress(DriverUqam driver, TcpClientUqam.IDownloadConfiguration download)
    {
        LabelText.SetText("");
        PlaceAt(Widened(DownloadWidthFactor));
        LabelText.Apply();
        downloadShown = !download.IsComplete;
        if (download.IsComplete)
        {
            if (download.State != (int)EDownloadState.NoError)
            {
                downloadFailure = download.Status;
                ShowReason(download.Status, controller.ErrorColor);
            }
            else
            {
                SetBackground(controller.OnlineColor);
                if (!RestoreStoreNotice())
                    ShowConnected(DownloadWidthFactor);
            }
            return;
        }
        float progress = download.Progress;
        Color color = controller.DownloadColor;
        color.a = Mathf.Lerp(LeastDownloadAlpha, color.a, progress);
        SetBackground(color);
        LabelText.SetText(((int)(progress * 100f)).ToString(CultureInfo.InvariantCulture) +
                          qorZorvaClientConstants.StatusPercentSuffix);
        LabelText.Apply();
    }

    // The configuration is there and the session stands: all is well, and the label says so (a
    // flash of a frame received before would otherwise paint an empty patch over it).
    void OnConfigurationAvailable(DriverUqam driver, string path, string userName)
    {
        downloadFailure = null;
        storedPlanNotice = null;
        Restore("");
        SetBackground(controller.OnlineColor);
        if (!RestoreStoreNotice())
            ShowConnected(1f);
    }

    void OnConfigurationReady(DriverUqam driver)
    {
        downloadFailure = null;
        Restore("");
        SetBackground(controller.OnlineColor);
        if (!RestoreStoreNotice())
            ShowConnected(1f);
    }

    void OnConnectionChanged(DriverUqam driver, TcpClient.EType type, TcpClient.EState state, object argument)
    {
        if (argument as string == TcpClientUqam.InactivityText)
        {
            silenceShown = true;
            answersWhenSilent = driver.SessionClient.AnswerCount;
            ShowReason(TcpClientUqam.InactivityText, controller.ErrorColor);
            return;
        }
        Restore("");
        SetBackground(controller.ErrorColor);
    }

    void OnNotice(DriverUqam driver, string text)
    {
        // The label says it in the resident's words; the log keeps the driver's own.
        qorUtility.Log(NoticeLog + text);
        ShowReason(text, controller.PendingColor);
    }

    void OnFrameReceived(DriverUqam driver, IFrame frame)
    {
        if (silenceShown && driver.SessionClient.AnswerCount == answersWhenSilent)
            return;
        silenceShown = false;
        if (downloadFailure != null || storeNotice != null || planNotice != null || downloadShown)
            return;
        ShowConnected(1f);
        StopCoroutine(FlashRoutine);
        StartCoroutine(FlashRoutine);
        SetBackground(controller.OnlineColor);
    }

    // ---- animations ---------------------------------------------------------------------------

    // The background swells from transparent to the pending colour in a second and fades back in
    // the next, until stopped.
    IEnumerator PulseStatus()
    {
        float duration = AnimationSeconds;
        float t = 0f;
        bool rising = true;
        Color color = controller.PendingColor;
        while (true)
        {
            if (rising)
            {
                t += Time.deltaTime / duration;
                if (t >= 1f)
                {
                    t = 1f;
                    rising = false;
                }
            }
            else
            {
                t -= Time.deltaTime / duration;
                if (t <= 0f)
                {
                    t = 0f;
                    rising = true;
                }
            }
            color.a = qorAnimatorUtility.EaseOutExpo(0f, controller.PendingColor.a, t);
            SetBackground(color);
            yield return null;
        }
    }

    // One fade-in of the online colour.
    IEnumerator FlashStatus()
    {
        float duration = AnimationSeconds;
        float t = 0f;
        Color color = controller.OnlineColor;
        while (t <= 1f)
        {
            t += Time.deltaTime / duration;
            color.a = qorAnimatorUtility.EaseOutExpo(0f, controller.OnlineColor.a, t);
            SetBackground(color);
            yield return null;
        }
    }
}

using System;
using System.Collections.Generic;
using System.Globalization;
using qor.Zorva;
using VaravEngine;

/// <summary>
/// The home: shows the login panel over the stored connection profiles and keeps the database in
/// step with the panel's changes, creates the session and connects it, opens the floor plan when
/// the server's configuration is on the device, and hands the plan every received frame. The panel's
/// values include the password: nothing here writes them or a profile to the log.
/// </summary>
public class qorZorvaHomeController : qorIZorvaHomeController
{
    public const ushort ServerPort = 18000;
    public const string PlanNamePrefix = "FloorPlan ";
    public const string LoginPanelName = "LoginPanel";
    public const string SessionName = "Session";

    const string ConnectingLog = "Home: connecting";
    const string AddressRefusedLog = "Home: the address is not saved: ";
    const string DisconnectedLog = "Home: disconnected";
    const string StateLog = "Home: session state ";
    const string DownloadLog = "Home: configuration download ";
    const string AvailableLog = "Home: configuration available";
    const string ReadyLog = "Home: configuration confirmed";
    const string PlanReadyLog = "Home: plan ready";
    const string FailureLog = "Home: {0} failed: {1}";
    const string OfflinePlanLog = "Home: no session, opening the last stored plan";
    const string StoredPlanLog = "Home: the server's configuration could not be had, opening the last stored plan";
    const string WhileConnectingLog = "Home: opening the last stored plan while the server answers";
    const string StoredPlanLiveLog = "Home: the server's configuration is the stored one; the plan shown is up to date";
    // Followed by the label's own words, not the reason as it came (which the line of the part
    // that failed gives).
    const string StatusLog = "Home: status label: ";
    const string PlanFailedLog = "Home: the plan could not be built";
    const string LastGoodLog = "Home: showing the last good plan again";
    const string FailedPlanKeptLog = "Home: the server's configuration is the one whose plan could not be built; the plan shown stays";

    static readonly Vector3 PanelSize = new Vector3(1.5f, 1.5f, 0f);
    // The panel's top edge on the screen's top edge, centred across.
    const int PanelAnchor = 7;

    Transform parent;
    qorZorvaSession session;
    qorZorvaFloorPlan floorPlan;
    qorIGui3dLoginController loginPanel;
    bool autoConnect = true;
    // The plan shown came from the device's last good configuration, not from the session.
    bool planOutOfDate;
    // Whether the offline plan was looked for already: once per start, not at every retry.
    bool offlinePlanTried;
    // The stored configuration the plan shown was opened from, and its digest; null for none.
    string offlinePlanPath;
    string offlinePlanDigest;
    // The plan shown has been built; its values were asked for while a session stood.
    bool planReady;
    bool valuesAsked;
    // The configuration the plan open was built from and the plan's name; whether it is the one kept
    // beside the installed configuration, shown because the installed one's plan failed to build.
    string openedPath;
    string openedPlanName;
    bool showingLastGood;
    // The configuration whose plan failed to build, and its digest: the same one announced again is
    // not built again, it would fail again.
    string failedPath;
    string failedDigest;

    public qorZorvaHomeController()
    {
    }

    public qorIGui3dLoginController LoginPanel { get { return loginPanel; } }

    public qorIZorvaSessionController SessionController
    {
        get { return session != null ? session.Controller : null; }
    }

    public bool AutoConnect { get { return autoConnect; } }

    /// <summary>True while the plan shown is the last stored one, opened or kept without a session.</summary>
    public bool PlanOutOfDate { get { return planOutOfDate; } }

    /// <summary>The floor plan's component while a plan is open, else null.</summary>
    public qorZorvaFloorPlan FloorPlan { get { return floorPlan; } }

    DriverUqam Driver { get { return session.Controller.Driver; } }

    // Names the operation and the kind of failure only: a failure's message may quote the values
    // it was working on, and those include the password.
    static void LogFailure(string operation, Exception e)
    {
        qorUtility.LogError(string.Format(CultureInfo.InvariantCulture, FailureLog, operation, e.GetType().Name));
    }

    public void Initialize(Transform parent)
    {
        try
        {
            this.parent = parent;
            loginPanel = qorGui3dFactory.CreateLogin().GetController();
            qorIGui3dItem item = loginPanel.GetItem();
            item.GetGameObject().name = LoginPanelName;
            item.GetTransform().parent = parent;
            item.SetSize(PanelSize);
            // The panel's surface and rows follow a new size only when it is laid out again.
            loginPanel.Arrange();
            item.AnchorToScreen(PanelAnchor);

            loginPanel.OnProfileAdded += OnProfileAdded;
            loginPanel.OnProfileRemoved += OnProfileDeleted;
            loginPanel.OnProfileChanged += OnProfileChanged;
            loginPanel.OnDisconnect += OnDisconnectRequested;
            loginPanel.OnConnect += OnConnectRequested;

            LoadProfiles();

            session = qorSceneObjects.CreateHomeRoot();
            session.gameObject.name = SessionName;
            session.transform.parent = parent;

            // After the session component's own handlers, so the status label is up to date first.
            DriverUqam driver = Driver;
            driver.Connecting += OnConnecting;
            driver.Disconnected += OnDisconnected;
            driver.StateChanged += OnStateChanged;
            driver.DownloadProgress += OnDownloadProgress;
            driver.ConfigurationAvailable += OnConfigurationAvailable;
            driver.ConfigurationReady += OnConfigurationReady;
            driver.ConnectionChanged += OnConnectionChanged;
            driver.FrameReceived += OnFrameReceived;
            // A parameter's value replaces the one before it on every element bound to it: of the
            // values waiting together only the newest is shown.
            driver.NewestOnly = IsElementValue;

            ShowStoreNotice();
        }
        catch (Exception e)
        {
            qorUtility.LogError(qorUtility.Describe(e));
        }
    }

    // The saved connections were unreadable and set aside, or nothing can be saved: the resident
    // learns why the panel is empty or why changes do not last.
    void ShowStoreNotice()
    {
        string notice = qorLocalDatabase.RecoveryNotice;
        if (string.IsNullOrEmpty(notice))
            return;
        qorUtility.Log(StatusLog + qorZorvaSession.LabelWords(notice));
        // A store that takes no change stays so for the whole run: the label keeps saying so.
        if (qorLocalDatabase.IsWritable)
            session.ShowReason(notice, session.Controller.PendingColor);
        else
            session.ShowStoreNotice(notice);
    }

    public void LoadProfiles()
    {
        try
        {
            List<qorServerProfileRecord> profiles = qorLocalDatabase.LoadServerProfiles();
            foreach (qorServerProfileRecord profile in profiles)
                loginPanel.AddProfile(profile.Name, profile.Address, profile.User, profile.Password);
            loginPanel.SetCurrentIndex(0);
        }
        catch (Exception e)
        {
            LogFailure("loading the profiles", e);
        }
    }

    public void ConnectToServer()
    {
        try
        {
            string name, address, user, password;
            loginPanel.GetFields(out name, out address, out user, out password);
            // Without a saved profile there is nothing to connect to; the panel waits for one.
            if (string.IsNullOrEmpty(address))
                return;
            Driver.Connect(address, ServerPort, user, password);
        }
        catch (Exception e)
        {
            LogFailure("connecting", e);
        }
    }

    public void Teardown()
    {
        if (loginPanel != null)
            DestroyObject(loginPanel.GetItem().GetGameObject());
        if (session != null)
        {
            Driver.Disconnect();
            Driver.EndChecks();
            DestroyObject(session.gameObject);
            session = null;
        }
        CloseFloorPlan();
    }

    static void DestroyObject(GameObject gameObject)
    {
        if (gameObject)
            VaravEngine.Object.Destroy(gameObject);
    }

    public void OpenFloorPlan(string path, string userName)
    {
        OpenFloorPlan(path, userName, false);
    }

    // lastGood: the file is the one kept beside the installed configuration, opened because the
    // installed one's plan failed to build.
    void OpenFloorPlan(string path, string userName, bool lastGood)
    {
        try
        {
            planOutOfDate = false;
            planReady = false;
            valuesAsked = false;
            offlinePlanPath = null;
            offlinePlanDigest = null;
            CloseFloorPlan();
            openedPath = path;
            openedPlanName = userName;
            showingLastGood = lastGood;
            GameObject plan = new GameObject(PlanNamePrefix + userName);
            plan.transform.parent = parent;
            floorPlan = plan.AddComponent<qorZorvaFloorPlan>();
            qorIZorvaScenePlantController controller = floorPlan.Controller;
            controller.LayoutReady += OnLayoutReady;
            controller.PlanReady += OnPlanReady;
            controller.PlanBuilt += OnPlanBuilt;
            controller.PlanFailed += OnPlanFailed;
            controller.PlanProgress += OnPlanProgress;
            controller.PlanButtonPressed += OnPlanButtonPressed;
            // Nothing of the plan shows until its first area stands in its place: built over many
            // frames, a large one showed half-made, shifted, under a see-through panel. The label
            // counts the build up over the cover.
            if (session != null)
                qorGui3dFactory.ShowCover(session.Controller.StatusLabel.GetItem(), controller);
            controller.Load(SessionController, path, userName);
        }
        catch (Exception e)
        {
            qorUtility.LogError(qorUtility.Describe(e));
        }
    }

    public void CloseFloorPlan()
    {
        if (floorPlan == null)
            return;
        DestroyObject(floorPlan.gameObject);
        floorPlan = null;
    }

    // ---- the login panel ------------------------------------------------------------------------

    static qorServerProfileRecord Profile(string name, string address, string user, string password)
    {
        qorServerProfileRecord record = new qorServerProfileRecord();
        record.Name = name;
        record.Address = address;
        record.User = user;
        record.Password = password;
        record.Selected = 1;
        return record;
    }

    public void OnProfileAdded(qorIGui3dLoginController panel, string name, string address, string user, string password)
    {
        if (RefusesAddress(address))
            return;
        qorLocalDatabase.SaveServerProfile(Profile(name, address, user, password));
    }

    // An address no connection can use is not saved: the label says what to write instead, in
    // the resident's words, where the runtime's text came after the restart.
    bool RefusesAddress(string address)
    {
        string problem = AddressProblem(address);
        if (problem == null)
            return false;
        qorUtility.Log(AddressRefusedLog + problem);
        Driver.ShowNotice(problem);
        // The form says it too, beside what was typed, where the session's next status cannot
        // overwrite it: the label's words lasted until the server's next frame.
        loginPanel.ShowRefusal(problem);
        return true;
    }

    /// <summary>What the resident reads for an address with more than its one port separator.</summary>
    public const string AddressShapeText = "write a server name or an IPv4 address, then one \":\" and its port";

    /// <summary>
    /// Why the session cannot use the address as written: a second colon, or an IPv6 literal (the
    /// session connects over IPv4, and would read the first colon's part as the host); then its
    /// port. None when it can be tried.
    /// </summary>
    public static string AddressProblem(string address)
    {
        string text = (address ?? string.Empty).Replace(ServerLinkConstants.HostTextNoise, string.Empty);
        int colon = text.IndexOf(':');
        if ((colon >= 0 && text.IndexOf(':', colon + 1) >= 0) || text.IndexOf('[') >= 0 || text.IndexOf(']') >= 0)
            return AddressShapeText;
        return TcpClient.AddressProblem(address);
    }

    public void OnProfileDeleted(qorIGui3dLoginController panel, string name, string address, string user, string password)
    {
        qorLocalDatabase.DeleteServerProfile(name);
    }

    public void OnProfileChanged(qorIGui3dLoginController panel, string previousName, string name, string address, string user,
                                 string password)
    {
        if (RefusesAddress(address))
            return;
        qorLocalDatabase.DeleteServerProfile(previousName);
        qorLocalDatabase.SaveServerProfile(Profile(name, address, user, password));
    }

    public void OnDisconnectRequested(qorIGui3dLoginController panel)
    {
        Driver.Disconnect();
        CloseFloorPlan();
        planOutOfDate = false;
    }

    public void OnConnectRequested(qorIGui3dLoginController panel)
    {
        try
        {
            string name, address, user, password;
            loginPanel.GetFields(out name, out address, out user, out password);
            if (RefusesAddress(address))
                return;
            // Saved in place of the stored profile of the same server and user: the connected one is
            // the selected one, and connecting again adds no row.
            qorLocalDatabase.ReplaceServerProfile(Profile(name, address, user, password));
            Driver.Connect(address, ServerPort, user, password);
        }
        catch (Exception e)
        {
            LogFailure("connecting", e);
        }
    }

    // ---- the driver ---------------------------------------------------------------------------

    public void OnConnecting(DriverUqam driver)
    {
        qorUtility.Log(ConnectingLog);
        // A server that takes the connection and says nothing keeps the resident waiting until
        // the handshake times out: the home they left shows at once, out of date until it answers.
        if (floorPlan != null || offlinePlanTried)
            return;
        OpenOfflinePlan(WhileConnectingLog, () => qorZorvaClientConstants.StatusStillConnectingText);
    }

    public void OnDisconnected(DriverUqam driver)
    {
        qorUtility.Log(DisconnectedLog);
    }

    public void OnStateChanged(DriverUqam driver, TcpClient.EState state, object argument)
    {
        // A failed connection carries its reason (refused, no route, the host unknown).
        string logged = argument as string;
        string line = string.IsNullOrEmpty(logged) ? StateLog + state : StateLog + state + ": " + logged;
        // A session that stands or is being rebuilt is the normal course; a refused login is a
        // failure the resident must mend, any other loss one the client retries.
        if (state == TcpClient.EState.Connected || state == TcpClient.EState.Reconnecting || state == TcpClient.EState.Closed)
            qorUtility.LogRepeating(line);
        else if (state == TcpClient.EState.Rejected)
            qorUtility.LogError(line);
        else
            qorUtility.LogWarning(line);
        if (state == TcpClient.EState.Connected || state == TcpClient.EState.Reconnecting)
            return;
        string reason = argument != null ? argument.ToString() : string.Empty;
        if (state == TcpClient.EState.Rejected && !reason.StartsWith(TcpClientUqam.RejectedText, StringComparison.Ordinal))
            reason = TcpClientUqam.RejectedText;
        if (floorPlan == null)
            OpenOfflinePlan(() => reason);
        else
            MarkOutOfDate(reason);
    }

    // No session: the last good configuration on the device still shows the home; the plan is
    // opened again from the server's configuration once a session stands.
    // outOfDate, once the plan opens, gives the reason it is marked out of date, or null for none.
    void OpenOfflinePlan(Func<string> outOfDate)
    {
        OpenOfflinePlan(Driver.IsConnected ? StoredPlanLog : OfflinePlanLog, outOfDate);
    }

    // The stored files are checked beside the frames (a large plan's check takes seconds); the plan
    // opens once the verdict is in, unless another has opened meanwhile.
    void OpenOfflinePlan(string log, Func<string> outOfDate)
    {
        if (offlinePlanTried)
            return;
        offlinePlanTried = true;
        Driver.FindLastGoodConfiguration(qorAppContext.PersistentDataPath,
                                         (path, digest, refused) => OfflinePlanFound(log, outOfDate, path, digest, refused));
    }

    void OfflinePlanFound(string log, Func<string> outOfDate, string path, string digest, string refused)
    {
        if (session == null)
            return;
        // A file that no longer reads is damaged, said as such in the resident's words rather than in
        // the database library's; one that reads but is over a bound is refused with its reason.
        if (refused != null)
            session.ShowStoredPlanRefused(qorZorvaResidentWords.For(DriverUqam.StoredPlanRefusedText + refused));
        if (path == null || floorPlan != null)
            return;
        qorUtility.Log(log);
        string name, address, user, password;
        loginPanel.GetFields(out name, out address, out user, out password);
        password = null;
        OpenFloorPlan(path, user);
        // Unless its build failed at once and another plan, or none, is open instead.
        if (openedPath != path || showingLastGood)
            return;
        offlinePlanPath = path;
        offlinePlanDigest = digest;
        string reason = outOfDate != null ? outOfDate() : null;
        if (floorPlan != null && reason != null)
            MarkOutOfDate(reason);
    }

    // The values on the plan are what they were when the session was lost, or older; while no
    // session stands the plan draws them so too.
    void MarkOutOfDate(string reason)
    {
        planOutOfDate = true;
        qorUtility.LogRepeating(StatusLog + qorZorvaSession.LabelWords(qorZorvaClientConstants.StatusOutOfDateText +
            (string.IsNullOrEmpty(reason) ? qorZorvaClientConstants.StatusNotConnectedText : reason)));
        session.ShowOutOfDate(reason);
        if (!Driver.IsConnected)
            floorPlan.Controller.ShowValuesStale();
    }

    // The quarter last logged of the running download: a line as the download starts, one a
    // quarter of the way and one at its end, however many pieces it comes in; the driver reports a
    // step more than once (its start, its last piece and its end), the log says each once.
    int loggedDownloadQuarter = -1;
    const int DownloadLogSteps = 4;

    public void OnDownloadProgress(DriverUqam driver, TcpClientUqam.IDownloadConfiguration download)
    {
        int percent = (int)(download.Progress * 100f);
        int quarter = percent * DownloadLogSteps / 100;
        if (quarter != loggedDownloadQuarter)
            qorUtility.Log(DownloadLog + percent.ToString(CultureInfo.InvariantCulture) + qorZorvaClientConstants.StatusPercentSuffix);
        loggedDownloadQuarter = download.IsComplete ? -1 : quarter;
        if (!download.IsComplete || download.State == (int)EDownloadState.NoError)
            return;
        qorUtility.LogRepeating(StatusLog + qorZorvaSession.LabelWords(download.Status));
        // The server's configuration could not be had: the last good one on the device shows the
        // home meanwhile, marked as out of date, until a download succeeds.
        string status = download.Status;
        if (floorPlan == null)
            OpenOfflinePlan(() => planOutOfDate || !driver.IsConfigurationReady ? status : null);
        else if (planOutOfDate || !driver.IsConfigurationReady)
            MarkOutOfDate(status);
    }

    public void OnConfigurationAvailable(DriverUqam driver, string path, string userName)
    {
        qorUtility.Log(AvailableLog);
        // The stored plan shown is the very file the server's configuration names, unchanged:
        // it stays and only its values are asked for, instead of being built a second time.
        if (floorPlan != null && offlinePlanPath != null && path == offlinePlanPath && offlinePlanDigest != null &&
            string.Equals(offlinePlanDigest, driver.CurrentDigest, StringComparison.OrdinalIgnoreCase))
        {
            qorUtility.Log(StoredPlanLiveLog);
            planOutOfDate = false;
            if (planReady && !valuesAsked)
            {
                valuesAsked = true;
                floorPlan.Controller.RequestValues();
            }
            return;
        }
        if (failedDigest != null && path == failedPath && string.Equals(failedDigest, driver.CurrentDigest, StringComparison.OrdinalIgnoreCase))
        {
            qorUtility.Log(FailedPlanKeptLog);
            planOutOfDate = false;
            if (floorPlan != null && planReady && !valuesAsked)
            {
                valuesAsked = true;
                floorPlan.Controller.RequestValues();
            }
            return;
        }
        if (session != null)
            session.ClearPlanNotice();
        OpenFloorPlan(path, userName);
    }

    public void OnConfigurationReady(DriverUqam driver)
    {
        qorUtility.Log(ReadyLog);
        planOutOfDate = false;
        if (floorPlan != null)
            floorPlan.Controller.RequestValues();
    }

    public void OnConnectionChanged(DriverUqam driver, TcpClient.EType type, TcpClient.EState state, object argument)
    {
        // A server that stopped answering still holds the connections, but what the plan shows is
        // no longer known to be the installation's.
        bool silent = argument as string == TcpClientUqam.InactivityText;
        if (floorPlan == null || (driver.IsConnected && !silent))
            return;
        MarkOutOfDate(argument != null ? argument.ToString() : string.Empty);
        if (silent)
            floorPlan.Controller.ShowValuesStale();
    }

    // The server's answers and reports of a parameter; the session's own messages have ids from
    // the transport's first one on.
    const int FirstSessionMessageId = 1000000;

    static bool IsElementValue(IFrame frame)
    {
        int kind = frame.GetKind();
        return frame.GetId() < FirstSessionMessageId && (kind == (int)EFrameKind.Answer || kind == (int)EFrameKind.FlaggedCommand);
    }

    public void OnFrameReceived(DriverUqam driver, IFrame frame)
    {
        if (floorPlan != null)
            floorPlan.Controller.HandleFrame(frame);
    }

    // ---- the floor plan -------------------------------------------------------------------------

    public void OnLayoutReady(qorIZorvaScenePlantController plan)
    {
    }

    // The plan's build, and later an area's built when first shown, is counted up on the label
    // until it is done.
    public void OnPlanProgress(qorIZorvaScenePlantController plan)
    {
        if (session == null)
            return;
        float progress = plan.BuildProgress;
        if (progress < 1f)
            session.ShowPlanProgress(progress);
        else
            session.EndPlanProgress();
    }

    public void OnPlanReady(qorIZorvaScenePlantController plan)
    {
        qorUtility.Log(PlanReadyLog);
        if (session != null)
            session.EndPlanProgress();
        planReady = true;
        valuesAsked = Driver.IsConnected;
        if (showingLastGood)
            ShowPlanNotice(qorZorvaResidentWords.NewPlanNotShownText, true);
        loginPanel.GetItem().SetActive(false);
        qorGui3dFactory.HideModalShade();
        qorGui3dFactory.HideMessageOverlay(false);
        plan.RequestValues();
        // A plan opened without a session, or one that lost it while loading, has no value of now.
        if (!Driver.IsConnected)
            plan.ShowValuesStale();
    }

    // Every level is built: the configuration's plan builds, and the one kept for a failed build
    // is no longer needed. The plan kept, shown again, stays what it is.
    public void OnPlanBuilt(qorIZorvaScenePlantController plan)
    {
        if (showingLastGood || session == null)
            return;
        failedPath = null;
        failedDigest = null;
        Driver.ConfigurationBuilt(openedPath);
        session.ClearPlanNotice();
    }

    // The build failed and nothing of the plan shows: the plan is closed, and the last good one
    // kept beside the installed configuration is built in its place. The two are never built side
    // by side: the failed one gives back what it took before the other starts, so the plan's
    // memory stays that of one plan. With none to show, the connection panel stands where the
    // plan would have, and the label says why.
    public void OnPlanFailed(qorIZorvaScenePlantController plan)
    {
        if (floorPlan == null || !ReferenceEquals(plan, floorPlan.Controller))
            return;
        qorUtility.LogWarning(PlanFailedLog + (openedPath != null ? ": " + System.IO.Path.GetFileName(openedPath) : ""));
        string path = openedPath;
        string planName = openedPlanName;
        bool wasLastGood = showingLastGood;
        CloseFloorPlan();
        planReady = false;
        valuesAsked = false;
        openedPath = null;
        showingLastGood = false;
        offlinePlanPath = null;
        offlinePlanDigest = null;
        if (!wasLastGood && path != null)
        {
            failedPath = path;
            failedDigest = qorFileUtility.FileDigest(path);
            Driver.ConfigurationFailed(path);
            // The kept file is checked beside the frames; meanwhile nothing is shown.
            Driver.LastGoodConfiguration(path, lastGood =>
            {
                if (session == null || floorPlan != null)
                    return;
                if (lastGood != null)
                {
                    qorUtility.Log(LastGoodLog);
                    OpenFloorPlan(lastGood, planName, true);
                    return;
                }
                ShowNoPlan();
            });
            return;
        }
        ShowNoPlan();
    }

    // With none to show, the connection panel stands where the plan would have, and the label says why.
    void ShowNoPlan()
    {
        loginPanel.GetItem().SetActive(true);
        loginPanel.Arrange();
        ShowPlanNotice(qorZorvaResidentWords.NoPlanShownText, false);
    }

    // In the error colour when no plan shows, in the colour of a plan not up to date when the last good one does.
    void ShowPlanNotice(string text, bool planShown)
    {
        qorUtility.LogRepeating(StatusLog + qorZorvaSession.LabelWords(text));
        if (session != null)
            session.ShowPlanNotice(text, planShown ? session.Controller.PendingColor : session.Controller.ErrorColor);
    }

    public void OnPlanButtonPressed(qorIZorvaScenePlantController plan)
    {
        loginPanel.GetItem().SetActive(true);
        loginPanel.Arrange();
        // A tap beside the panel closes it again, as long as a plan is there to go back to. The
        // shade is drawn, so that the plan does not show through the panel's texts.
        qorGui3dFactory.ShowModalShade(loginPanel.GetItem(), true, false, OnMarkerClosed);
    }

    public void OnMarkerClosed()
    {
        if (floorPlan != null)
            loginPanel.GetItem().SetActive(false);
    }
}

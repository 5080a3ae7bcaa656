using System;
using System.Collections.Generic;
using qor;
using qor.Zorva;
using VaravEngine;

/// <summary>
/// The home's floor plan: levels in a column on the left, each with a tab list of its areas, each
/// area a picture with the installation's elements on it. It loads the plan from the configuration
/// database one step per frame, routes received frames to the elements' parameter bindings, asks for
/// their values, and reports the cell the user picks to the plan's position parameters.
/// </summary>
/// <remarks>
/// Loading and layout are in qorZorvaFloorPlanController.Layout.cs, element building in
/// qorZorvaFloorPlanController.Building.cs, navigation in qorZorvaFloorPlanController.Navigation.cs.
/// </remarks>
public partial class qorZorvaFloorPlanController : qorIZorvaScenePlantController
{
    const string LogPrefix = "floor plan: ";
    const string CellCommandLogPrefix = "floor plan: a cell command could not be followed: ";
    const string NotACellCommandText = "the text is no JSON object";
    const string BindingLogPrefix = "floor plan: a binding failed on a frame: ";
    const string StaleLogPrefix = "floor plan: ";
    const string StaleLogSuffix = " element(s) drawn as out of date";
    // The cell report's text before each number and after the last: the client and the server agree on them.
    const string CellLevelText = ServerLinkConstants.CellReportLevel;
    const string CellAreaText = ServerLinkConstants.CellReportArea;
    const string CellCloseText = ServerLinkConstants.CellReportClose;

    ScenePlanCellCallback cellChanged;
    ScenePlanCallback layoutReady;
    ScenePlanCallback planReady;
    ScenePlanCallback planBuilt;
    ScenePlanCallback planFailed;
    ScenePlanCallback planButtonPressed;
    ScenePlanCallback planProgress;
    qorIZorvaSessionController sessionController;
    string databasePath = "";
    string planName = "";
    Transform root;
    qorZorvaFloorPlanLoadRoutine routine;
    readonly Dictionary<string, Texture2D> textureCache = new Dictionary<string, Texture2D>();
    readonly HashSet<Texture2D> opaqueTextures = new HashSet<Texture2D>();
    // The pictures kept smaller than stored, by their stored size.
    readonly Dictionary<Texture2D, Vector2> decodedSizes = new Dictionary<Texture2D, Vector2>();
    // Equal pictures under other names are decoded once: by what they hold and the size kept.
    readonly Dictionary<string, Texture2D> textureOfContent = new Dictionary<string, Texture2D>();
    // For each picture the styles name, the share of its stored size the build keeps (see qorPlanPictures).
    Dictionary<string, qorPlanPictures.StyleUse> styleShares = new Dictionary<string, qorPlanPictures.StyleUse>();
    // The part of its picture a texture holds, in the picture's pixels from its top left, where it holds only a part.
    readonly Dictionary<Texture2D, int[]> partOfTexture = new Dictionary<Texture2D, int[]>();
    readonly Dictionary<int, List<qorIZorvaParameterController>> bindingsById = new Dictionary<int, List<qorIZorvaParameterController>>();
    // Each id's bindings as a frame is handed to them, made again once one is added: an id on
    // thousands of elements is answered once for each of them, and a copy per answer was garbage.
    readonly Dictionary<int, qorIZorvaParameterController[]> bindingsToHand = new Dictionary<int, qorIZorvaParameterController[]>();
    // The ids whose last value was refused and asked for again: asked once until a value of theirs
    // is taken, so that a server answering each question with what no element takes is not asked
    // in a loop.
    readonly HashSet<int> askedAgain = new HashSet<int>();
    readonly List<int> valueIds = new List<int>();
    readonly List<int> positionIds = new List<int>();
    // The position parameters listed, each once: the cell report goes to each parameter once
    // however many elements name it.
    readonly HashSet<int> positionIdSet = new HashSet<int>();
    // The definitions whose settings are set up: each once, whatever the elements naming it.
    readonly HashSet<JSONNode> definitionsRegistered = new HashSet<JSONNode>();
    string planDescription = "";
    qorIIBeaconReceiverController beaconReceiver;
    qorIGui3dScrollListLogic levelList;
    readonly Dictionary<GameObject, qorIGui3dTabListController> tabsByLevel = new Dictionary<GameObject, qorIGui3dTabListController>();
    readonly Dictionary<qorIGui3dItem, qorIGui3dItem> imageByFrame = new Dictionary<qorIGui3dItem, qorIGui3dItem>();
    qorIGui3dTabListController currentTabs;
    Texture2D backgroundTexture;
    qorGestureCallbacks gestures;
    qorGestureState gestureState;
    Color panelColor = new Color(1f, 1f, 1f, 0.1f);
    Vector3 levelColumnSize = new Vector3(0.3f, 2f, 0f);
    Vector3 tabBarSize = new Vector3(1f, 0.3f, 0f);
    Vector3 cell = new Vector3(-1f, -1f, -1f);
    Vector2 planSize = new Vector2(0f, 0f);
    float aspect = 1.0f;
    Vector2 contentSize = new Vector2(0f, 0f);
    bool reportCell = true;
    float buttonPadding = 0.05f;

    // What the navigation needs beside the Part's fields: each tab's page, the plan button's row
    // (not a level), and the levels' count.
    readonly Dictionary<qorIGui3dItem, qorIGui3dItem> pageOfTab = new Dictionary<qorIGui3dItem, qorIGui3dItem>();
    readonly Dictionary<qorIGui3dTabListController, List<qorIGui3dItem>> tabsOfList =
        new Dictionary<qorIGui3dTabListController, List<qorIGui3dItem>>();
    qorIGui3dItem planButtonRow;
    bool screenSubscribed;
    // Each device element's carrier by its bindings, and the elements drawn as out of date while
    // the session is down, each until a value of its parameters comes again.
    readonly Dictionary<qorIZorvaParameterController, GameObject> elementOfBinding = new Dictionary<qorIZorvaParameterController, GameObject>();
    readonly HashSet<GameObject> staleElements = new HashSet<GameObject>();
    // The elements none of whose values has come yet: drawn in a look of no state, veiled as the
    // out-of-date ones are, until one comes. The look its states' capture left on the carrier is
    // the last state's, which the installation may well not be in.
    readonly HashSet<GameObject> unknownElements = new HashSet<GameObject>();
    /// <summary>The colour of an element whose value is not known: its pictogram's own, of no state.</summary>
    public static readonly Color UnknownColor = new Color(1f, 1f, 1f, 1f);
    // Once the plan shows, the rest of it is still being built: the bindings registered since are
    // asked for their values (or drawn as out of date) after each call of the build, as the ones
    // built before were when the plan showed.
    bool planShown;
    // A cell command for an area not built yet.
    bool cellWanted;
    int wantedArea;
    int wantedLevel;
    bool rangingStarted;
    bool valuesAsked;
    bool valuesStale;
    readonly List<qorIZorvaParameterController> lateBindings = new List<qorIZorvaParameterController>();
    // The plan's routine, kept once it has loaded: it builds each area when first shown. The areas
    // by their tabs, and those asked for and not yet built, the one asked for last built first.
    qorZorvaFloorPlanLoadRoutine builder;
    readonly Dictionary<qorIGui3dItem, qorZorvaFloorPlanArea> areaOfTab = new Dictionary<qorIGui3dItem, qorZorvaFloorPlanArea>();
    readonly Dictionary<qorIGui3dItem, qorZorvaFloorPlanArea> areaOfFrame = new Dictionary<qorIGui3dItem, qorZorvaFloorPlanArea>();
    readonly List<qorZorvaFloorPlanArea> areasWanted = new List<qorZorvaFloorPlanArea>();
    // The levels whose tabs are not all made, by their tab lists.
    readonly Dictionary<qorIGui3dTabListController, qorZorvaFloorPlanLevelTabs> tabsToMake =
        new Dictionary<qorIGui3dTabListController, qorZorvaFloorPlanLevelTabs>();
    // The share of the area being built for showing, while the label counts it up; below 0 else.
    float areaProgress = -1f;

    public ScenePlanCellCallback CellChanged { get { return cellChanged; } set { cellChanged = value; } }
    public ScenePlanCallback LayoutReady { get { return layoutReady; } set { layoutReady = value; } }
    public ScenePlanCallback PlanReady { get { return planReady; } set { planReady = value; } }
    public ScenePlanCallback PlanBuilt { get { return planBuilt; } set { planBuilt = value; } }
    public ScenePlanCallback PlanFailed { get { return planFailed; } set { planFailed = value; } }
    public ScenePlanCallback PlanButtonPressed { get { return planButtonPressed; } set { planButtonPressed = value; } }
    public ScenePlanCallback PlanProgress { get { return planProgress; } set { planProgress = value; } }
    public float BuildProgress { get { return areaProgress >= 0f ? areaProgress : routine != null ? routine.Progress : 1f; } }

    public qorIZorvaSessionController SessionController { get { return sessionController; } }
    public string DatabasePath { get { return databasePath; } }
    public string PlanName { get { return planName; } }
    public Transform Root { get { return root; } }
    public string PlanDescription { get { return planDescription; } set { planDescription = value; } }
    public qorIIBeaconReceiverController BeaconReceiver { get { return beaconReceiver; } }
    public qorIGui3dScrollListLogic LevelList { get { return levelList; } }
    public qorIGui3dTabListController CurrentTabs { get { return currentTabs; } }
    public Dictionary<GameObject, qorIGui3dTabListController> TabsByLevel { get { return tabsByLevel; } }
    public Dictionary<string, Texture2D> TextureCache { get { return textureCache; } }
    public List<int> ValueIds { get { return valueIds; } }
    public List<int> PositionIds { get { return positionIds; } }
    public Vector3 Cell { get { return cell; } }
    public Vector2 PlanSize { get { return planSize; } }
    public float Aspect { get { return aspect; } }
    public Vector2 ContentSize { get { return contentSize; } }
    public Texture2D BackgroundTexture { get { return backgroundTexture; } }
    public qorZorvaFloorPlanLoadRoutine LoadRoutine { get { return routine; } }
    public qorGestureCallbacks Gestures { get { return gestures; } }

    public void Initialize(Transform root)
    {
        this.root = root;
        gestures = new qorGestureCallbacks();
        gestures.OnGesture = (qorGestureCallbacks.GestureHandler)Delegate.Combine(gestures.OnGesture,
            new qorGestureCallbacks.GestureHandler(OnGesture));
        gestureState = new qorGestureState(null, false);
        gestureState.SetOnDragBegin((qorSelectionManager.SelectionHandler)Delegate.Combine(gestureState.GetOnDragBegin(),
            new qorSelectionManager.SelectionHandler(OnGestureBegin)));
        gestureState.SetOnDragEnd((qorSelectionManager.SelectionHandler)Delegate.Combine(gestureState.GetOnDragEnd(),
            new qorSelectionManager.SelectionHandler(OnGestureEnd)));
        gestureState.SetOnDragMove((qorSelectionManager.SelectionHandler)Delegate.Combine(gestureState.GetOnDragMove(),
            new qorSelectionManager.SelectionHandler(OnGestureMove)));
    }

    public void Load(qorIZorvaSessionController session, string databasePath, string planName)
    {
        try
        {
            Unload();
            sessionController = session;
            this.databasePath = databasePath ?? "";
            this.planName = planName ?? "";
            routine = new qorZorvaFloorPlanLoadRoutine(this);
            builder = routine;
            if (!routine.MoveNext())
                routine = null;
        }
        catch (Exception e)
        {
            qorUtility.LogError(LogPrefix + qorUtility.Describe(e));
        }
    }

    public void Unload()
    {
        try
        {
            routine = null;
            builder = null;
            Clear();
        }
        catch (Exception e)
        {
            qorUtility.LogError(LogPrefix + qorUtility.Describe(e));
        }
    }

    public void Shutdown()
    {
        try
        {
            // A plan closed before it showed leaves no cover over the screen.
            if (!planShown)
                qorGui3dFactory.HideCover(this);
            Unload();
            Clear();
        }
        catch (Exception e)
        {
            qorUtility.LogError(LogPrefix + qorUtility.Describe(e));
        }
    }

    /// <summary>
    /// One loading step, while loading runs, or a share of the build of an area asked for; the
    /// routine guards its own steps. An area asked for comes first: it is the one to be shown.
    /// </summary>
    public void Step()
    {
        if (ReleaseForAWhile())
            return;
        if (ShowElementsForAWhile())
            return;
        if (areasWanted.Count > 0)
        {
            BuildWantedAreas();
            return;
        }
        if (cellWanted && MakeTabsForWantedCell())
            return;
        qorZorvaFloorPlanLoadRoutine running = routine;
        if (running == null)
        {
            // An area built when its tab was chosen, outside any build step, asks for its values
            // here, in the frame after, behind the choice's cell report: once the plan has loaded
            // no later step of the build would ask for them.
            CatchUpLateBindings();
            MakeTabsNearView();
            return;
        }
        bool more = running.MoveNext();
        if (routine == running)
        {
            CatchUpLateBindings();
            // A cell the server asked for before its tab was made is shown once it is, or once
            // the build ends (the nearest cell there is, then).
            if (cellWanted && running.Shown && CellReady(wantedArea, wantedLevel, !more))
            {
                cellWanted = false;
                GoToCell(wantedArea, wantedLevel);
            }
        }
        if (!more)
        {
            if (routine == running)
                routine = null;
            return;
        }
        // Once the plan shows, the label has other things to say than how far the build is.
        ScenePlanCallback progress = planProgress;
        if (progress != null && routine == running && running.Building && !running.Shown)
            progress(this);
    }

    /// <summary>
    /// Goes to the cell at once when its tab is made, else once it is: a cell command, or a swipe,
    /// to an area whose tab the build has not reached, or that its bar has not been scrolled near.
    /// </summary>
    public void RequestCell(int area, int level)
    {
        if (CellReady(area, level, false))
        {
            cellWanted = false;
            GoToCell(area, level);
            return;
        }
        cellWanted = true;
        wantedArea = area;
        wantedLevel = level;
    }

    // The tab list of the level shown for the index, clamped as a cell's level is; none without levels.
    qorIGui3dTabListController TabsOfLevel(int level)
    {
        if (levelList == null || LevelCount == 0)
            return null;
        qorIGui3dItem row = levelList.GetRows()[Math.Max(0, Math.Min(level, LevelCount - 1))];
        qorIGui3dTabListController tabs;
        return tabsByLevel.TryGetValue(row.GetGameObject(), out tabs) ? tabs : null;
    }

    // Whether the cell can be gone to now: the build has come past it (or, loaded, past every
    // level: a cell the plan lacks is then the nearest there is) and its tab is made.
    bool CellReady(int area, int level, bool loaded)
    {
        qorZorvaFloorPlanLoadRoutine running = routine;
        if (running != null && !loaded && !running.CellBuilt(area, level))
            return false;
        if (running != null && !running.Shown)
            return false;
        qorIGui3dTabListController tabs = TabsOfLevel(level);
        qorZorvaFloorPlanLevelTabs pending;
        return tabs == null || !tabsToMake.TryGetValue(tabs, out pending) || area < TabsOf(tabs).Count;
    }

    // Makes tabs of the wanted cell's level up to its own, within a call's budget; true while this
    // call went to it. Once the tab is made, the cell is gone to.
    bool MakeTabsForWantedCell()
    {
        qorZorvaFloorPlanLoadRoutine running = routine;
        if (running != null && (!running.Shown || !running.CellBuilt(wantedArea, wantedLevel)))
            return false;
        qorIGui3dTabListController tabs = TabsOfLevel(wantedLevel);
        qorZorvaFloorPlanLevelTabs pending;
        if (tabs != null && builder != null && tabsToMake.TryGetValue(tabs, out pending))
        {
            System.Diagnostics.Stopwatch watch = System.Diagnostics.Stopwatch.StartNew();
            try
            {
                while (!pending.Done && TabsOf(tabs).Count <= wantedArea)
                {
                    builder.MakeTab(pending);
                    if (watch.ElapsedMilliseconds >= qorZorvaFloorPlanLoadRoutine.BuildBudgetMilliseconds)
                        break;
                }
            }
            catch (Exception e)
            {
                qorUtility.LogError(LogPrefix + qorUtility.Describe(e));
                tabsToMake.Remove(tabs);
            }
            if (pending.Done)
                tabsToMake.Remove(tabs);
            if (!pending.Done && TabsOf(tabs).Count <= wantedArea)
                return true;
        }
        cellWanted = false;
        GoToCell(wantedArea, wantedLevel);
        return true;
    }

    // The tabs of the level shown are made ahead of its bar's view, a view's width beyond it, as
    // the resident scrolls the bar towards them.
    void MakeTabsNearView()
    {
        qorIGui3dTabListController tabs = currentTabs;
        qorZorvaFloorPlanLevelTabs pending;
        if (tabs == null || builder == null || !tabsToMake.TryGetValue(tabs, out pending))
            return;
        qorIGui3dScrollListLogic bar = tabs.GetTabBar();
        float view = bar.GetViewSize().x;
        float ahead = -bar.GetContent().transform.localPosition.x + 2f * view;
        if (bar.GetExtent().x > ahead)
            return;
        System.Diagnostics.Stopwatch watch = System.Diagnostics.Stopwatch.StartNew();
        try
        {
            do
                builder.MakeTab(pending);
            while (!pending.Done && bar.GetExtent().x <= ahead &&
                   watch.ElapsedMilliseconds < qorZorvaFloorPlanLoadRoutine.BuildBudgetMilliseconds);
        }
        catch (Exception e)
        {
            qorUtility.LogError(LogPrefix + qorUtility.Describe(e));
            tabsToMake.Remove(tabs);
        }
        if (pending.Done)
            tabsToMake.Remove(tabs);
    }

    /// <summary>An area's tab is made: the area is built when its tab is first chosen.</summary>
    public void AddArea(qorZorvaFloorPlanArea area)
    {
        areaOfTab[area.Tab.GetItem()] = area;
    }

    /// <summary>An area's frame is made: its page is known by it.</summary>
    public void AddAreaFrame(qorZorvaFloorPlanArea area)
    {
        areaOfFrame[area.Frame] = area;
    }

    /// <summary>The area of a tab, or none.</summary>
    public qorZorvaFloorPlanArea AreaOf(qorIGui3dItem tab)
    {
        qorZorvaFloorPlanArea area;
        return tab != null && areaOfTab.TryGetValue(tab, out area) ? area : null;
    }

    /// <summary>
    /// A tab bar's first handler, before the tab list shows the chosen tab's page: the page of an
    /// area not built yet is begun, and shown whole when it fits the budget. A larger one is shown
    /// while its elements are built in the frames after, the label counting them up.
    /// </summary>
    public void OnTabChosen(qorIGui3dItem selected, qorIGui3dItem previous)
    {
        qorZorvaFloorPlanArea area = AreaOf(selected);
        if (area != null)
            area.LastShown = ++areasChosen;
        if (area != null && selected != previous)
            ShowPageInTurn(area);
        if (area == null || area.Built || builder == null)
            return;
        MakeRoomFor(area, AreaOf(previous));
        // An area begun before was counted up on the label, which now says it is done.
        bool begun = areasWanted.Remove(area);
        try
        {
            if (builder.BuildArea(area, System.Diagnostics.Stopwatch.StartNew()))
            {
                if (begun && areasWanted.Count == 0)
                    ShowAreaProgress(1f);
                return;
            }
            // The tab list shows the page now: its later elements are switched on as they are
            // built, not all at once when it is done.
            areasWanted.Add(area);
            ShowAreaProgress(area.Progress);
        }
        catch (Exception e)
        {
            // What was built of it stays; it is not begun again.
            area.Built = true;
            qorUtility.LogError(LogPrefix + qorUtility.Describe(e));
        }
    }

    // The areas asked for and not yet built, the last asked for first, within a call's budget.
    void BuildWantedAreas()
    {
        System.Diagnostics.Stopwatch watch = System.Diagnostics.Stopwatch.StartNew();
        qorZorvaFloorPlanArea area = areasWanted[areasWanted.Count - 1];
        bool built;
        try
        {
            built = builder == null || builder.BuildArea(area, watch);
        }
        catch (Exception e)
        {
            built = true;
            area.Built = true;
            qorUtility.LogError(LogPrefix + qorUtility.Describe(e));
        }
        if (built)
            areasWanted.Remove(area);
        CatchUpLateBindings();
        ShowAreaProgress(built && areasWanted.Count == 0 ? 1f : area.Progress);
    }

    void ShowAreaProgress(float share)
    {
        ScenePlanCallback progress = planProgress;
        areaProgress = share;
        try
        {
            if (progress != null)
                progress(this);
        }
        finally
        {
            areaProgress = -1f;
        }
    }

    // The bindings built since the plan showed: each entry asked for its value as the plan's
    // entries were, or drawn as out of date while the session is down.
    void CatchUpLateBindings()
    {
        if (lateBindings.Count == 0)
            return;
        qorIZorvaParameterController[] late = lateBindings.ToArray();
        lateBindings.Clear();
        try
        {
            DriverUqam driver = valuesAsked ? ConnectedDriver() : null;
            foreach (qorIZorvaParameterController binding in late)
            {
                if (driver != null)
                    driver.SessionClient.QueryValue((uint)binding.ParameterId);
                else if (valuesStale)
                {
                    qorZorvaParameterBinding parameter = binding as qorZorvaParameterBinding;
                    if (parameter != null)
                        parameter.RestoreIfUnanswered();
                    GameObject element;
                    if (elementOfBinding.TryGetValue(binding, out element) && staleElements.Add(element))
                        qorZorvaParameterStaleLook.Show(element, true);
                }
            }
        }
        catch (Exception e)
        {
            qorUtility.LogError(LogPrefix + qorUtility.Describe(e));
        }
    }

    // The frame to one binding, under a guard of its own. One of an element still being built
    // waits for the element to be whole: its widget has not every look yet (a state past those
    // captured would be refused), and the element is then shown as knowing no value until one comes.
    void HandTo(qorIZorvaParameterController binding, IFrame frame, int id)
    {
        try
        {
            GameObject building;
            if (elementsHeld.Count > 0 && elementOfBinding.TryGetValue(binding, out building) && elementsHeld.Contains(building))
            {
                framesWhileBuilt[binding] = frame;
                return;
            }
            // Every value passes its element's check before a widget stores, draws or
            // sends from it; a refused one leaves the element as it was.
            qorZorvaParameterBinding parameter = binding as qorZorvaParameterBinding;
            IFrame taken = frame;
            if (parameter != null && parameter.Values != null)
            {
                taken = qorZorvaValueCheck.Take(parameter.Values, frame, ElementName(binding));
                if (taken == null)
                {
                    parameter.Refused();
                    AskAgain(id);
                    return;
                }
                askedAgain.Remove(id);
            }
            // A plan may show one parameter thousands of times, each entry asking for
            // its value: the answers would redraw every element of the id as often.
            if (parameter != null && parameter.Repeats(taken) && !ShownOutOfDate(binding))
            {
                parameter.OnFrame(taken);
                return;
            }
            ParameterFrameHandler handler = binding.FrameHandler;
            if (handler != null)
                handler(taken);
            if (staleElements.Count > 0 || unknownElements.Count > 0)
                ShowCurrent(binding);
        }
        catch (Exception e)
        {
            qorUtility.LogError(BindingLogPrefix + id + ": " + qorUtility.Describe(e));
        }
    }

    /// <summary>
    /// Hands the frame to every binding of its id in build order, then takes it as a cell command
    /// when the id is a position parameter's. Each binding's chain runs under a guard of its own, so
    /// that a widget that throws keeps neither the later bindings nor the cell command from the frame.
    /// </summary>
    public void HandleFrame(IFrame frame)
    {
        try
        {
            int id = frame.GetId();
            List<qorIZorvaParameterController> bindings;
            if (bindingsById.TryGetValue(id, out bindings))
            {
                // A handler may load another plan; the frame goes to the bindings it was meant for.
                qorIZorvaParameterController[] handed;
                if (!bindingsToHand.TryGetValue(id, out handed))
                {
                    handed = bindings.ToArray();
                    bindingsToHand[id] = handed;
                }
                foreach (qorIZorvaParameterController binding in handed)
                    HandTo(binding, frame, id);
            }
            if (positionIdSet.Contains(id) && frame.GetKind() == (int)EFrameKind.FlaggedCommand && frame.GetType() == (int)EFrameType.String &&
                qorZorvaValueCheck.Take(CellCommandLimits, frame, CellCommandSource) != null)
            {
                try
                {
                    JSONNode command = JSONText.Parse(frame.GetValueString());
                    if (!(command is JSONObjectNode))
                        throw new qorZorvaException(CodeLoading, NotACellCommandText);
                    int area = qorZorvaPlanReading.Integer(command, ServerLinkConstants.PlanKeyX);
                    int level = qorZorvaPlanReading.Integer(command, ServerLinkConstants.PlanKeyY);
                    RequestCell(area - 1, level - 1);
                }
                catch (Exception e)
                {
                    Debug.Log(CellCommandLogPrefix + e.Message);
                }
            }
        }
        catch (Exception e)
        {
            qorUtility.LogError(LogPrefix + qorUtility.Describe(e));
        }
    }

    // A refused value leaves its element as it was; the server is asked once for the value it holds.
    void AskAgain(int id)
    {
        DriverUqam driver = valuesAsked ? ConnectedDriver() : null;
        if (driver != null && askedAgain.Add(id))
            driver.SessionClient.QueryValue((uint)id);
    }

    /// <summary>
    /// The session is down: every device element is drawn as out of date until a value of its
    /// parameters comes again, and a value sent but not answered gives way to the server's last one,
    /// since no answer can come for it now.
    /// </summary>
    public void ShowValuesStale()
    {
        try
        {
            valuesStale = true;
            int marked = 0;
            foreach (KeyValuePair<qorIZorvaParameterController, GameObject> entry in
                     new List<KeyValuePair<qorIZorvaParameterController, GameObject>>(elementOfBinding))
            {
                qorZorvaParameterBinding binding = entry.Key as qorZorvaParameterBinding;
                if (binding != null)
                    binding.RestoreIfUnanswered();
                if (staleElements.Add(entry.Value))
                {
                    qorZorvaParameterStaleLook.Show(entry.Value, true);
                    marked++;
                }
            }
            if (marked > 0)
                qorUtility.Log(StaleLogPrefix + marked.ToString(System.Globalization.CultureInfo.InvariantCulture) + StaleLogSuffix);
        }
        catch (Exception e)
        {
            qorUtility.LogError(LogPrefix + qorUtility.Describe(e));
        }
    }

    /// <summary>Whether the element is drawn as out of date.</summary>
    public bool ShowsStale(GameObject element)
    {
        return element != null && staleElements.Contains(element);
    }

    /// <summary>Whether the element is drawn as of a value not known yet.</summary>
    public bool ShowsUnknown(GameObject element)
    {
        return element != null && unknownElements.Contains(element);
    }

    static readonly qorZorvaValueLimits CellCommandLimits = qorZorvaValueLimits.Of(qorZorvaValueCheck.KindCellCommand);
    const string CellCommandSource = "the plan's position";

    // The element a binding's values are drawn on, by its name in the plan, for the log.
    string ElementName(qorIZorvaParameterController binding)
    {
        GameObject element;
        return elementOfBinding.TryGetValue(binding, out element) && element != null ? element.name : "#" + binding.ParameterId;
    }

    // A value of the binding's parameter came: its element is up to date again, its widget has
    // drawn the value's look already.
    void ShowCurrent(qorIZorvaParameterController binding)
    {
        GameObject element;
        if (!elementOfBinding.TryGetValue(binding, out element))
            return;
        bool stale = staleElements.Remove(element);
        bool unknown = unknownElements.Remove(element);
        if (stale || unknown)
            qorZorvaParameterStaleLook.Show(element, false);
    }

    // Whether the binding's element wears the veil of a value not known or out of date.
    bool ShownOutOfDate(qorIZorvaParameterController binding)
    {
        if (staleElements.Count == 0 && unknownElements.Count == 0)
            return false;
        GameObject element;
        return elementOfBinding.TryGetValue(binding, out element) &&
               (staleElements.Contains(element) || unknownElements.Contains(element));
    }

    // A carrier just built with a parameter: no value of it has come, so it shows none of its
    // states' colours (a widget dims it further while it waits, or shows the value once it comes).
    void ShowUnknown(qorIGui3dButtonController button)
    {
        GameObject element = button.GetItem().GetGameObject();
        if (!boundElements.Remove(element))
            return;

        qorIGui3dMaterialRenderer surface = button.GetItem().GetMaterialRenderer();
        Color was = surface.GetColor();
        surface.SetColor(new Color(UnknownColor.r, UnknownColor.g, UnknownColor.b, was.a));
        if (unknownElements.Add(element) && !staleElements.Contains(element))
            qorZorvaParameterStaleLook.Show(element, true);
    }

    /// <summary>The session's driver while it is connected, else none.</summary>
    public DriverUqam ConnectedDriver()
    {
        if (sessionController == null)
            return null;
        DriverUqam driver = sessionController.Driver;
        return driver != null && driver.IsConnected ? driver : null;
    }

    public void RequestValues()
    {
        try
        {
            DriverUqam driver = ConnectedDriver();
            if (driver == null)
                return;
            valuesAsked = true;
            valuesStale = false;
            lateBindings.Clear();
            askedAgain.Clear();
            foreach (int id in valueIds.ToArray())
                driver.SessionClient.QueryValue((uint)id);
        }
        catch (Exception e)
        {
            qorUtility.LogError(LogPrefix + qorUtility.Describe(e));
        }
    }

    public void SetPaused(bool paused)
    {
        if (sessionController == null || sessionController.Driver == null)
            return;
        if (paused)
            sessionController.Driver.SignalWorker();
        else
            sessionController.Driver.Refresh();
    }

    public void RegisterBinding(qorIZorvaParameterController binding)
    {
        if (sessionController != null)
            binding.SessionController = sessionController;
        int id = binding.ParameterId;
        List<qorIZorvaParameterController> list;
        if (!bindingsById.TryGetValue(id, out list))
        {
            list = new List<qorIZorvaParameterController>();
            bindingsById[id] = list;
        }
        list.Add(binding);
        bindingsToHand.Remove(id);
        valueIds.Add(id);
        if (planShown)
            lateBindings.Add(binding);
    }

    /// <summary>The bindings registered under the id, in build order; empty for an unknown id.</summary>
    public List<qorIZorvaParameterController> BindingsOf(int id)
    {
        List<qorIZorvaParameterController> list;
        return bindingsById.TryGetValue(id, out list) ? new List<qorIZorvaParameterController>(list) : new List<qorIZorvaParameterController>();
    }

    public void AddPositionId(int id)
    {
        if (positionIdSet.Add(id))
            positionIds.Add(id);
    }

    /// <summary>
    /// Sends the cell the user chose to every position parameter: the plan description, then the
    /// level and the area numbered from 1.
    /// </summary>
    public void ReportCell(qorIZorvaScenePlantController plan, bool notify, int area, int level)
    {
        try
        {
            DriverUqam driver = ConnectedDriver();
            if (driver == null || !notify)
                return;
            string text = planDescription + CellLevelText + (level + 1).ToString(System.Globalization.CultureInfo.InvariantCulture) +
                          CellAreaText + (area + 1).ToString(System.Globalization.CultureInfo.InvariantCulture) + CellCloseText;
            foreach (int id in positionIds.ToArray())
                driver.SessionClient.SendStringValue(id, text, false);
        }
        catch (Exception e)
        {
            qorUtility.LogError(LogPrefix + qorUtility.Describe(e));
        }
    }

    public void UseBeaconReceiver(qorIIBeaconReceiverController receiver)
    {
        beaconReceiver = receiver;
    }

    public void Clear()
    {
        try
        {
            if (beaconReceiver != null)
            {
                beaconReceiver.FoundHandler = null;
                beaconReceiver.LostHandler = null;
                beaconReceiver.RangedHandler = null;
                beaconReceiver.StopRanging();
                qorVaravUtility.DestroySingleton();
                beaconReceiver = null;
            }
            bindingsById.Clear();
            bindingsToHand.Clear();
            askedAgain.Clear();
            elementOfBinding.Clear();
            staleElements.Clear();
            unknownElements.Clear();
            boundElements.Clear();
            elementsHeld.Clear();
            framesWhileBuilt.Clear();
            lateBindings.Clear();
            areaOfTab.Clear();
            areasWanted.Clear();
            settingsOfDefinition.Clear();
            planShown = false;
            cellWanted = false;
            rangingStarted = false;
            valuesAsked = false;
            valuesStale = false;
            valueIds.Clear();
            positionIds.Clear();
            positionIdSet.Clear();
            definitionsRegistered.Clear();
            planDescription = "";
            ResetView();
            ShowPlainBackground();
            backgroundTexture = null;
            // Names of equal pictures share one texture: each is destroyed once.
            foreach (Texture2D texture in new HashSet<Texture2D>(textureCache.Values))
            {
                if (texture != null)
                    DestroyEngineObject(texture);
            }
            StopDecoding();
            textureCache.Clear();
            textureOfContent.Clear();
            styleShares = new Dictionary<string, qorPlanPictures.StyleUse>();
            partOfTexture.Clear();
            opaqueTextures.Clear();
            decodedSizes.Clear();
            Resources.UnloadUnusedAssets();
            GC.Collect();
        }
        catch (Exception e)
        {
            qorUtility.LogError(LogPrefix + qorUtility.Describe(e));
        }
    }

    // The screen's background in the GUI's own colour and picture, none of the plan's.
    void ShowPlainBackground()
    {
        qorGui3dAnchor camera = qorGui3dFactory.GuiCamera;
        if (camera == null || camera.GetBackground() == null)
            return;
        qorIGui3dMaterialRenderer background = camera.GetBackground().GetController().GetItem().GetMaterialRenderer();
        background.SetColor(qorGui3dFactory.BackgroundColor);
        background.SetTexture(qorGui3dFactory.BackgroundTexture);
        PlaceWhole(background);
    }

    static void DestroyEngineObject(VaravEngine.Object engineObject)
    {
        VaravEngine.Object.Destroy(engineObject);
    }
}

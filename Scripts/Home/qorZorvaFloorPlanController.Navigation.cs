using System;
using System.Collections.Generic;
using qor.Varav;
using VaravEngine;

// Moving between cells: the level column, the area tab lists and their slide, the cell commands
// from the server, the shared background and screen-size changes.
public partial class qorZorvaFloorPlanController
{
    /// <summary>The number of levels: the column's rows without the plan button's.</summary>
    public int LevelCount
    {
        get
        {
            if (levelList == null)
                return 0;
            int rows = levelList.GetRows().Count;
            return planButtonRow != null ? rows - 1 : rows;
        }
    }

    /// <summary>The tabs of a tab list, in order.</summary>
    public List<qorIGui3dItem> TabsOf(qorIGui3dTabListController tabs)
    {
        List<qorIGui3dItem> list;
        return tabs != null && tabsOfList.TryGetValue(tabs, out list) ? list : new List<qorIGui3dItem>();
    }

    /// <summary>The page of a tab, or none.</summary>
    public qorIGui3dItem PageOf(qorIGui3dItem tab)
    {
        qorIGui3dItem page;
        return tab != null && pageOfTab.TryGetValue(tab, out page) ? page : null;
    }

    /// <summary>The picture of an area frame, or none.</summary>
    public qorIGui3dItem ImageOf(qorIGui3dItem frame)
    {
        qorIGui3dItem image;
        return frame != null && imageByFrame.TryGetValue(frame, out image) ? image : null;
    }

    /// <summary>Selects the cell, the plan's own move: it is raised with notify false and so not reported.</summary>
    public void GoToCell(int area, int level)
    {
        if (area == (int)cell.x && level == (int)cell.y)
            return;
        if (levelList == null)
            return;
        reportCell = false;
        try
        {
            level = Math.Max(0, Math.Min(level, LevelCount - 1));
            if (levelList.GetSelectedIndex() != level)
                levelList.SelectIndex(level);
            qorIGui3dItem row = levelList.GetSelectedRow();
            HideCurrentTabs();
            qorIGui3dTabListController tabs;
            if (row != null && tabsByLevel.TryGetValue(row.GetGameObject(), out tabs))
                ShowTabs(tabs);
            if (currentTabs != null)
            {
                int count = TabsOf(currentTabs).Count;
                area = count > 0 ? Math.Max(0, Math.Min(area, count - 1)) : -1;
                qorIGui3dScrollListLogic bar = currentTabs.GetTabBar();
                if (bar.GetSelectedIndex() != area)
                    bar.SelectIndex(area);
                bar.Refresh();
            }
            else
                area = -1;
            ShowBackground(null);
            cell = new Vector3(area, level, cell.z);
            qorDebugLog.Line(CellShownLog + (level + 1).ToString(System.Globalization.CultureInfo.InvariantCulture) + "," +
                             (area + 1).ToString(System.Globalization.CultureInfo.InvariantCulture) + CellShownFrame +
                             Time.frameCount.ToString(System.Globalization.CultureInfo.InvariantCulture));
        }
        finally
        {
            reportCell = true;
        }
    }

    /// <summary>A developer's line as a cell command's cell is shown: its level and area from 1, and the frame.</summary>
    public const string CellShownLog = "floor plan: cell ";
    public const string CellShownFrame = " shown at frame ";

    /// <summary>Reads the selection and raises <c>CellChanged</c> when it differs from the stored cell.</summary>
    public void UpdateCell(bool notify)
    {
        if (levelList == null)
            return;
        int level = levelList.GetSelectedIndex();
        int area = currentTabs != null ? currentTabs.GetTabBar().GetSelectedIndex() : -1;
        if (level == (int)cell.y && area == (int)cell.x)
            return;
        cell = new Vector3(area, level, cell.z);
        ScenePlanCellCallback changed = cellChanged;
        if (changed != null)
            changed(this, notify, area, level);
    }

    /// <summary>
    /// Swipes move one cell: up the next level, down the previous one, right the previous area,
    /// left the next. Nothing feeds the controller's own gesture state, so only a caller of this
    /// method swipes.
    /// </summary>
    public void OnGesture(qorGestureCallbacks sender, qorGestureCallbacks.EGesture gesture)
    {
        int x = (int)cell.x;
        int y = (int)cell.y;
        switch (gesture)
        {
            case qorGestureCallbacks.EGesture.Up: RequestCell(x, y + 1); break;
            case qorGestureCallbacks.EGesture.Down: RequestCell(x, y - 1); break;
            case qorGestureCallbacks.EGesture.Right: RequestCell(x - 1, y); break;
            case qorGestureCallbacks.EGesture.Left: RequestCell(x + 1, y); break;
        }
    }

    public void OnGestureBegin(qorSelectionManager.SelectionData data)
    {
        gestures.Begin(data);
    }

    public void OnGestureMove(qorSelectionManager.SelectionData data)
    {
        gestures.Update(data);
    }

    public void OnGestureEnd(qorSelectionManager.SelectionData data)
    {
        gestures.Evaluate(data);
    }

    /// <summary>A tap on a level button shows its areas, on the tab they had or the first.</summary>
    public void OnLevelTapped(GameObject levelButton)
    {
        HideCurrentTabs();
        qorIGui3dTabListController tabs;
        if (levelButton != null && tabsByLevel.TryGetValue(levelButton, out tabs))
        {
            ShowTabs(tabs);
            qorIGui3dScrollListLogic bar = tabs.GetTabBar();
            int selected = bar.GetSelectedIndex();
            if (selected < 0 && TabsOf(tabs).Count > 0)
                bar.SelectIndex(0);
            bar.Refresh();
        }
        ShowBackground(null);
        UpdateCell(reportCell);
    }

    void HideCurrentTabs()
    {
        if (currentTabs != null)
            currentTabs.GetItem().GetGameObject().SetActive(false);
    }

    void ShowTabs(qorIGui3dTabListController tabs)
    {
        currentTabs = tabs;
        tabs.GetItem().GetGameObject().SetActive(true);
        LayoutTabs(tabs);
        OrderShownPages();
    }

    /// <summary>The tab list's first handler: the old page slides out and the new one in, towards the lower tab's side.</summary>
    public void OnAreaChanged(qorIGui3dTabListController tabs, qorIGui3dItem shown, qorIGui3dItem hidden)
    {
        // The bar reports a tab chosen again as well; its page stays where it is.
        if (shown != null && shown == hidden)
            return;
        qorIGui3dScrollListLogic bar = tabs.GetTabBar();
        int previous = bar.GetPreviousIndex();
        int current = bar.GetSelectedIndex();
        qorGui3dAnchor camera = qorGui3dFactory.GuiCamera;
        float left = camera.GetVisibleMin().x;
        float right = camera.GetVisibleMax().x;
        bool toLowerTab = previous > current;
        // A page of more than a few elements is switched over in place: sliding it moved each of
        // them, and their touch boxes, in every frame of the slide (the first move of a page of 107
        // weekly programs took 22-36 ms of the tap's frame; switched off it takes 10). Its elements
        // given back and not yet gone count: they stand on it until they are destroyed.
        if (hidden != null && ElementsStanding(hidden) > MostElementsSlid)
        {
            hidden.GetGameObject().SetActive(false);
            hidden = null;
        }
        if (shown != null && ElementsStanding(shown) > MostElementsSlid)
        {
            PlaceAtRightEdge(shown);
            shown.GetGameObject().SetActive(true);
            OrderShownPages();
            shown = null;
        }
        if (hidden != null)
        {
            hidden.GetGameObject().SetActive(true);
            Transform hiddenTransform = hidden.GetTransform();
            hiddenTransform.localScale = new Vector3(1f, 1f, 1f);
            Vector3 from = hiddenTransform.position;
            float x = toLowerTab ? right : left - hidden.GetSize().x;
            Slide(hidden, from, new Vector3(x, from.y, from.z),
                  toLowerTab ? new qorMoveAnimatorHandler(HideAfterSlideRight) : new qorMoveAnimatorHandler(HideAfterSlideLeft));
        }
        if (shown != null)
        {
            PlaceAtRightEdge(shown);
            shown.GetGameObject().SetActive(true);
            OrderShownPages();
            Vector3 to = shown.GetTransform().position;
            float x = toLowerTab ? left - shown.GetSize().x : right;
            Slide(shown, new Vector3(x, to.y, to.z), to, null);
        }
    }

    // The most elements a page slides in or out with; more are switched over in place.
    const int MostElementsSlid = MostElementsSwitchedAtOnce;

    // The elements standing on an area's page: those built so far, and those given back that are
    // not destroyed yet.
    int ElementsStanding(qorIGui3dItem page)
    {
        qorZorvaFloorPlanArea area;
        if (page == null || !areaOfFrame.TryGetValue(page, out area))
            return 0;
        return area.ElementCount + (releasing.Count > 0 ? area.GivenBack : 0);
    }

    static void Slide(qorIGui3dItem item, Vector3 from, Vector3 to, qorMoveAnimatorHandler finished)
    {
        qorMoveAnimator mover = item.GetAnimator().GetMover();
        mover.SetFrom(from);
        mover.SetTo(to);
        mover.SetFinished(finished);
        mover.Start();
    }

    /// <summary>The tab list's second handler: the background follows the page, and the user's change is reported.</summary>
    public void OnAreaChangedAfter(qorIGui3dTabListController tabs, qorIGui3dItem shown, qorIGui3dItem hidden)
    {
        ShowBackground(shown);
        UpdateCell(reportCell);
    }

    public void HideAfterSlideRight(qorMoveAnimator animator)
    {
        HideTarget(animator);
    }

    public void HideAfterSlideLeft(qorMoveAnimator animator)
    {
        HideTarget(animator);
    }

    static void HideTarget(qorMoveAnimator animator)
    {
        Transform target = animator.GetTarget();
        if (target != null)
            target.gameObject.SetActive(false);
    }

    // A page of many elements switched on at once laid out every element's text again in the
    // tap's frame (107 weekly programs: most of a frame of 145-310 ms): its elements come on a few
    // a frame within the build's budget instead. A page of a few is switched whole.
    const int MostElementsSwitchedAtOnce = 16;
    // The elements of pages being shown, switched on in turn.
    readonly Queue<GameObject> elementsToShow = new Queue<GameObject>();

    /// <summary>
    /// Before the tab list shows the area's page: of a page of many, the elements are switched off
    /// while the page is (at no cost: none of them is drawn or runs) and on again one by one in the
    /// frames after, instead of all in the tap's frame.
    /// </summary>
    void ShowPageInTurn(qorZorvaFloorPlanArea area)
    {
        if (area == null || area.Frame == null || area.Placed == null || area.ElementCount <= MostElementsSwitchedAtOnce)
            return;
        bool pageOn = area.Frame.GetGameObject().activeSelf;
        foreach (qorIGui3dButtonController button in area.Placed)
        {
            GameObject element = button.GetItem().GetGameObject();
            if (!element || (element.activeSelf && pageOn))
                continue;
            if (element.activeSelf)
                element.SetActive(false);
            elementsToShow.Enqueue(element);
        }
    }

    /// <summary>
    /// Switches the elements of pages shown on for as long as the build's budget allows; true while
    /// some are left, and the frame builds nothing else. One of a page left meanwhile comes on at
    /// no cost, beneath its page, so that the page comes back whole however it is shown.
    /// </summary>
    bool ShowElementsForAWhile()
    {
        if (elementsToShow.Count == 0)
            return false;
        System.Diagnostics.Stopwatch watch = System.Diagnostics.Stopwatch.StartNew();
        do
        {
            GameObject element = elementsToShow.Dequeue();
            if (element)
                element.SetActive(true);
        }
        while (elementsToShow.Count > 0 && watch.ElapsedMilliseconds < qorZorvaFloorPlanLoadRoutine.BuildBudgetMilliseconds);
        return true;
    }

    public void OnAreaFrameResized(qorIGui3dItem frame, Vector3 newSize, Vector3 previousSize)
    {
        if (currentTabs == null)
            return;
        qorIGui3dItem image = ImageOf(frame);
        if (image != null)
            FitImage(frame, image);
    }

    public void OnScreenResized()
    {
        if (currentTabs == null)
            return;
        LayoutTabs(currentTabs);
        qorIGui3dItem page = PageOf(currentTabs.GetTabBar().GetSelectedRow());
        if (page != null)
            PlaceAtRightEdge(page);
        ShowBackground(page);
    }

    public void OnPlanButton(qorSelectionManager.SelectionData data)
    {
        ScenePlanCallback pressed = planButtonPressed;
        if (pressed != null)
            pressed(this);
    }

    /// <summary>
    /// The area shown first is built: the plan is ready and shows it, while the rest of the plan
    /// may still be building.
    /// </summary>
    public void ShowPlan()
    {
        planShown = true;
        qorGui3dFactory.HideCover(this);
        if (beaconReceiver != null)
        {
            beaconReceiver.StartRanging();
            rangingStarted = true;
        }
        if (!screenSubscribed)
        {
            qorSystem.OnScreenChanged = (qorSystem.ScreenChangedHandler)Delegate.Combine(qorSystem.OnScreenChanged,
                new qorSystem.ScreenChangedHandler(OnScreenResized));
            screenSubscribed = true;
        }
        JoinCellReport();
        levelList.Refresh();
        ScenePlanCallback ready = planReady;
        if (ready != null)
            ready(this);
        GoToCell(0, 0);
    }

    // A large plan goes on building after it shows: its end, for whoever measures it.
    public const string BuiltLog = "floor plan: every level built";

    /// <summary>Every level is built, after the plan showed: what was built after it joins in.</summary>
    public void FinishLoading()
    {
        if (beaconReceiver != null && !rangingStarted)
        {
            beaconReceiver.StartRanging();
            rangingStarted = true;
        }
        JoinCellReport();
        if (levelList != null)
            levelList.Refresh();
        qorDebugLog.Line(BuiltLog);
        ScenePlanCallback built = planBuilt;
        if (built != null)
            built(this);
    }

    /// <summary>A level's areas are built: the tab bar shown is laid out again with its new tabs.</summary>
    public void LevelBuilt(qorZorvaFloorPlanLevelTabs level)
    {
        qorIGui3dTabListController tabs = level.Tabs;
        if (!level.Done)
            tabsToMake[tabs] = level;
        if (planShown && tabs != null && tabs == currentTabs)
            LayoutTabs(tabs);
    }

    // A controller loaded again keeps its chain: the report joins it once, or every cell would go out twice.
    void JoinCellReport()
    {
        if (positionIds.Count > 0)
            cellChanged = (ScenePlanCellCallback)Delegate.Combine(Delegate.Remove(cellChanged, new ScenePlanCellCallback(ReportCell)),
                                                                  new ScenePlanCellCallback(ReportCell));
    }

    /// <summary>A plan that failed before it showed leaves nothing on the screen.</summary>
    public void HideUnshownPlan()
    {
        // The cover the plan was built under goes too, and the screen it hid shows again.
        qorGui3dFactory.HideCover(this);
        foreach (qorIGui3dTabListController tabs in tabsByLevel.Values)
            tabs.GetItem().GetGameObject().SetActive(false);
        currentTabs = null;
    }

    /// <summary>
    /// The build failed where it stood: what it made is hidden at once, and whoever opened the plan
    /// learns of it and closes it. Shown or not, half a plan is no plan: a page without its later
    /// levels, or an area without its later elements, told the resident a home that is not theirs.
    /// </summary>
    public void BuildFailed()
    {
        HideUnshownPlan();
        if (levelList != null)
            levelList.GetItem().GetGameObject().SetActive(false);
        ShowPlainBackground();
        ScenePlanCallback failed = planFailed;
        if (failed != null)
            failed(this);
    }

    public void ResetView()
    {
        qorSystem.OnScreenChanged = (qorSystem.ScreenChangedHandler)Delegate.Remove(qorSystem.OnScreenChanged,
            new qorSystem.ScreenChangedHandler(OnScreenResized));
        screenSubscribed = false;
        levelList = null;
        currentTabs = null;
        tabsByLevel.Clear();
        imageByFrame.Clear();
        elementsOnPicture.Clear();
        pageOfTab.Clear();
        unorderedPages.Clear();
        tabsOfList.Clear();
        areaOfFrame.Clear();
        elementsToShow.Clear();
        tabsToMake.Clear();
        planButtonRow = null;
    }

    /// <summary>The tab list fills the screen right of the level column, at the column's height.</summary>
    public void LayoutTabs(qorIGui3dTabListController tabs)
    {
        qorIGui3dItem listItem = levelList.GetItem();
        Vector3 listPosition = listItem.GetTransform().position;
        float listWidth = levelList.GetViewSize().x;
        Transform tabsTransform = tabs.GetItem().GetTransform();
        tabsTransform.position = new Vector3(listPosition.x + listWidth, listPosition.y, tabsTransform.position.z);
        Vector3 view = qorGui3dFactory.GuiCamera.GetVisibleSize();
        tabs.SetSize(new Vector3(view.x - listWidth, view.y, 0f));
        tabs.Arrange();
        tabs.GetTabBar().Refresh();
    }

    /// <summary>Places a page in its tab list so that it keeps to the screen's right side.</summary>
    public void PlaceAtRightEdge(qorIGui3dItem content)
    {
        Transform contentTransform = content.GetTransform();
        float x = PlacedX(content);
        // A move of the page moves every element on it: one where it stands already is left out.
        Vector3 place = new Vector3(x, 0f, contentTransform.localPosition.z);
        if (contentTransform.localPosition != place)
            contentTransform.localPosition = place;
        Vector3 unscaled = new Vector3(1f, 1f, 1f);
        if (contentTransform.localScale != unscaled)
            contentTransform.localScale = unscaled;
    }

    // Where a page stands in its tab list, across.
    float PlacedX(qorIGui3dItem content)
    {
        float view = qorGui3dFactory.GuiCamera.GetVisibleSize().x;
        return Mathf.Max(0f, view / 2f - levelColumnSize.x - content.GetSize().x / 2f);
    }

    /// <summary>The picture keeps its aspect inside its frame, centred along the side it does not fill.</summary>
    public void FitImage(qorIGui3dItem frame, qorIGui3dItem image)
    {
        Texture2D texture = image.GetMaterialRenderer().GetTexture();
        if (texture == null)
            return;
        Vector3 frameSize = frame.GetSize();
        Vector2 size = ImageSize(texture);
        Vector3 fitted = qorVectorUtility.FitSize(frameSize.x, frameSize.y, size.x, size.y);
        Transform imageTransform = image.GetTransform();
        Vector3 local = imageTransform.localPosition;
        if (fitted.x != frameSize.x)
            local.x = (frameSize.x - fitted.x) / 2f;
        else
            local.y = -(frameSize.y - fitted.y) / 2f;
        image.SetSize(new Vector3(fitted.x, fitted.y, 0f));
        Vector3 shift = local - imageTransform.localPosition;
        if (shift.x == 0f && shift.y == 0f && shift.z == 0f)
            return;
        imageTransform.localPosition = local;
        // Fitting centres the picture in its frame, but the elements on it keep their places on the
        // frame, where the plan puts them.
        List<Transform> elements;
        if ((shift.x != 0f || shift.y != 0f) && elementsOnPicture.TryGetValue(imageTransform, out elements))
        {
            Vector3 scale = imageTransform.localScale;
            foreach (Transform element in elements)
            {
                Vector3 at = element.localPosition;
                element.localPosition = new Vector3(at.x - shift.x / scale.x, at.y - shift.y / scale.y, at.z);
            }
        }
    }

    /// <summary>
    /// The shared background behind the GUI: the page's own colour while its background shows, else
    /// the plan's picture in the default colour.
    /// </summary>
    public void ShowBackground(qorIGui3dItem content)
    {
        if (content == null && currentTabs != null)
            content = PageOf(currentTabs.GetTabBar().GetSelectedRow());
        if (content == null)
            return;
        qorGui3dAnchor camera = qorGui3dFactory.GuiCamera;
        if (camera == null || camera.GetBackground() == null)
            return;
        qorIGui3dMaterialRenderer shared = camera.GetBackground().GetController().GetItem().GetMaterialRenderer();
        qorIGui3dMaterialRenderer own = content.GetMaterialRenderer();
        if (!own.IsHidden())
        {
            shared.SetColor(own.GetColor());
            shared.SetTexture(null);
            PlaceWhole(shared);
        }
        else
        {
            shared.SetColor(qorGui3dFactory.BackgroundColor);
            shared.SetTexture(backgroundTexture);
            if (backgroundTexture != null && backgroundTexture != qorGui3dFactory.BackgroundTexture)
                PlacePlanPicture(shared, camera.GetBackground().GetController().GetItem(), content);
            else
                PlaceWhole(shared);
        }
    }

    static void PlaceWhole(qorIGui3dMaterialRenderer surface)
    {
        surface.SetTextureScale(new Vector2(1f, 1f));
        surface.SetTextureOffset(new Vector2(0f, 0f));
    }

    /// <summary>
    /// The plan's own picture is drawn in the plan's units, as every page is: on the shared
    /// background it lies exactly under the page's frame, each of its places under the same place
    /// of the page, and its edges reach out to the screen's (the plan picture is clamped). Stretched
    /// over the whole screen it stood askew of the pages, and the part of it left of the page showed
    /// through the level column as a strip of a room's wall and floor beside the buttons.
    /// </summary>
    void PlacePlanPicture(qorIGui3dMaterialRenderer shared, qorIGui3dItem background, qorIGui3dItem page)
    {
        Transform behind = background.GetTransform();
        Vector3 size = background.GetSize();
        Vector3 screenTopLeft = behind.position;
        Vector3 screenBottomRight = behind.TransformPoint(new Vector3(size.x, -size.y, 0f));
        // Where the page stands once placed, whatever a slide does with it meanwhile.
        Transform holder = page.GetTransform().parent;
        Vector3 pageSize = page.GetSize();
        Vector3 local = new Vector3(PlacedX(page), 0f, 0f);
        Vector3 pageTopLeft = holder != null ? holder.TransformPoint(local) : local;
        Vector3 pageBottomRight = holder != null ? holder.TransformPoint(local + new Vector3(pageSize.x, -pageSize.y, 0f))
                                                 : local + new Vector3(pageSize.x, -pageSize.y, 0f);
        float width = pageBottomRight.x - pageTopLeft.x, height = pageTopLeft.y - pageBottomRight.y;
        if (!(width > 0f) || !(height > 0f))
        {
            PlaceWhole(shared);
            return;
        }
        // The background's u and v run from its left and its bottom; the picture's (0, 0) goes to
        // the page's lower-left corner and its (1, 1) to the upper-right.
        shared.SetTextureScale(new Vector2((screenBottomRight.x - screenTopLeft.x) / width, (screenTopLeft.y - screenBottomRight.y) / height));
        shared.SetTextureOffset(new Vector2((screenTopLeft.x - pageTopLeft.x) / width, (screenBottomRight.y - pageBottomRight.y) / height));
    }
}

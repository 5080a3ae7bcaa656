using System.Collections.Generic;
using VaravEngine;

/// <summary>
/// The scroll list's controller. The content follows the finger along the axes that scroll, a
/// quarter of the way past an end; released past an end it is pulled back in 0.25 s, and inertia
/// that runs into an end stops there and returns within 1 s. Rows well outside the view are
/// deactivated, and the clip camera draws the list's layer only inside the list's place on the
/// screen.
/// </summary>
public class qorGui3dScrollListLogic : qorIGui3dScrollListLogic
{
    // Overscroll bits: at or before the start, and past the end, of each axis.
    const int StartX = 1;
    const int StartY = 2;
    const int StartZ = 4;
    const int EndX = 16;
    const int EndY = 32;
    const int EndZ = 64;
    const int AxisX = StartX | EndX;
    const int AxisY = StartY | EndY;
    const float InertiaRate = 0.4f;
    const float ReleaseSnap = 0.25f;
    const float InertiaSnap = 1.0f;
    const float DragFollow = 0.75f;
    const float ClipCameraDistance = 1.0f;

    qorGui3dTextRenderer textRenderer;
    readonly List<qorIGui3dItem> rows = new List<qorIGui3dItem>();
    readonly List<GameObject> rowObjects = new List<GameObject>();
    qorGui3dSelectionChangedHandler selectionChanged;
    readonly qorSmoothMotion motion = new qorSmoothMotion();
    readonly qorTimer snap = new qorTimer();
    qorIGui3dItem item;
    qorIGui3dItem highlight;
    qorTouchProjection projection;
    GameObject content;
    Camera viewCamera;
    Camera clipCamera;
    Vector3 extent;
    Vector3 offset;
    int overscroll;
    Vector3 snapTarget;
    bool overflow;
    int anchor = 4;
    bool fitToCamera;
    bool layoutDirty;
    Color highlightColor = Color.White;
    int selectedIndex = -1;
    int previousIndex = -1;

    public qorGui3dScrollListLogic()
    {
    }

    public void Init(qorIGui3dItem item, GameObject content, qorIGui3dItem highlight)
    {
        this.item = item;
        this.content = content;
        extent = new Vector3(0f, 0f, -0.1f);
        highlightColor = qorGui3dFactory.HighlightColor;

        this.highlight = highlight;
        highlight.GetGameObject().SetActive(false);
        highlight.SetEnabled(false);
        qorGui3dFactory.StyleSurface(highlight.GetMaterialRenderer(), highlightColor);

        // Nothing scrolls until an axis is switched on.
        projection = new qorTouchProjection();
        projection.ConstrainX = true;
        projection.ConstrainY = true;
        projection.ConstrainZ = true;
        projection.ProjectOnPlanes = true;

        snap.Duration = InertiaSnap;

        textRenderer = new qorGui3dTextRenderer();
        textRenderer.Init();
        textRenderer.SetTextColor(qorGui3dFactory.TextColor);
        Transform textTransform = textRenderer.GetTransform();
        textTransform.parent = item.GetTransform();
        textTransform.localPosition = new Vector3(0f, 0f, -0.01f);
    }

    public qorIGui3dItem GetItem() { return item; }
    public qorIGui3dTextRenderer GetTextRenderer() { return textRenderer; }
    public qorIGui3dPanelLogic AsPanel() { return null; }
    public qorIGui3dMeterLogic AsMeter() { return null; }
    public qorIGui3dGroupLogic AsGroup() { return null; }
    public qorIGui3dLineLogic AsLine() { return null; }
    public qorIGui3dButtonController AsButton() { return null; }
    public qorIGui3dTextController AsText() { return null; }
    public qorIGui3dLoginController AsLogin() { return null; }
    public qorIGui3dSliderLogic AsSlider() { return null; }
    public qorIGui3dStepperLogic AsStepper() { return null; }
    public qorIGui3dButtonPanelLogic AsButtonPanel() { return null; }
    public qorIGui3dChoiceLogic AsChoice() { return null; }
    public qorIGui3dDimmerLogic AsDimmer() { return null; }
    public qorIGui3dDialogLogic AsDialog() { return null; }
    public qorIGui3dSpareLogic AsSpare() { return null; }
    public qorIGui3dColorPickerLogic AsColorPicker() { return null; }
    public qorIGui3dScrollListLogic AsScrollList() { return this; }
    public qorIGui3dTabListController AsTabList() { return null; }
    public qorIGui3dVideoStreamController AsVideoStream() { return null; }

    public bool GetScrollX() { return !projection.ConstrainX; }

    public void SetScrollX(bool scroll)
    {
        projection.ConstrainX = !scroll;
        Vector3 rates = motion.TimeConstants;
        rates.x = scroll ? InertiaRate : 0f;
        motion.TimeConstants = rates;
    }

    public bool GetScrollY() { return !projection.ConstrainY; }

    public void SetScrollY(bool scroll)
    {
        projection.ConstrainY = !scroll;
        Vector3 rates = motion.TimeConstants;
        rates.y = scroll ? InertiaRate : 0f;
        motion.TimeConstants = rates;
    }

    public GameObject GetContent() { return content; }
    public Vector3 GetExtent() { return extent; }
    public Vector3 GetOffset() { return offset; }
    public List<qorIGui3dItem> GetRows() { return rows; }
    public Vector3 GetViewSize() { return item.GetMaterialRenderer().GetSize(); }

    public void SetViewSize(Vector3 size)
    {
        item.GetMaterialRenderer().SetSize(size);
        item.SetSize(size);
        UpdateOffsets();
    }

    public int GetSelectedIndex() { return selectedIndex; }
    public qorIGui3dItem GetSelectedRow() { return RowAt(selectedIndex); }
    public int GetPreviousIndex() { return previousIndex; }
    public qorIGui3dItem GetPreviousRow() { return RowAt(previousIndex); }
    public Color GetHighlightColor() { return highlightColor; }

    public void SetHighlightColor(Color color)
    {
        if (color == highlightColor)
            return;
        highlightColor = color;
        highlight.GetMaterialRenderer().SetColor(color);
    }

    public qorGui3dSelectionChangedHandler SelectionChanged
    {
        get { return selectionChanged; }
        set { selectionChanged = value; }
    }

    /// <summary>The drag projection the component moves the content with.</summary>
    public qorTouchProjection GetProjection() { return projection; }

    public void AddRow(qorIGui3dItem row, Vector3 position, Vector3 size)
    {
        // A drag that begins on a row scrolls the list instead of clicking the row.
        row.GetGestureState().SetDragCancelsClick(true);
        Transform rowTransform = row.GetTransform();
        rowTransform.parent = content.transform;
        rowTransform.localPosition = new Vector3(position.x, position.y, extent.z);

        if (extent.x < position.x + size.x)
            extent.x = position.x + size.x;
        if (position.y - size.y < extent.y)
            extent.y = position.y - size.y;
        UpdateOffsets();

        row.SetLayer(content.layer);
        rows.Add(row);
        GameObject rowObject = row.GetGameObject();
        rowObjects.Add(rowObject);
        qorGestureState gestures = row.GetGestureState();
        gestures.SetOnClick((qorSelectionManager.SelectionHandler)System.Delegate.Combine(
            gestures.GetOnClick(), new qorSelectionManager.SelectionHandler(data => Select(rowObject))));
    }

    // Rows smaller than the view are centred in it; larger ones start at the view's edge.
    void UpdateOffsets()
    {
        Vector3 view = item.GetSize();
        if (view.x > extent.x)
            offset.x = (view.x - extent.x) * 0.5f;
        else
        {
            overflow = true;
            offset.x = 0f;
        }
        if (-view.y < extent.y)
            offset.y = (view.y + extent.y) * 0.5f;
        else
        {
            overflow = true;
            offset.y = 0f;
        }
    }

    public void AttachClipCamera(Camera camera)
    {
        clipCamera = camera;
        int layer = item.GetLayer();
        camera.gameObject.layer = layer;
        camera.cullingMask = 1 << layer;
        camera.orthographic = true;
        camera.orthographicSize = 1.0f;
        layoutDirty = true;
        qorGui3dFactory.SelectionManager.AddCamera(camera);
    }

    public Camera DetachClipCamera()
    {
        Camera camera = clipCamera;
        if (camera != null)
        {
            layoutDirty = false;
            qorGui3dFactory.SelectionManager.RemoveCamera(camera);
            camera.gameObject.layer = 0;
            camera.cullingMask = 1;
            clipCamera = null;
        }
        return camera;
    }

    public void SetViewCamera(Camera camera, int anchor, bool fitToCamera)
    {
        viewCamera = camera;
        this.anchor = anchor;
        this.fitToCamera = fitToCamera;
        if (camera != null)
            Layout(camera.pixelWidth, camera.pixelHeight);
    }

    public Camera TakeViewCamera()
    {
        Camera camera = viewCamera;
        viewCamera = null;
        return camera;
    }

    public void SelectIndex(int index)
    {
        if (index < 0)
            index = -1;
        if (index > rows.Count - 1)
            index = rows.Count - 1;
        previousIndex = selectedIndex;
        qorIGui3dItem previous = RowAt(previousIndex);
        qorIGui3dItem selected = RowAt(index);
        selectedIndex = index;
        PlaceHighlight();
        if (selectionChanged != null)
            selectionChanged(selected, previous);
    }

    public void Select(GameObject row)
    {
        SelectIndex(rowObjects.IndexOf(row));
    }

    public void Refresh()
    {
        OnPress();
        OnRelease();
        Vector3 position = content.transform.localPosition;
        ComputeOverscroll(position);
        ComputeSnapTarget();
        content.transform.localPosition = Vector3.Lerp(position, Clamped(position), DragFollow);
        UpdateRowVisibility();
        PlaceHighlight();
    }

    qorIGui3dItem RowAt(int index)
    {
        return index == -1 ? null : rows[index];
    }

    // The highlight stands 0.05 behind the selected row, at its size.
    void PlaceHighlight()
    {
        GameObject highlightObject = highlight.GetGameObject();
        if (selectedIndex == -1)
        {
            highlightObject.SetActive(false);
            return;
        }
        qorIGui3dItem row = rows[selectedIndex];
        highlightObject.SetActive(true);
        Transform highlightTransform = highlight.GetTransform();
        highlightTransform.parent = row.GetTransform();
        highlightTransform.localPosition = new Vector3(0f, 0f, extent.z * -0.5f);
        highlight.SetSize(row.GetSize());
    }

    // Which ends of the scrolling axes the content at p has reached or passed; rows that fit
    // count as at their start.
    void ComputeOverscroll(Vector3 p)
    {
        overscroll = 0;
        Vector3 view = item.GetSize();
        if (GetScrollX())
        {
            float a = view.x + offset.x;
            if (a >= extent.x)
                overscroll |= StartX;
            else if (p.x > 0f)
                overscroll |= StartX;
            else if (p.x + extent.x - a < 0f)
                overscroll |= EndX;
        }
        if (GetScrollY())
        {
            float b = view.y + offset.y;
            if (extent.y >= -b)
                overscroll |= StartY;
            else if (p.y < 0f)
                overscroll |= StartY;
            else if (p.y + extent.y + b > 0f)
                overscroll |= EndY;
        }
    }

    void ComputeSnapTarget()
    {
        Vector3 view = item.GetSize();
        snapTarget = new Vector3(0f, 0f, 0f);
        if ((overscroll & StartX) != 0)
            snapTarget.x = offset.x;
        if ((overscroll & EndX) != 0)
            snapTarget.x = view.x + offset.x - extent.x;
        if ((overscroll & StartY) != 0)
            snapTarget.y = -offset.y;
        if ((overscroll & EndY) != 0)
            snapTarget.y = -extent.y - (view.y + offset.y);
    }

    Vector3 Clamped(Vector3 p)
    {
        if ((overscroll & AxisX) != 0)
            p.x = snapTarget.x;
        if ((overscroll & AxisY) != 0)
            p.y = snapTarget.y;
        return p;
    }

    /// <summary>A finger went down on the list or a row: inertia and the pull back stop.</summary>
    public void OnPress()
    {
        motion.StopAxis(0);
        snap.Stop();
    }

    /// <summary>The finger came up: past an end the content is pulled back, unless inertia still carries it.</summary>
    public void OnRelease()
    {
        if ((overscroll & AxisX) != 0)
            motion.StopAxis(1);
        if ((overscroll & AxisY) != 0)
            motion.StopAxis(2);
        if (overscroll != 0 && !motion.IsActive())
        {
            ComputeSnapTarget();
            snap.Duration = ReleaseSnap;
            snap.Restart();
        }
    }

    /// <summary>
    /// After the component moved the content under the finger: past an end it keeps only a
    /// quarter of the way beyond the allowed place.
    /// </summary>
    public void OnDrag()
    {
        Transform contentTransform = content.transform;
        Vector3 position = contentTransform.localPosition;
        ComputeOverscroll(position);
        if (overscroll != 0)
        {
            ComputeSnapTarget();
            contentTransform.localPosition = Vector3.Lerp(position, Clamped(position), DragFollow);
        }
        UpdateRowVisibility();
    }

    /// <summary>The drag's last step carries on as inertia.</summary>
    public void OnDragEnd()
    {
        motion.SetTarget(projection.GetDelta());
        OnRelease();
    }

    /// <summary>
    /// The clip camera lives under the GUI root, not under the list, so it would go on drawing while
    /// the list is inactive: with the rectangle it had then, or the whole screen before its first
    /// fit, and on the GUI layer for a list without a layer of its own, so over everything that lay
    /// nearer to the GUI camera than its near plane. It is switched off with the list, and fitted at
    /// once (and again next frame) when the list is shown.
    /// </summary>
    public void ShowClipCamera(bool shown)
    {
        if (clipCamera == null)
            return;
        clipCamera.enabled = shown;
        if (!shown)
            return;
        if (qorGui3dFactory.GuiCamera != null && qorGui3dFactory.GuiCamera.GetCamera() != null)
            UpdateClipCamera();
        layoutDirty = true;
    }

    /// <summary>Once a frame, before the motion: the clip camera follows a moved or resized list.</summary>
    public void ClipStep()
    {
        if (layoutDirty && clipCamera != null)
        {
            UpdateClipCamera();
            layoutDirty = false;
        }
    }

    /// <summary>Once a frame: the pull back, then the inertia, then the rows shown.</summary>
    public void MotionStep()
    {
        bool changed = false;
        Transform contentTransform = content.transform;
        if (snap.Advance())
        {
            Vector3 position = contentTransform.localPosition;
            ComputeSnapTarget();
            Vector3 clamped = Clamped(position);
            float t = snap.Progress();
            if ((overscroll & AxisX) != 0)
                position.x = Mathf.Lerp(position.x, clamped.x, t);
            if ((overscroll & AxisY) != 0)
                position.y = Mathf.Lerp(position.y, clamped.y, t);
            contentTransform.localPosition = position;
            changed = true;
        }
        if (motion.Step())
        {
            contentTransform.Translate(motion.Values);
            ComputeOverscroll(contentTransform.localPosition);
            if ((overscroll & AxisX) != 0)
                motion.StopAxis(1);
            if ((overscroll & AxisY) != 0)
                motion.StopAxis(2);
            if ((overscroll & (StartZ | EndZ)) != 0)
                motion.StopAxis(3);
            if (overscroll != 0 && !snap.IsRunning())
            {
                ComputeSnapTarget();
                snap.Duration = InertiaSnap;
                snap.Restart();
            }
            changed = true;
        }
        if (changed)
            UpdateRowVisibility();
        Transform itemTransform = item.GetTransform();
        if (itemTransform.hasChanged)
        {
            itemTransform.hasChanged = false;
            layoutDirty = true;
        }
    }

    // Rows more than a row's size outside the view are switched off, along the axes that scroll.
    void UpdateRowVisibility()
    {
        if (!overflow)
            return;
        bool scrollX = GetScrollX();
        bool scrollY = GetScrollY();
        Bounds list = item.GetBounds();
        Vector3 listMin = list.MinCorner;
        Vector3 listMax = list.MaxCorner;
        for (int i = 0; i < rows.Count; i++)
        {
            qorGui3dItemBase row = (qorGui3dItemBase)rows[i];
            Bounds bounds = row.GetBounds();
            Vector3 size = row.GetSize();
            Vector3 min = bounds.MinCorner;
            Vector3 max = bounds.MaxCorner;
            bool insideX = max.x + size.x >= listMin.x && min.x - size.x <= listMax.x;
            bool insideY = max.y + size.y >= listMin.y && min.y - size.y <= listMax.y;
            bool active;
            if (scrollX && !scrollY)
                active = insideX;
            else if (scrollY && !scrollX)
                active = insideY;
            else
                active = insideX && insideY;
            rowObjects[i].SetActive(active);
        }
    }

    /// <summary>
    /// Anchors the list to the view camera's screen and, with the fit, sizes its view to the
    /// camera's visible area (anchor 4) or height (anchor 5). Nothing without a view camera.
    /// </summary>
    public void Layout(float width, float height)
    {
        if (viewCamera == null)
            return;
        AnchorToView();
        if (fitToCamera)
        {
            Vector3 visible = viewCamera.ViewportToWorldPoint(new Vector3(1f, 1f, 0f)) -
                              viewCamera.ViewportToWorldPoint(new Vector3(0f, 0f, 0f));
            Vector3 view = GetViewSize();
            if (anchor == 4)
            {
                SetViewSize(new Vector3(visible.x, visible.y, view.z));
                item.GetMaterialRenderer().Rebuild();
            }
            else if (anchor == 5)
            {
                SetViewSize(new Vector3(view.x, visible.y, view.z));
                item.GetMaterialRenderer().Rebuild();
            }
            else
                Debug.LogError("A scroll list fits its view to the camera only when anchored at the centre (4) or the top left (5), not at " +
                               anchor);
        }
        AnchorToView();
        layoutDirty = true;
    }

    void AnchorToView()
    {
        Transform itemTransform = item.GetTransform();
        itemTransform.position = qorScreenProjection.ScreenAnchor((qorScreenProjection.EAnchor)anchor, viewCamera,
                                                                  itemTransform.position, item.GetBounds());
    }

    /// <summary>
    /// Puts the clip camera's rectangle on the list's place on the GUI camera's screen, cut at the
    /// screen's edges, and centres the camera on it at the GUI camera's scale.
    /// </summary>
    public void UpdateClipCamera()
    {
        Camera gui = qorGui3dFactory.GuiCamera.GetCamera();
        Bounds bounds = item.GetBounds();
        Vector3 min = gui.WorldToViewportPoint(bounds.MinCorner);
        Vector3 max = gui.WorldToViewportPoint(bounds.MaxCorner);
        bool minXIn = Within(min.x);
        bool maxXIn = Within(max.x);
        bool minYIn = Within(min.y);
        bool maxYIn = Within(max.y);
        Rect rect;
        if (!minXIn && !maxXIn && !minYIn && !maxYIn)
            rect = new Rect(0f, 0f, 0f, 0f);
        else
        {
            float x, w, y, h;
            Span(min.x, max.x, minXIn, maxXIn, out x, out w);
            Span(min.y, max.y, minYIn, maxYIn, out y, out h);
            rect = new Rect(x, y, w, h);
            Vector3 centre = gui.ViewportToWorldPoint(new Vector3(x + w * 0.5f, y + h * 0.5f, 0f));
            centre.z = item.GetTransform().position.z - ClipCameraDistance;
            clipCamera.transform.position = centre;
        }
        clipCamera.rect = rect;
        clipCamera.orthographicSize = rect.Height;
    }

    static bool Within(float v)
    {
        return v >= 0f && v <= 1f;
    }

    static void Span(float low, float high, bool lowIn, bool highIn, out float start, out float length)
    {
        if (lowIn && highIn)
        {
            start = low;
            length = high - low;
        }
        else if (highIn)
        {
            start = 0f;
            length = high;
        }
        else if (lowIn)
        {
            start = low;
            length = 1f - low;
        }
        else
        {
            start = 0f;
            length = 1f;
        }
    }
}

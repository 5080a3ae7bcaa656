using VaravEngine;

/// <summary>
/// The slider's controller: an item whose width stands for the range, a bar in front of it that
/// fills it from the left up to the value, and a label with the formatted value and its unit.
/// Touches on the item set the value from the finger's place along the width.
/// </summary>
public class qorGui3dSliderLogic : qorIGui3dSliderLogic
{
    const float LabelDepth = -0.02f;
    const float BarDepth = -0.01f;

    qorGui3dItemBase item;
    qorGui3dTextRenderer label;
    qorIGui3dController bar;
    string unit = "";
    qorGui3dValueFormatter formatter;
    qorGui3dValueHandler valueChanged;
    Vector3 fill;
    float minimum;
    float maximum = 1.0f;
    float value;
    float step;
    bool labelFollowsFill;

    public qorGui3dSliderLogic()
    {
    }

    public void Init(GameObject root)
    {
        item = qorGui3dItemBase.Create(root, this, OnScreenResized, OnLayerChanged, OnItemResized);
        qorGestureState gestures = item.GetGestureState();
        gestures.SetOnPressBegin(Combine(gestures.GetOnPressBegin(), OnTouch));
        gestures.SetOnPressMove(Combine(gestures.GetOnPressMove(), OnTouch));

        item.GetMaterialRenderer().SetColor(qorGui3dFactory.NormalColor);
        fill = item.GetSize();

        label = new qorGui3dTextRenderer();
        label.Init();
        label.SetMarked(false);
        label.SetAnchor(TextAnchor.MiddleCenter);
        label.SetTextColor(qorGui3dFactory.TextColor);
        Transform labelTransform = label.GetTransform();
        labelTransform.parent = root.transform;
        labelTransform.localPosition = new Vector3(0f, 0f, LabelDepth);

        qorGui3dPanelWidget barWidget = qorGui3dFactory.CreatePanel();
        Transform barTransform = barWidget.transform;
        barTransform.parent = root.transform;
        barTransform.localPosition = new Vector3(0f, 0f, BarDepth);
        bar = barWidget.GetController();
        qorIGui3dItem barItem = bar.GetItem();
        qorIGui3dMaterialRenderer barSurface = barItem.GetMaterialRenderer();
        barSurface.SetTintColor(qorGui3dFactory.HighlightColor);
        barSurface.SetColor(qorGui3dFactory.HighlightColor);
        // Touches go through the bar to the slider's own item.
        barItem.SetEnabled(false);

        Refresh();
    }

    public void Release()
    {
        item.Release();
    }

    public qorIGui3dItem GetItem() { return item; }
    public qorIGui3dTextRenderer GetTextRenderer() { return label; }
    public qorIGui3dPanelLogic AsPanel() { return null; }
    public qorIGui3dMeterLogic AsMeter() { return null; }
    public qorIGui3dGroupLogic AsGroup() { return null; }
    public qorIGui3dLineLogic AsLine() { return null; }
    public qorIGui3dButtonController AsButton() { return null; }
    public qorIGui3dTextController AsText() { return null; }
    public qorIGui3dLoginController AsLogin() { return null; }
    public qorIGui3dSliderLogic AsSlider() { return this; }
    public qorIGui3dStepperLogic AsStepper() { return null; }
    public qorIGui3dButtonPanelLogic AsButtonPanel() { return null; }
    public qorIGui3dChoiceLogic AsChoice() { return null; }
    public qorIGui3dDimmerLogic AsDimmer() { return null; }
    public qorIGui3dDialogLogic AsDialog() { return null; }
    public qorIGui3dSpareLogic AsSpare() { return null; }
    public qorIGui3dColorPickerLogic AsColorPicker() { return null; }
    public qorIGui3dScrollListLogic AsScrollList() { return null; }
    public qorIGui3dTabListController AsTabList() { return null; }
    public qorIGui3dVideoStreamController AsVideoStream() { return null; }

    public qorIGui3dItem GetBarItem() { return bar.GetItem(); }
    public float GetStep() { return step; }
    public void SetStep(float step) { this.step = step; }
    public float GetMinimum() { return minimum; }

    public void SetMinimum(float minimum)
    {
        this.minimum = minimum;
        if (value < minimum)
            value = minimum;
        ApplyValue(value);
    }

    public float GetMaximum() { return maximum; }

    public void SetMaximum(float maximum)
    {
        this.maximum = maximum;
        if (maximum < value)
            value = maximum;
        ApplyValue(value);
    }

    public float GetValue() { return value; }
    public void SetValue(float value) { ApplyValue(value); }
    public string GetUnit() { return unit; }
    public void SetUnit(string unit) { this.unit = unit; }
    public bool GetLabelFollowsFill() { return labelFollowsFill; }
    public void SetLabelFollowsFill(bool follows) { labelFollowsFill = follows; }

    public void TrackTouch(RaycastHit hit)
    {
        SetFromTouch(null);
    }

    public qorGui3dValueFormatter Formatter
    {
        get { return formatter; }
        set { formatter = value; }
    }

    public qorGui3dValueHandler ValueChanged
    {
        get { return valueChanged; }
        set { valueChanged = value; }
    }

    public void Refresh()
    {
        ApplyValue(value);
    }

    /// <summary>
    /// Stores the value within the range (at the maximum when the minimum lies above it), rounded to
    /// the step, fills the bar up to it and reports it when it differs from the value stored before.
    /// </summary>
    public void ApplyValue(float v)
    {
        bool changed = value != v;
        value = v;
        if (value < minimum)
            value = minimum;
        if (value > maximum)
            value = maximum;
        if (step != 0f)
            value = Rounded(value);
        qorIGui3dItem barItem = bar.GetItem();
        fill.y = barItem.GetSize().y;
        fill.x = Mathf.Lerp(0f, item.GetSize().x, Fraction());
        barItem.SetSize(fill);
        ShowValue(changed);
    }

    /// <summary>
    /// Sets the value from the finger's place along the width: the touch position the camera
    /// manipulator keeps, seen at the bar's depth through the event's camera (the GUI camera without
    /// an event). Reports the value even when it did not change.
    /// </summary>
    public void SetFromTouch(qorSelectionManager.SelectionData data)
    {
        Camera camera = data != null ? data.Camera : qorGui3dFactory.GuiCamera.GetCamera();
        qorIGui3dItem barItem = bar.GetItem();
        float depth = camera.WorldToScreenPoint(barItem.GetTransform().position).z;
        Vector2 finger = qorCamera3dManipulator.position;
        Vector3 world = camera.ScreenToWorldPoint(new Vector3(finger.x, finger.y, depth));
        Vector3 local = item.GetTransform().InverseTransformPoint(world);
        float width = item.GetSize().x;
        float x = local.x;
        if (x < 0f)
            x = 0f;
        if (x > width)
            x = width;
        Vector3 barSize = barItem.GetSize();
        fill = new Vector3(x, barSize.y, barSize.z);
        value = Mathf.Lerp(minimum, maximum, NotNaN(x / width));
        if (step != 0f)
        {
            value = Rounded(value);
            // The bar snaps to the rounded value.
            fill.x = Mathf.Lerp(0f, width, Fraction());
        }
        barItem.SetSize(fill);
        ShowValue(true);
    }

    // Rounded as the numbers read: 0.2 in steps of 0.01 is twenty steps, where the binary step's
    // twenty multiples give 0.19999999, and 0.35 in steps of 0.1 lies half a step up and gives 0.4.
    float Rounded(float v)
    {
        const float decimalRange = 1e20f;
        if (float.IsNaN(v) || float.IsNaN(step) || Mathf.Abs(v) > decimalRange || Mathf.Abs(step) > decimalRange ||
            Mathf.Abs(step) < 1e-20f)
            return (float)qorVectorUtility.RoundToStep(v, step);
        decimal value = (decimal)v, stride = (decimal)step;
        decimal rounded = decimal.Truncate(value / stride) * stride;
        if (value - rounded >= stride / 2m)
            rounded += stride;
        return (float)rounded;
    }

    // An empty range (or a value beside it) has no share of the width: 0/0 counts as none.
    float Fraction()
    {
        return NotNaN((value - minimum) / (maximum - minimum));
    }

    static float NotNaN(float fraction)
    {
        return float.IsNaN(fraction) ? 0f : fraction;
    }

    void ShowValue(bool report)
    {
        if (formatter != null)
            label.SetText(formatter(value) + unit);
        if (labelFollowsFill)
        {
            label.Apply();
            float labelWidth = label.GetBounds().Size.x;
            float width = item.GetSize().x;
            // The label is centred in the item's box: its right end meets the fill's end, or it
            // starts at the left edge while the fill is shorter than the label.
            if (fill.x >= labelWidth)
                label.SetOffset(new Vector3(fill.x - (width + labelWidth) / 2f, 0f, 0f));
            else
                label.SetOffset(new Vector3(-(width - labelWidth) / 2f, 0f, 0f));
        }
        label.Apply();
        if (report && valueChanged != null)
            valueChanged(value);
    }

    void FitLabel()
    {
        label.SetBoxSize(item.GetSize());
        label.Apply();
    }

    void OnScreenResized(float width, float height)
    {
        FitLabel();
    }

    void OnLayerChanged(GameObject gameObject, int previousLayer)
    {
        label.GetGameObject().layer = gameObject.layer;
    }

    // The bar keeps the value's share of the new width and takes the item's whole height.
    void OnItemResized(qorIGui3dItem resized, Vector3 newSize, Vector3 previousSize)
    {
        bar.GetItem().SetSize(new Vector3(Fraction() * newSize.x, newSize.y, newSize.z));
        FitLabel();
    }

    void OnTouch(qorSelectionManager.SelectionData data)
    {
        SetFromTouch(data);
    }

    static qorSelectionManager.SelectionHandler Combine(qorSelectionManager.SelectionHandler current,
                                                        qorSelectionManager.SelectionHandler handler)
    {
        return (qorSelectionManager.SelectionHandler)System.Delegate.Combine(current, handler);
    }
}

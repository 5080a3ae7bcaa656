using System.Globalization;
using VaravEngine;

/// <summary>
/// The weekly schedule editor's controller: a title, five tool buttons (activate, deactivate,
/// paste, copy, multi-day selection), a button for each weekday, a vertical slider for each hour of
/// the shown day with its label, and a tip with the value being edited above the finger. It keeps
/// the 7 x 24 table; every panel shares one clipboard, which holds the panel that was copied.
/// </summary>
public partial class qorGui3dButtonPanelLogic : qorIGui3dButtonPanelLogic
{
    [System.Flags]
    public enum EMode
    {
        Inactive = 1,
        MultiDaySelect = 4
    }

    public const int Days = 7;
    public const int Hours = 24;
    public const int ValueCount = Days * Hours;

    const string TitleName = "Title";
    const string ValueTipName = "ValueTip";
    const string ActivateName = "Activate";
    const string DeactivateName = "Deactivate";
    const string PasteName = "Paste";
    const string CopyName = "Copy";
    const string MultiDayName = "MultiDay";
    static readonly string[] DayNames = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    static readonly string[] DayLabels = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
    const string CopyMessage = "Copy this schedule, so that another one can take it?";
    const string PasteMessageStart = "Take the schedule of ";
    const string PasteMessageEnd = " into this one?";
    const string YesLabel = "Yes";
    const string NoLabel = "No";
    const float PartDepth = -0.01f;
    const float TipDepth = -0.1f;

    // Layout: the gap, the row unit and the square tool button.
    const float Gap = 0.01f;
    const float HalfGap = Gap * 0.5f;
    const float RowUnit = 0.15f;
    const float ToolSide = RowUnit * 1.5f;

    static readonly Color Cleared = new Color(0f, 0f, 0f, 0f);

    static qorGui3dButtonPanelLogic clipboard;

    /// <summary>The device's local date and time; a stand-in can be put here.</summary>
    public static System.Func<System.DateTime> LocalNow = () => System.DateTime.Now;

    qorGui3dItemBase item;
    qorGui3dTextRenderer titleText;
    qorIGui3dButtonController activateButton;
    qorIGui3dButtonController deactivateButton;
    qorIGui3dButtonController pasteButton;
    qorIGui3dButtonController copyButton;
    qorIGui3dButtonController multiDayButton;
    qorGui3dTextRenderer valueTip;
    qorGui3dTextRenderer[] hourLabels;
    qorIGui3dSliderLogic[] hourRanges;
    qorIGui3dButtonController[] dayButtons;
    float[] values;
    qorGui3dButtonPanelModeHandler modeChanged;
    byte currentDay;
    byte selectedDays;
    EMode mode;

    public qorGui3dButtonPanelLogic()
    {
        mode = EMode.Inactive;
    }

    /// <summary>The panel the last copy put on the clipboard, while it exists; a destroyed one is forgotten.</summary>
    public static qorGui3dButtonPanelLogic Clipboard
    {
        get
        {
            if ((object)clipboard != null && clipboard.item.GetGameObject() == null)
                clipboard = null;
            return clipboard;
        }
    }

    public byte GetCurrentDay() { return currentDay; }
    public byte GetSelectedDays() { return selectedDays; }
    public EMode GetMode() { return mode; }
    public qorGui3dTextRenderer GetValueTip() { return valueTip; }
    public qorGui3dTextRenderer GetHourLabel(int hour) { return hourLabels[hour]; }
    public qorIGui3dSliderLogic GetHourRange(int hour) { return hourRanges[hour]; }

    public void Initialize(GameObject widgetObject)
    {
        item = qorGui3dItemBase.Create(widgetObject, this, OnScreenChanged, OnLayerChanged, OnSizeChanged);

        qorIGui3dMaterialRenderer surface = item.GetMaterialRenderer();
        surface.SetColor(qorGui3dFactory.NormalColor);
        surface.SetCornerSegments(qorGui3dFactory.CornerSegments);
        surface.SetCornerRadius(qorGui3dFactory.CornerRadius);

        titleText = new qorGui3dTextRenderer();
        titleText.Init();
        titleText.GetGameObject().name = TitleName;
        titleText.SetAnchor(TextAnchor.UpperCenter);
        titleText.SetTextColor(qorGui3dFactory.TextColor);
        Place(titleText.GetTransform(), widgetObject, PartDepth);

        activateButton = CreateToolButton(widgetObject, ActivateName, OnActivateTapped);
        deactivateButton = CreateToolButton(widgetObject, DeactivateName, OnDeactivateTapped);
        pasteButton = CreateToolButton(widgetObject, PasteName, OnPasteTapped);
        copyButton = CreateToolButton(widgetObject, CopyName, OnCopyTapped);
        multiDayButton = CreateToolButton(widgetObject, MultiDayName, OnMultiDayTapped);

        dayButtons = CreateDayButtons(widgetObject);
        hourRanges = CreateHourRanges(widgetObject);
        hourLabels = CreateHourLabels(widgetObject);

        valueTip = new qorGui3dTextRenderer();
        valueTip.Init();
        valueTip.GetGameObject().name = ValueTipName;
        valueTip.SetText("");
        valueTip.SetTextHeight(qorGui3dFactory.TextSize * 2f);
        valueTip.SetAnchor(TextAnchor.UpperLeft);
        valueTip.SetTextColor(qorGui3dFactory.TextColor);
        Place(valueTip.GetTransform(), widgetObject, TipDepth);
        valueTip.Apply();
        valueTip.GetGameObject().SetActive(false);

        values = new float[ValueCount];
        Layout();
    }

    static void Place(Transform part, GameObject parent, float depth)
    {
        part.parent = parent.transform;
        part.localPosition = new Vector3(0f, 0f, depth);
    }

    /// <summary>Ends the item's screen-size notices; the parts die with the panel's object.</summary>
    public void Release()
    {
        item.Release();
    }

    qorIGui3dButtonController CreateToolButton(GameObject parent, string objectName, qorSelectionManager.SelectionHandler tapped)
    {
        qorIGui3dButtonController button = CreateButton(parent, objectName, "");
        qorIGui3dMaterialRenderer surface = button.GetItem().GetMaterialRenderer();
        surface.SetCornerSegments(qorGui3dFactory.CornerSegments);
        surface.SetCornerRadius(qorGui3dFactory.CornerRadius);
        AddTap(button.GetItem(), tapped);
        return button;
    }

    static void AddTap(qorIGui3dItem part, qorSelectionManager.SelectionHandler tapped)
    {
        qorGestureState gestures = part.GetGestureState();
        gestures.SetOnClick((qorSelectionManager.SelectionHandler)System.Delegate.Combine(gestures.GetOnClick(), tapped));
    }

    public qorIGui3dButtonController CreateButton(GameObject parent, string objectName, string label)
    {
        qorGui3dButtonWidget widget = qorGui3dFactory.CreateButton();
        widget.gameObject.name = objectName;
        Place(widget.transform, parent, PartDepth);
        qorIGui3dButtonController button = widget.GetController();
        qorIGui3dTextRenderer text = button.GetTextRenderer();
        text.SetText(label);
        text.SetTextColor(qorGui3dFactory.TextColor);
        return button;
    }

    // The row's outer buttons round the panel's lower corners.
    public qorIGui3dButtonController[] CreateDayButtons(GameObject parent)
    {
        qorIGui3dButtonController[] buttons = new qorIGui3dButtonController[Days];
        for (int d = 0; d < Days; d++)
        {
            qorIGui3dButtonController button = CreateButton(parent, DayNames[d], DayLabels[d]);
            byte day = (byte)d;
            AddTap(button.GetItem(), data => OnDayTapped(day));
            if (d == 0 || d == Days - 1)
            {
                qorIGui3dMaterialRenderer surface = button.GetItem().GetMaterialRenderer();
                surface.SetCorners(d == 0 ? 8 : 4);
                surface.SetCornerSegments(qorGui3dFactory.CornerSegments);
                surface.SetCornerRadius(qorGui3dFactory.CornerRadius);
            }
            buttons[d] = button;
        }
        return buttons;
    }

    // Each slider stands on end, its length running up the panel, with its label turned back upright.
    public qorIGui3dSliderLogic[] CreateHourRanges(GameObject parent)
    {
        qorIGui3dSliderLogic[] ranges = new qorIGui3dSliderLogic[Hours];
        for (int h = 0; h < Hours; h++)
        {
            qorGui3dSliderWidget widget = qorGui3dFactory.CreateSlider();
            widget.gameObject.name = HourName(h);
            Place(widget.transform, parent, PartDepth);
            qorIGui3dSliderLogic range = widget.GetController();
            range.GetTextRenderer().GetTransform().Rotate(new Vector3(0f, 0f, -90f));
            range.SetMinimum(0f);
            range.SetMaximum(100f);
            range.SetStep(0.5f);
            range.SetValue(1f);
            range.GetItem().GetTransform().Rotate(new Vector3(0f, 0f, 90f));
            qorGestureState gestures = range.GetItem().GetGestureState();
            gestures.SetOnPressEnd((qorSelectionManager.SelectionHandler)System.Delegate.Combine(
                gestures.GetOnPressEnd(), new qorSelectionManager.SelectionHandler(OnHourReleased)));
            gestures.SetOnPressBegin((qorSelectionManager.SelectionHandler)System.Delegate.Combine(
                gestures.GetOnPressBegin(), new qorSelectionManager.SelectionHandler(OnHourPressed)));
            ranges[h] = range;
        }
        // Only now: the first value of each range reaches no panel handler.
        for (int h = 0; h < Hours; h++)
        {
            int hour = h;
            ranges[h].ValueChanged = (qorGui3dValueHandler)System.Delegate.Combine(
                ranges[h].ValueChanged, new qorGui3dValueHandler(value => OnHourValueChanged(hour, value)));
        }
        return ranges;
    }

    public qorGui3dTextRenderer[] CreateHourLabels(GameObject parent)
    {
        qorGui3dTextRenderer[] labels = new qorGui3dTextRenderer[Hours];
        for (int h = 0; h < Hours; h++)
        {
            qorGui3dTextRenderer label = new qorGui3dTextRenderer();
            label.Init();
            string name = HourName(h);
            label.GetGameObject().name = name;
            label.SetText(name);
            label.SetAnchor(TextAnchor.UpperLeft);
            label.SetTextColor(qorGui3dFactory.TextColor);
            Place(label.GetTransform(), parent, PartDepth);
            label.Apply();
            labels[h] = label;
        }
        return labels;
    }

    static string HourName(int hour)
    {
        return hour.ToString("00", CultureInfo.InvariantCulture);
    }

    public qorIGui3dItem GetItem() { return item; }
    public qorIGui3dTextRenderer GetTextRenderer() { return titleText; }
    public qorIGui3dPanelLogic AsPanel() { return null; }
    public qorIGui3dMeterLogic AsMeter() { return null; }
    public qorIGui3dGroupLogic AsGroup() { return null; }
    public qorIGui3dLineLogic AsLine() { return null; }
    public qorIGui3dButtonController AsButton() { return null; }
    public qorIGui3dTextController AsText() { return null; }
    public qorIGui3dLoginController AsLogin() { return null; }
    public qorIGui3dSliderLogic AsSlider() { return null; }
    public qorIGui3dStepperLogic AsStepper() { return null; }
    public qorIGui3dButtonPanelLogic AsButtonPanel() { return this; }
    public qorIGui3dChoiceLogic AsChoice() { return null; }
    public qorIGui3dDimmerLogic AsDimmer() { return null; }
    public qorIGui3dDialogLogic AsDialog() { return null; }
    public qorIGui3dSpareLogic AsSpare() { return null; }
    public qorIGui3dColorPickerLogic AsColorPicker() { return null; }
    public qorIGui3dScrollListLogic AsScrollList() { return null; }
    public qorIGui3dTabListController AsTabList() { return null; }
    public qorIGui3dVideoStreamController AsVideoStream() { return null; }

    public qorIGui3dButtonController GetActivateButton() { return activateButton; }
    public qorIGui3dButtonController GetDeactivateButton() { return deactivateButton; }
    public qorIGui3dButtonController GetPasteButton() { return pasteButton; }
    public qorIGui3dButtonController GetCopyButton() { return copyButton; }
    public qorIGui3dButtonController GetMultiDayButton() { return multiDayButton; }
    public float[] GetValues() { return values; }
    public bool IsInactive() { return (mode & EMode.Inactive) != 0; }
    public void SetInactive(bool inactive) { ApplyActiveState(!inactive); }
    public bool IsMultiDaySelect() { return (mode & EMode.MultiDaySelect) != 0; }
    public void SetMultiDaySelect(bool on) { ChangeMultiDaySelect(on); }
    public qorGui3dButtonPanelModeHandler GetModeChanged() { return modeChanged; }
    public void SetModeChanged(qorGui3dButtonPanelModeHandler handler) { modeChanged = handler; }

    public qorIGui3dButtonController GetDayButton(byte day)
    {
        currentDay = System.Math.Min(day, (byte)6);
        return dayButtons[currentDay];
    }

    public void ConfigureHourRanges(float minimum, float maximum, float step, string suffix, qorGui3dValueFormatter formatter)
    {
        foreach (qorIGui3dSliderLogic range in hourRanges)
        {
            range.SetMinimum(minimum);
            range.SetMaximum(maximum);
            range.SetStep(step);
            range.SetUnit(suffix);
            range.Formatter = formatter;
            range.SetLabelFollowsFill(true);
            range.Refresh();
        }
    }

    /// <summary>A source shorter than the table is refused with a log entry and the table kept.</summary>
    public void SetValues(float[] source)
    {
        if (source == null || source.Length < ValueCount)
        {
            Debug.LogError("A weekly schedule takes " + ValueCount + " values, not " + (source == null ? "none" : source.Length.ToString(CultureInfo.InvariantCulture)) +
                           "; the schedule is kept");
            return;
        }
        System.Buffer.BlockCopy(source, 0, values, 0, ValueCount * sizeof(float));
    }

    void OnScreenChanged(float width, float height)
    {
        Layout();
    }

    void OnSizeChanged(qorIGui3dItem changed, Vector3 newSize, Vector3 previousSize)
    {
        Layout();
    }

    void OnLayerChanged(GameObject panelObject, int previousLayer)
    {
        int layer = panelObject.layer;
        valueTip.GetGameObject().layer = layer;
        titleText.GetGameObject().layer = layer;
        foreach (qorIGui3dButtonController button in new[] {activateButton, deactivateButton, pasteButton, copyButton, multiDayButton})
            button.GetItem().SetLayer(layer);
        foreach (qorIGui3dButtonController button in dayButtons)
            button.GetItem().SetLayer(layer);
        foreach (qorIGui3dSliderLogic range in hourRanges)
            range.GetItem().SetLayer(layer);
        foreach (qorGui3dTextRenderer label in hourLabels)
            label.SetLayer(layer);
    }
}

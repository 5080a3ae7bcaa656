using System.Globalization;
using qor.Zorva;
using VaravEngine;

/// <summary>
/// A device's weekly program: an on/off switch and a set point for every hour of the week, edited
/// in a schedule panel across the screen that opens on today's day. Closing the panel sends the
/// whole program, changed or not, once the server has given one whole; before that the hours are not
/// known, read as no value and only the switch is sent. A received program or switch byte is loaded into the panel. The
/// carrier shows look 1 while the program is on and look 0 while it is off; looks 0-4 also style
/// the panel's off, on, copy, paste and multi-day buttons.
/// </summary>
/// <remarks>
/// The widget keeps no copy of the program: the panel's table is it. On the wire the program is
/// <see cref="ProgramLength"/> bytes: the switch (1 on, 0 off), then the 168 set points, day-major
/// from Monday, as little-endian singles.
/// </remarks>
public class qorZorvaParameterWidget14 : MonoBehaviour
{
    public const int ProgramLength = 1 + qorGui3dButtonPanelLogic.ValueCount * sizeof(float);
    public const float MinimumSetPoint = 15f;
    public const float MaximumSetPoint = 30f;
    public const float SetPointStep = 0.5f;
    /// <summary>The panel's width is the view's less this margin.</summary>
    public const float PanelMargin = 0.1f;
    public const float PanelHeight = 1.5f;
    const string SetPointFormat = "0.0";
    const string StartWarning = "weekly schedule widget: its program goes to the server whole, each time its panel closes";
    const string TooLongText = "weekly program refused: ";
    const string EmptyText = "weekly program without its switch byte refused";
    const string BytesText = " bytes, at most ";
    const string PartText = " bytes, a program is its switch alone (1) or its switch and 168 hours (";
    const string PartEndText = ")";

    readonly qorZorvaParameterBinding binding;
    readonly qorZorvaParameterWidgetSupport support;
    qorIGui3dButtonController carrier;
    qorGui3dButtonPanelWidget panelWidget;
    qorGui3dButtonPanelLogic panel;
    // Whether the panel's hours are the server's: until a whole program has come they are only the
    // panel's defaults, which the client must never write as the resident's week.
    bool hoursKnown;

    public qorZorvaParameterWidget14()
    {
        binding = new qorZorvaParameterBinding();
        binding.Values = qorZorvaValueLimits.Of(ServerLinkConstants.PlanKindWeeklyProgram);
        support = new qorZorvaParameterWidgetSupport();
    }

    public qorZorvaParameterBinding Binding { get { return binding; } }
    public qorZorvaParameterWidgetSupport Support { get { return support; } }
    public qorGui3dButtonPanelLogic Panel { get { return panel; } }
    /// <summary>Whether a whole program has come, so that the panel's hours are the server's.</summary>
    public bool HoursKnown { get { return hoursKnown; } }

    void Awake()
    {
        useGUILayout = false;
        qorZorvaParameterWidgets.AddFrameHandler(binding, OnFrame);
        carrier = qorZorvaParameterWidgets.FindCarrier(this);
        if (carrier != null)
        {
            qorGestureState gestures = carrier.GetItem().GetGestureState();
            gestures.SetOnClick((qorSelectionManager.SelectionHandler)System.Delegate.Combine(
                gestures.GetOnClick(), new qorSelectionManager.SelectionHandler(OnCarrierClicked)));
        }

        panelWidget = qorGui3dFactory.CreateButtonPanel();
        panel = panelWidget.GetController();
        Transform t = panel.GetItem().GetTransform();
        t.parent = transform;
        t.localPosition = new Vector3(0f, 0f, qorGui3dFactory.GuiCamera.transform.position.z + 1f);
        qorIGui3dTextRenderer title = panel.GetTextRenderer();
        title.SetText(name);
        title.Apply();
        qorDebugLog.Line(StartWarning);
        panel.ConfigureHourRanges(MinimumSetPoint, MaximumSetPoint, SetPointStep, "", HourText);
        panel.SetInactive(true);
        panel.SetMultiDaySelect(false);
        panel.SetModeChanged((qorGui3dButtonPanelModeHandler)System.Delegate.Combine(
            panel.GetModeChanged(), new qorGui3dButtonPanelModeHandler(OnSwitchChanged)));
        panel.Layout();
        panel.GetItem().GetGameObject().SetActive(false);
        HoursEditable(false);
        qorZorvaParameterWidgets.AddStateProvider(support, CaptureState);
    }

    void OnEnable()
    {
        Refresh();
    }

    /// <summary>Every mode that opens the panel opens it alike: across the view, in its middle, over the shade.</summary>
    void OnCarrierClicked(qorSelectionManager.SelectionData data)
    {
        int mode = support.Mode;
        if (mode != 0 && mode != 1 && mode != 3)
            return;
        qorIGui3dItem item = panel.GetItem();
        item.GetGameObject().SetActive(true);
        qorZorvaParameterPopups.Unscale(item);
        float width = qorGui3dFactory.GuiCamera.GetVisibleSize().x;
        item.SetSize(new Vector3(width - PanelMargin, PanelHeight, 0f));
        item.AnchorToScreen(qorZorvaParameterPopups.ScreenCentre);
        qorZorvaParameterPopups.SetDepth(item, 0f);
        panel.Layout();
        panel.SelectToday();
        // The buttons' names were set while the panel was hidden: their backings take their
        // measure now that they are drawn.
        for (int key = 0; key < 5; key++)
        {
            qorIGui3dButtonController button = PanelButton(key);
            if (button != null && button.GetTextRenderer().GetBacked())
                button.GetTextRenderer().Apply();
        }
        // The panel is drawn over a shade, as every other pop-up of the plan: through its
        // see-through background the plan would show between its texts.
        qorGui3dFactory.ShowModalShade(item, true, false, OnPopupClosed);
    }

    void OnPopupClosed()
    {
        // Leaving multi-day selection writes a pending edit of several days into the table.
        panel.SetMultiDaySelect(false);
        panel.GetItem().GetGameObject().SetActive(false);
        SendSchedule();
    }

    /// <summary>
    /// The switch and the whole table, sent on every close; the answer ends the wait. While the
    /// hours are not known the switch goes alone, a program's other whole shape.
    /// </summary>
    public void SendSchedule()
    {
        if (!hoursKnown)
        {
            binding.SendByte(panel.IsInactive() ? (byte)0 : (byte)1);
            Refresh();
            return;
        }
        byte[] program = new byte[ProgramLength];
        program[0] = panel.IsInactive() ? (byte)0 : (byte)1;
        System.Buffer.BlockCopy(panel.GetValues(), 0, program, 1, ProgramLength - 1);
        binding.SendBytes(program);
        Refresh();
    }

    /// <summary>
    /// A switch byte, or a program of its switch alone, changes only the switch. A whole program
    /// replaces switch and table; a program of any other length, shorter or longer, or without even
    /// its switch byte, is logged and changes nothing: a part of one is no week.
    /// </summary>
    public void OnFrame(IFrame frame)
    {
        int type = frame.GetType();
        if (type == (int)EFrameType.Byte || type == (int)EFrameType.Bool)
            panel.SetInactive(frame.GetByte() == 0);
        else if (type == (int)EFrameType.Bytes)
            TakeProgram(frame);
        Refresh();
    }

    void TakeProgram(IFrame frame)
    {
        byte[] buffer = frame.GetBuffer();
        int offset = frame.GetPayloadOffset();
        int length = buffer.Length <= WireFrame.HeaderSize ? 0 : frame.GetPayloadLength();
        if (length > ProgramLength || offset + length > buffer.Length)
        {
            qorUtility.Log(TooLongText + length.ToString(CultureInfo.InvariantCulture) + BytesText +
                           ProgramLength.ToString(CultureInfo.InvariantCulture));
            return;
        }
        if (length < 1)
        {
            qorUtility.Log(EmptyText);
            return;
        }
        if (length != 1 && length != ProgramLength)
        {
            qorUtility.Log(TooLongText + length.ToString(CultureInfo.InvariantCulture) + PartText +
                           ProgramLength.ToString(CultureInfo.InvariantCulture) + PartEndText);
            return;
        }
        panel.SetInactive(buffer[offset] == 0);
        if (length == 1)
            return;
        float[] setPoints = new float[qorGui3dButtonPanelLogic.ValueCount];
        System.Buffer.BlockCopy(buffer, offset + 1, setPoints, 0, length - 1);
        panel.SetValues(setPoints);
        hoursKnown = true;
        HoursEditable(true);
        ShowDay();
    }

    // An hour nobody gave reads as no value, not as the range's lowest set point, which a resident
    // would take for the week the server keeps.
    string HourText(float setPoint)
    {
        if (!hoursKnown)
            return qorZorvaClientConstants.DisplayNoValueShown;
        return setPoint.ToString(SetPointFormat, CultureInfo.InvariantCulture);
    }

    // The sliders show the day being edited from the table, now written: a program that comes while
    // the panel is open is seen at once, not only on the next opening.
    void ShowDay()
    {
        float[] values = panel.GetValues();
        int first = panel.GetCurrentDay() * qorGui3dButtonPanelLogic.Hours;
        for (int hour = 0; hour < qorGui3dButtonPanelLogic.Hours; hour++)
        {
            qorIGui3dSliderLogic range = panel.GetHourRange(hour);
            if (range != null)
                range.SetValue(values[first + hour]);
        }
    }

    // Hours nobody gave are no one's to change: their sliders take no touches until a whole
    // program has come.
    void HoursEditable(bool editable)
    {
        for (int hour = 0; hour < qorGui3dButtonPanelLogic.Hours; hour++)
        {
            qorIGui3dSliderLogic range = panel.GetHourRange(hour);
            if (range != null)
                range.GetItem().SetEnabled(editable);
        }
    }

    /// <summary>The look of the switch the user chose; it reaches the server with the next close.</summary>
    void OnSwitchChanged(int mode)
    {
        ApplyLook((mode & (int)qorGui3dButtonPanelLogic.EMode.Inactive) != 0 ? 0 : 1);
    }

    public object CaptureState(int key)
    {
        qorZorvaParameterState14 state = qorZorvaParameterPopups.Capture<qorZorvaParameterState14>(carrier);
        qorIGui3dButtonController button = PanelButton(key);
        if (button != null)
        {
            qorIGui3dMaterialRenderer background = button.GetItem().GetMaterialRenderer();
            background.SetColor(state.MainColor);
            background.SetTexture(state.Texture);
            background.SetTextureScale(state.TextureScale);
            background.SetTextureOffset(state.TextureOffset);
            // A state the configuration names shows its name on its button: five buttons told
            // apart by colour alone said nothing of what they do.
            string named = support.EntryText;
            if (!string.IsNullOrEmpty(named))
            {
                qorIGui3dTextRenderer text = button.GetTextRenderer();
                text.SetText(named);
                text.SetAnchor(TextAnchor.MiddleCenter);
                text.SetTextColor(qorGui3dTextRenderer.Contrasting(state.MainColor));
                // On a backing: the look's pictogram lies under the name too.
                text.SetBacked(true);
                text.Apply();
            }
        }
        return state;
    }

    qorIGui3dButtonController PanelButton(int key)
    {
        switch (key)
        {
            case 0: return panel.GetDeactivateButton();
            case 1: return panel.GetActivateButton();
            case 2: return panel.GetCopyButton();
            case 3: return panel.GetPasteButton();
            case 4: return panel.GetMultiDayButton();
            default: return null;
        }
    }

    public void Refresh()
    {
        if (binding.Pending)
            return;
        ApplyLook(panel.IsInactive() ? 0 : 1);
    }

    void ApplyLook(int key)
    {
        if (carrier == null)
            return;
        qorZorvaParameterState14 state = support.GetState(key) as qorZorvaParameterState14;
        if (state != null)
            qorZorvaParameterPopups.Apply(carrier, state);
    }
}

using qor.Zorva;
using VaravEngine;

/// <summary>
/// A colour parameter: a touch on the carrier opens a colour picker, whose colours and buttons send
/// the new colour; a received colour moves the picker. The carrier shows look 0 for black (whatever
/// the alpha) and look 1 for any other colour.
/// </summary>
/// <remarks>
/// The picker reports a colour on every move, so while a finger drags over it at most one colour
/// goes out every <see cref="SendInterval"/> seconds, and none in the first interval after the
/// press; the release sends the last one. A received colour counts as an interaction, so the
/// picker's own report of it is not sent back.
/// </remarks>
public class qorZorvaParameterWidget02 : MonoBehaviour
{
    public const float SendInterval = 1.5f;
    const uint PackedBlack = 0xFF000000u;
    const uint PackedWhite = 0xFFFFFFFFu;

    readonly qorZorvaParameterBinding binding;
    readonly qorZorvaParameterWidgetSupport support;
    qorIGui3dButtonController carrier;
    qorIGui3dColorPickerLogic picker;
    uint color;
    float lastInteraction;

    public qorZorvaParameterWidget02()
    {
        binding = new qorZorvaParameterBinding();
        binding.Values = qorZorvaValueLimits.Of(ServerLinkConstants.PlanKindColour);
        support = new qorZorvaParameterWidgetSupport();
    }

    public qorZorvaParameterBinding Binding { get { return binding; } }
    public qorZorvaParameterWidgetSupport Support { get { return support; } }
    public qorIGui3dColorPickerLogic Picker { get { return picker; } }
    public uint PackedColor { get { return color; } }

    void Awake()
    {
        useGUILayout = false;
        qorZorvaParameterWidgets.AddFrameHandler(binding, OnFrame);
        carrier = qorZorvaParameterWidgets.FindCarrier(this);
        if (carrier != null)
            carrier.OnClicked = (qorGui3dButtonHandler)System.Delegate.Combine(carrier.OnClicked, new qorGui3dButtonHandler(OnCarrierClicked));
        qorZorvaParameterWidgets.AddStateProvider(support, CaptureState);

        picker = qorGui3dFactory.CreateColorPicker().GetController();
        picker.ColorChanged = (qorGui3dColorHandler)System.Delegate.Combine(picker.ColorChanged, new qorGui3dColorHandler(OnColorChanged));
        picker.ColorReleased = (qorGui3dColorHandler)System.Delegate.Combine(picker.ColorReleased, new qorGui3dColorHandler(OnColorCommitted));
        picker.ColorPressed = (qorGui3dColorHandler)System.Delegate.Combine(picker.ColorPressed, new qorGui3dColorHandler(OnColorPressed));
        qorIGui3dButtonController black = picker.GetBlackButton();
        black.OnClicked = (qorGui3dButtonHandler)System.Delegate.Combine(black.OnClicked, new qorGui3dButtonHandler(OnBlackClicked));
        qorIGui3dButtonController white = picker.GetWhiteButton();
        white.OnClicked = (qorGui3dButtonHandler)System.Delegate.Combine(white.OnClicked, new qorGui3dButtonHandler(OnWhiteClicked));
        qorZorvaParameterPopups.Adopt(this, picker.GetItem(), null);
        qorZorvaParameterPopups.Hide(picker);
    }

    void OnEnable()
    {
        Refresh();
    }

    void OnCarrierClicked(qorIGui3dButtonController button)
    {
        int mode = support.Mode;
        if (mode != 0 && mode != 1 && mode != 3)
            return;
        qorIGui3dItem item = picker.GetItem();
        item.SetActive(true);
        if (mode == 1)
            qorZorvaParameterPopups.PlaceOnScreen(item, OnPopupClosed);
        else
            qorZorvaParameterPopups.PlaceAtCarrier(item, carrier, OnPopupClosed);
    }

    void OnPopupClosed()
    {
        qorZorvaParameterPopups.Hide(picker);
    }

    void OnColorPressed(Color picked)
    {
        lastInteraction = Time.realtimeSinceStartup;
    }

    void OnColorChanged(Color picked)
    {
        float now = Time.realtimeSinceStartup;
        if (now - lastInteraction < SendInterval)
            return;
        SendColor(qorVectorUtility.ColorToUInt(picked));
        lastInteraction = now;
    }

    void OnColorCommitted(Color picked)
    {
        SendColor(qorVectorUtility.ColorToUInt(picked));
        lastInteraction = Time.realtimeSinceStartup;
    }

    void OnBlackClicked(qorIGui3dButtonController button)
    {
        lastInteraction = Time.realtimeSinceStartup;
        SendColor(PackedBlack);
    }

    void OnWhiteClicked(qorIGui3dButtonController button)
    {
        lastInteraction = Time.realtimeSinceStartup;
        SendColor(PackedWhite);
    }

    void SendColor(uint value)
    {
        if (value == color)
            return;
        color = value;
        binding.SendUInt32(value);
        Refresh();
    }

    public void OnFrame(IFrame frame)
    {
        lastInteraction = Time.realtimeSinceStartup;
        color = frame.GetUInt32();
        picker.SetColor(qorZorvaParameterPopups.WithAlpha(qorVectorUtility.ColorFromUInt(color), 1f));
        Refresh();
    }

    public object CaptureState(int key)
    {
        return qorZorvaParameterPopups.Capture<qorZorvaParameterState02>(carrier);
    }

    public void Refresh()
    {
        if (carrier == null)
            return;
        if (binding.Pending)
        {
            qorZorvaParameterPopups.ShowPending(carrier, true);
            return;
        }
        int key = (color & 0x00FFFFFFu) != 0 ? 1 : 0;
        qorZorvaParameterState02 state = support.GetState(key) as qorZorvaParameterState02;
        if (state != null)
            qorZorvaParameterPopups.Apply(carrier, state);
    }
}

using System.Globalization;
using qor.Zorva;
using VaravEngine;

/// <summary>
/// A level from 0 to 1 set with a slider pop-up that shows it as a percentage. Letting go of the
/// slider sends the level when it differs from the last one sent or received; a received level
/// moves the slider. The carrier shows look 0, dimmed while its request is unanswered.
/// </summary>
public class qorZorvaParameterWidget12 : MonoBehaviour
{
    /// <summary>Follows a percentage; the camera widget's loading feedback shares it.</summary>
    public const string PercentSuffix = " %";
    /// <summary>How the level, times 100, is written.</summary>
    public const string PercentFormat = "0";
    public const float Minimum = 0f;
    public const float Maximum = 1f;
    public const float Step = 0.01f;

    readonly qorZorvaParameterBinding binding;
    readonly qorZorvaParameterWidgetSupport support;
    qorIGui3dButtonController carrier;
    qorIGui3dSliderLogic slider;
    float value;

    public qorZorvaParameterWidget12()
    {
        binding = new qorZorvaParameterBinding();
        binding.Values = qorZorvaValueLimits.Of(ServerLinkConstants.PlanKindLevel);
        support = new qorZorvaParameterWidgetSupport();
    }

    public qorZorvaParameterBinding Binding { get { return binding; } }
    public qorZorvaParameterWidgetSupport Support { get { return support; } }
    public qorIGui3dSliderLogic Slider { get { return slider; } }
    public float Value { get { return value; } }

    public static string FormatPercent(float level)
    {
        return (level * 100f).ToString(PercentFormat, CultureInfo.CurrentCulture);
    }

    void Awake()
    {
        useGUILayout = false;
        qorZorvaParameterWidgets.AddFrameHandler(binding, OnFrame);
        carrier = qorZorvaParameterWidgets.FindCarrier(this);
        if (carrier != null)
            carrier.OnClicked = (qorGui3dButtonHandler)System.Delegate.Combine(carrier.OnClicked, new qorGui3dButtonHandler(OnCarrierClicked));

        slider = qorGui3dFactory.CreateSlider().GetController();
        qorZorvaParameterPopups.Adopt(this, slider.GetItem(), carrier);
        qorGestureState gestures = slider.GetItem().GetGestureState();
        gestures.SetOnPressEnd((qorSelectionManager.SelectionHandler)System.Delegate.Combine(
            gestures.GetOnPressEnd(), new qorSelectionManager.SelectionHandler(OnSliderReleased)));
        slider.SetStep(Step);
        slider.SetMinimum(Minimum);
        slider.SetMaximum(Maximum);
        slider.SetUnit(PercentSuffix);
        slider.SetValue(value);
        slider.Formatter = FormatPercent;
        slider.Refresh();
        qorZorvaParameterPopups.Hide(slider);
        qorZorvaParameterWidgets.AddStateProvider(support, CaptureState);
    }

    void OnEnable()
    {
        Refresh();
    }

    void OnCarrierClicked(qorIGui3dButtonController button)
    {
        qorZorvaParameterNumberPopup.Open(support.Mode, slider.GetItem(), carrier, null, OnPopupClosed);
    }

    void OnPopupClosed()
    {
        qorZorvaParameterNumberPopup.Close(slider.GetItem(), carrier);
    }

    void OnSliderReleased(qorSelectionManager.SelectionData data)
    {
        SetValue(slider.GetValue());
    }

    void SetValue(float v)
    {
        if (v == value)
            return;
        value = v;
        binding.SendFloat(value);
        Refresh();
    }

    public void OnFrame(IFrame frame)
    {
        float v = frame.GetFloat();
        slider.SetValue(v);
        value = v;
        Refresh();
    }

    public object CaptureState(int key)
    {
        return qorZorvaParameterPopups.Capture<qorZorvaParameterState12>(carrier);
    }

    public void Refresh()
    {
        if (carrier == null)
            return;
        if (binding.Pending)
        {
            ShowPendingLook();
            return;
        }
        qorZorvaParameterState12 state = support.GetState(0) as qorZorvaParameterState12;
        if (state != null)
            qorZorvaParameterPopups.Apply(carrier, state);
    }

    void ShowPendingLook()
    {
        qorZorvaParameterPopups.ShowPending(carrier, true);
    }
}

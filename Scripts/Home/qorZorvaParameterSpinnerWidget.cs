using qor.Zorva;
using VaravEngine;

/// <summary>
/// A number set with a spinner pop-up: a slider between a decrease and an increase button. Letting
/// go of the slider or clicking a button sends the spinner's value when it differs from the last
/// one sent or received; a received number moves the spinner, which clamps it to its range while
/// the widget keeps the number as it came. The carrier always shows look 0. The concrete widgets
/// give the range, the step and the unit.
/// </summary>
public abstract class qorZorvaParameterSpinnerWidget : MonoBehaviour
{
    readonly qorZorvaParameterBinding binding;
    readonly qorZorvaParameterWidgetSupport support;
    qorIGui3dButtonController carrier;
    qorIGui3dTimedLogic spinner;
    float value;

    protected qorZorvaParameterSpinnerWidget()
    {
        binding = new qorZorvaParameterBinding();
        support = new qorZorvaParameterWidgetSupport();
        binding.Values = qorZorvaValueLimits.Of(ValueKind);
    }

    /// <summary>The element kind whose values the widget takes (a row of <see cref="qorZorvaValueCheck"/>).</summary>
    protected abstract string ValueKind { get; }

    protected abstract float Minimum { get; }
    protected abstract float Maximum { get; }
    protected abstract float Step { get; }
    protected abstract string Unit { get; }

    public qorZorvaParameterBinding Binding { get { return binding; } }
    public qorZorvaParameterWidgetSupport Support { get { return support; } }
    public qorIGui3dTimedLogic Spinner { get { return spinner; } }
    public float Value { get { return value; } }

    protected void Awake()
    {
        useGUILayout = false;
        qorZorvaParameterWidgets.AddFrameHandler(binding, OnFrame);
        carrier = qorZorvaParameterWidgets.FindCarrier(this);
        if (carrier != null)
            carrier.OnClicked = (qorGui3dButtonHandler)System.Delegate.Combine(carrier.OnClicked, new qorGui3dButtonHandler(OnCarrierClicked));

        spinner = qorGui3dFactory.CreateStepper().GetController();
        qorZorvaParameterPopups.Adopt(this, spinner.GetItem(), carrier);
        qorGestureState sliderGestures = spinner.GetRange().GetItem().GetGestureState();
        sliderGestures.SetOnPressEnd((qorSelectionManager.SelectionHandler)System.Delegate.Combine(
            sliderGestures.GetOnPressEnd(), new qorSelectionManager.SelectionHandler(OnSliderReleased)));
        // The spinner's own step handlers came first, so these read the stepped value.
        foreach (qorIGui3dController button in new[] {spinner.GetIncreaseButton(), spinner.GetDecreaseButton()})
        {
            qorGestureState gestures = button.GetItem().GetGestureState();
            gestures.SetOnClick((qorSelectionManager.SelectionHandler)System.Delegate.Combine(
                gestures.GetOnClick(), new qorSelectionManager.SelectionHandler(OnButtonClicked)));
        }
        spinner.SetUnit(Unit);
        spinner.SetMinimum(Minimum);
        spinner.SetMaximum(Maximum);
        spinner.SetStep(Step);
        spinner.SetValue(value);
        spinner.Refresh();
        qorZorvaParameterPopups.Hide(spinner);
        qorZorvaParameterWidgets.AddStateProvider(support, CaptureState);
    }

    protected void OnEnable()
    {
        Refresh();
    }

    void OnCarrierClicked(qorIGui3dButtonController button)
    {
        qorZorvaParameterNumberPopup.Open(support.Mode, spinner.GetItem(), carrier, spinner, OnPopupClosed);
    }

    void OnPopupClosed()
    {
        qorZorvaParameterNumberPopup.Close(spinner.GetItem(), carrier);
    }

    void OnSliderReleased(qorSelectionManager.SelectionData data)
    {
        SetValue(spinner.GetValue());
    }

    void OnButtonClicked(qorSelectionManager.SelectionData data)
    {
        SetValue(spinner.GetValue());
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
        value = v;
        spinner.SetValue(v);
        Refresh();
    }

    public object CaptureState(int key)
    {
        return CaptureLook();
    }

    /// <summary>The carrier's look in the concrete widget's own state class.</summary>
    protected abstract qorZorvaParameterLook CaptureLook();

    protected qorIGui3dButtonController Carrier { get { return carrier; } }

    /// <summary>Look 0 when answered; the look stays as it is while a request waits.</summary>
    public void Refresh()
    {
        if (carrier == null || binding.Pending)
            return;
        qorZorvaParameterLook state = support.GetState(0) as qorZorvaParameterLook;
        if (state != null && IsOwnState(state))
            qorZorvaParameterPopups.Apply(carrier, state);
    }

    protected abstract bool IsOwnState(qorZorvaParameterLook state);
}

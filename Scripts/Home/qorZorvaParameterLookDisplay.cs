using qor.Zorva;
using VaravEngine;

/// <summary>
/// What the display widgets share: a state number shown by switching the carrier to the look
/// captured for that state. They send nothing and take no touches; a state without a captured
/// look leaves the carrier as it is, and so does a request still unanswered.
/// </summary>
public abstract class qorZorvaParameterLookDisplay<TLook> : MonoBehaviour where TLook : qorZorvaParameterLook, new()
{
    readonly qorZorvaParameterBinding binding;
    readonly qorZorvaParameterWidgetSupport support;
    protected qorIGui3dButtonController carrier;
    byte value;

    protected qorZorvaParameterLookDisplay()
    {
        binding = new qorZorvaParameterBinding();
        support = new qorZorvaParameterWidgetSupport();
        binding.Values = qorZorvaValueLimits.Of(ValueKind);
        binding.Values.States = () => support.StateCount;
    }

    /// <summary>The element kind whose values the widget takes (a row of <see cref="qorZorvaValueCheck"/>).</summary>
    protected abstract string ValueKind { get; }

    public qorZorvaParameterBinding Binding { get { return binding; } }
    public qorZorvaParameterWidgetSupport Support { get { return support; } }

    void Awake()
    {
        useGUILayout = false;
        qorZorvaParameterWidgets.AddFrameHandler(binding, OnFrame);
        carrier = qorZorvaParameterWidgets.FindCarrier(this);
        if (carrier != null)
            carrier.GetItem().SetEnabled(false);
        qorZorvaParameterWidgets.AddStateProvider(support, CaptureState);
    }

    void OnEnable()
    {
        Refresh();
    }

    public void OnFrame(IFrame frame)
    {
        value = frame.GetByte();
        Refresh();
    }

    /// <summary>The carrier's look as a snapshot; none without a carrier.</summary>
    public virtual object CaptureState(int key)
    {
        if (carrier == null)
            return null;
        return qorZorvaParameterPopups.Capture<TLook>(carrier);
    }

    public void Refresh()
    {
        if (binding.Pending || carrier == null)
            return;
        TLook state = support.GetState(value) as TLook;
        if (state != null)
            Show(state);
    }

    protected virtual void Show(TLook state)
    {
        qorZorvaParameterPopups.Apply(carrier, state);
    }
}

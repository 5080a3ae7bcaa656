using qor.Zorva;
using VaravEngine;

/// <summary>
/// A dimmable light on two parameters: a touch on the carrier opens the dimmer in the middle of the
/// screen, whose buttons send the switch (every press) and whose slider sends the level (every
/// release). The carrier shows the picture of the button of the current state; while either
/// parameter waits for an answer it shows look 0.
/// </summary>
/// <remarks>The widget keeps no value of its own: the dimmer's state and its slider's value are it.</remarks>
public class qorZorvaParameterWidget19 : MonoBehaviour
{
    readonly qorZorvaParameterBinding binding;
    readonly qorZorvaParameterBinding secondBinding;
    readonly qorZorvaParameterWidgetSupport support;
    qorIGui3dButtonController carrier;
    qorGui3dDimmerWidget panel;
    qorIGui3dDimmerLogic dimmer;

    public qorZorvaParameterWidget19()
    {
        binding = new qorZorvaParameterBinding();
        secondBinding = new qorZorvaParameterBinding();
        support = new qorZorvaParameterWidgetSupport();
        binding.Values = qorZorvaValueLimits.Of(qorZorvaValueCheck.KindDimmerSwitch);
        secondBinding.Values = qorZorvaValueLimits.Of(qorZorvaValueCheck.KindDimmerLevel);
    }

    public qorZorvaParameterBinding Binding { get { return binding; } }
    public qorZorvaParameterBinding SecondBinding { get { return secondBinding; } }
    public qorZorvaParameterWidgetSupport Support { get { return support; } }
    public qorIGui3dDimmerLogic Dimmer { get { return dimmer; } }

    void Awake()
    {
        useGUILayout = false;
        qorZorvaParameterWidgets.AddFrameHandler(binding, OnFrame);
        qorZorvaParameterWidgets.AddFrameHandler(secondBinding, OnSecondFrame);
        carrier = qorZorvaParameterWidgets.FindCarrier(this);
        if (carrier != null)
            carrier.OnClicked = (qorGui3dButtonHandler)System.Delegate.Combine(carrier.OnClicked, new qorGui3dButtonHandler(OnCarrierClicked));
        qorZorvaParameterWidgets.AddStateProvider(support, CaptureState);

        panel = qorGui3dFactory.CreateDimmer();
        dimmer = panel.GetController();
        qorZorvaParameterPopups.Adopt(this, dimmer.GetItem(), carrier);
        dimmer.StateChanged = (qorGui3dStateHandler)System.Delegate.Combine(dimmer.StateChanged, new qorGui3dStateHandler(OnLevelChanged));
        dimmer.LevelReleased = (qorGui3dValueHandler)System.Delegate.Combine(dimmer.LevelReleased, new qorGui3dValueHandler(OnValueCommitted));
        dimmer.GetSlider().SetValue(0f);
        // Tints the button of the state it starts with, off.
        dimmer.SetState(dimmer.GetState());
        qorZorvaParameterPopups.Hide(dimmer);
    }

    void OnEnable()
    {
        Refresh();
    }

    void OnCarrierClicked(qorIGui3dButtonController button)
    {
        ShowPanel(true);
    }

    void OnPopupClosed()
    {
        ShowPanel(false);
    }

    void ShowPanel(bool show)
    {
        qorIGui3dItem item = dimmer.GetItem();
        item.SetActive(show);
        if (show)
            qorZorvaParameterPopups.PlaceOnScreenShaded(item, OnPopupClosed);
    }

    void OnLevelChanged(byte state)
    {
        binding.SendByte(dimmer.GetState());
        Refresh();
    }

    void OnValueCommitted(float level)
    {
        secondBinding.SendFloat(level);
        Refresh();
    }

    public void OnFrame(IFrame frame)
    {
        dimmer.SetState(frame.GetByte());
        Refresh();
    }

    public void OnSecondFrame(IFrame frame)
    {
        dimmer.GetSlider().SetValue(frame.GetFloat());
        Refresh();
    }

    public object CaptureState(int key)
    {
        return qorZorvaParameterPopups.Capture<qorZorvaParameterState19>(carrier);
    }

    public void Refresh()
    {
        if (carrier == null)
            return;
        if (binding.Pending || secondBinding.Pending)
        {
            // Before any value has come the carrier shows none of its looks: the captured one
            // would show the light as lit, whatever it is.
            if (binding.HasValue || secondBinding.HasValue)
                ApplySnapshot();
            return;
        }
        qorIGui3dButtonController source = dimmer.GetState() != 0 ? dimmer.GetOnButton() : dimmer.GetOffButton();
        qorIGui3dMaterialRenderer from = source.GetItem().GetMaterialRenderer();
        qorIGui3dMaterialRenderer background = carrier.GetItem().GetMaterialRenderer();
        background.SetTextureOffset(from.GetTextureOffset());
        background.SetTextureScale(from.GetTextureScale());
        background.SetTexture(from.GetTexture());
        background.SetColor(from.GetColor());
        carrier.GetTextRenderer().Apply();
    }

    void ApplySnapshot()
    {
        qorZorvaParameterState19 state = support.GetState(0) as qorZorvaParameterState19;
        if (state != null)
            qorZorvaParameterPopups.Apply(carrier, state);
        else
            carrier.GetTextRenderer().Apply();
    }
}

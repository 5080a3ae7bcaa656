using qor.Zorva;
using VaravEngine;

/// <summary>
/// Shows the parameter's number on a gauge that covers the carrier; a unit after the number is
/// dropped, and a value that is no number shows 0. It sends nothing and takes no touches.
/// </summary>
public class qorZorvaParameterWidget01 : MonoBehaviour
{
    const string ReadLogPrefix = "device widget 01: the value could not be read: ";

    readonly qorZorvaParameterBinding binding;
    readonly qorZorvaParameterWidgetSupport support;
    qorIGui3dButtonController carrier;
    qorIGui3dMeterLogic gauge;
    // The bar's segment set-up, none (segments below 0) until the plan gives one.
    int gaugeSegments = -1;
    int gaugeLayout;
    int gaugeDirection;

    public qorZorvaParameterWidget01()
    {
        binding = new qorZorvaParameterBinding();
        support = new qorZorvaParameterWidgetSupport();
        // A reading is drawn on the gauge's scale, which the plan sets once the widget is made.
        binding.Values = qorZorvaValueLimits.Of(ServerLinkConstants.PlanKindGauge);
        binding.Values.Minimum = () => gauge != null ? gauge.GetMinimum() : double.MinValue;
        binding.Values.Maximum = () => gauge != null ? gauge.GetMaximum() : double.MaxValue;
    }

    public qorZorvaParameterBinding Binding { get { return binding; } }
    public qorZorvaParameterWidgetSupport Support { get { return support; } }
    public qorIGui3dMeterLogic Gauge { get { return gauge; } }

    void Awake()
    {
        useGUILayout = false;
        qorZorvaParameterWidgets.AddFrameHandler(binding, OnFrame);
        carrier = qorZorvaParameterWidgets.FindCarrier(this);
        if (carrier != null)
        {
            qorIGui3dItem item = carrier.GetItem();
            item.SetEnabled(false);
            item.SizeChanged = (qorGui3dSizeChangedHandler)System.Delegate.Combine(
                item.SizeChanged, new qorGui3dSizeChangedHandler(OnCarrierSizeChanged));
            item.GetMaterialRenderer().SetHidden(true);
        }
        qorZorvaParameterWidgets.AddStateProvider(support, CaptureState);

        gauge = qorGui3dFactory.CreateMeter().GetController();
        qorIGui3dItem gaugeItem = gauge.GetItem();
        gaugeItem.SetEnabled(false);
        Transform gaugeTransform = gaugeItem.GetTransform();
        gaugeTransform.parent = transform;
        gaugeTransform.localPosition = new Vector3(0f, 0f, 0f);
    }

    void OnEnable()
    {
        Refresh();
    }

    void OnCarrierSizeChanged(qorIGui3dItem item, Vector3 newSize, Vector3 previousSize)
    {
        gauge.GetItem().SetSize(newSize);
        BuildGauge();
    }

    /// <summary>
    /// Builds the gauge's bar with the segments, layout and direction, at the carrier's size and
    /// again at each new size of it: the builder's even row, which is what a layout the bar does not
    /// lay out itself keeps, is made at the size of the moment and would otherwise stay at the size
    /// the gauge had before the carrier was placed. Each build paints the bar's green-to-red
    /// gradient again, with the value's share lit.
    /// </summary>
    public void SetGaugeSegments(int segments, int layout, int direction)
    {
        gaugeSegments = segments;
        gaugeLayout = layout;
        gaugeDirection = direction;
        BuildGauge();
    }

    void BuildGauge()
    {
        if (gaugeSegments < 0)
            return;
        qorIGui3dMeshRenderer bar = gauge.GetLevelRenderer();
        bar.Build(gaugeSegments, gaugeLayout, gaugeDirection);
        // A new segment count makes the builder's plain white segments in place of the meter's:
        // the gradient is painted again, and Arrange lights the value's share of it.
        bar.ApplyLevelGradient();
        gauge.Arrange();
    }

    public void OnFrame(IFrame frame)
    {
        string text;
        try
        {
            text = frame.GetValueString();
        }
        catch (System.Exception e)
        {
            qorUtility.LogWarning(ReadLogPrefix + qorUtility.Describe(e));
            text = "";
        }
        bool hadSpace;
        float number;
        qorZorvaParameterWidgets.TryParseNumber(qorZorvaParameterWidgets.BeforeSpace(text, out hadSpace), out number);
        gauge.SetValue(number);
        Refresh();
    }

    public object CaptureState(int key)
    {
        if (carrier == null)
            return null;
        qorIGui3dMaterialRenderer background = carrier.GetItem().GetMaterialRenderer();
        qorZorvaParameterState01 state = new qorZorvaParameterState01();
        state.TextureOffset = background.GetTextureOffset();
        state.TextureScale = background.GetTextureScale();
        state.Texture = background.GetTexture();
        state.MainColor = background.GetColor();
        state.TextColor = carrier.GetTextRenderer().GetTextColor();
        return state;
    }

    public void Refresh()
    {
        if (binding.Pending || carrier == null)
            return;
        int mode = support.Mode;
        if (mode >= 0 && mode <= 2)
            return;
        qorZorvaParameterState01 state = support.GetState(0) as qorZorvaParameterState01;
        if (state == null)
            return;
        qorIGui3dMaterialRenderer background = carrier.GetItem().GetMaterialRenderer();
        background.SetTextureOffset(state.TextureOffset);
        background.SetTextureScale(state.TextureScale);
        background.SetTexture(state.Texture);
        background.SetColor(state.MainColor);
        qorIGui3dTextRenderer text = carrier.GetTextRenderer();
        text.SetTextColor(state.TextColor);
        // The toolkit's text takes a new colour only when rebuilt.
        text.Apply();
    }
}

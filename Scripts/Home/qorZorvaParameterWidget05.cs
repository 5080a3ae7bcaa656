using qor.Zorva;
using VaravEngine;

/// <summary>
/// Shows a state number by switching the carrier to the look captured for that state. It sends
/// nothing and takes no touches; a state without a captured look leaves the look as it is.
/// </summary>
public class qorZorvaParameterWidget05 : MonoBehaviour
{
    readonly qorZorvaParameterBinding binding;
    readonly qorZorvaParameterWidgetSupport support;
    qorIGui3dButtonController carrier;
    byte value;

    public qorZorvaParameterWidget05()
    {
        binding = new qorZorvaParameterBinding();
        support = new qorZorvaParameterWidgetSupport();
    }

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

    public object CaptureState(int key)
    {
        if (carrier == null)
            return null;
        qorIGui3dMaterialRenderer background = carrier.GetItem().GetMaterialRenderer();
        qorZorvaParameterState05 state = new qorZorvaParameterState05();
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
        qorZorvaParameterState05 state = support.GetState(value) as qorZorvaParameterState05;
        if (state == null)
            return;
        qorIGui3dMaterialRenderer background = carrier.GetItem().GetMaterialRenderer();
        background.SetTextureOffset(state.TextureOffset);
        background.SetTextureScale(state.TextureScale);
        background.SetTexture(state.Texture);
        background.SetColor(state.MainColor);
        qorIGui3dTextRenderer text = carrier.GetTextRenderer();
        text.SetTextColor(state.TextColor);
        text.Apply();
    }
}

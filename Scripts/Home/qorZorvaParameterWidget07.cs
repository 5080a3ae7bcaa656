using qor.Zorva;
using VaravEngine;

/// <summary>
/// Shows a state number by switching the carrier to the look and the text captured for that state:
/// a label per state. It sends nothing and takes no touches; a state without a captured look
/// leaves the look and the text as they are.
/// </summary>
public class qorZorvaParameterWidget07 : MonoBehaviour
{
    readonly qorZorvaParameterBinding binding;
    readonly qorZorvaParameterWidgetSupport support;
    qorIGui3dButtonController carrier;
    byte value;

    public qorZorvaParameterWidget07()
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
        qorZorvaParameterState07 state = new qorZorvaParameterState07();
        state.TextureOffset = background.GetTextureOffset();
        state.TextureScale = background.GetTextureScale();
        state.Texture = background.GetTexture();
        state.MainColor = background.GetColor();
        qorIGui3dTextRenderer text = carrier.GetTextRenderer();
        state.TextColor = text.GetTextColor();
        state.Text = text.GetText();
        return state;
    }

    public void Refresh()
    {
        if (binding.Pending || carrier == null)
            return;
        qorZorvaParameterState07 state = support.GetState(value) as qorZorvaParameterState07;
        if (state == null)
            return;
        qorIGui3dMaterialRenderer background = carrier.GetItem().GetMaterialRenderer();
        background.SetTextureOffset(state.TextureOffset);
        background.SetTextureScale(state.TextureScale);
        background.SetTexture(state.Texture);
        background.SetColor(state.MainColor);
        qorIGui3dTextRenderer text = carrier.GetTextRenderer();
        text.SetText(state.Text);
        text.SetTextColor(state.TextColor);
        text.Apply();
    }
}

using System.Collections;
using qor.Zorva;
using VaravEngine;

/// <summary>
/// A toggle that draws attention while it is on: a click toggles between 0 and 1 in the button
/// modes, choosing any entry of its list toggles as well and fades the entry's tint, and while the
/// state is 1 the carrier's background swells and fades as a triangle wave.
/// </summary>
/// <remarks>
/// Every refresh at state 1 starts one more blink; they all stop together, at whatever alpha they
/// reached, when the state becomes 0 or an entry is chosen. The answer to the choice's send starts
/// the blink again.
/// </remarks>
public class qorZorvaParameterWidget17 : MonoBehaviour
{
    const string BlinkRoutine = "Blink";
    const string FadeRoutine = "FadeEntry";
    const string EntryChosenText = "device widget 17: an entry was chosen";
    /// <summary>Half a blink takes 1 / speed seconds.</summary>
    public const float BlinkSpeed = 2f;

    readonly qorZorvaParameterBinding binding;
    readonly qorZorvaParameterWidgetSupport support;
    qorIGui3dButtonController carrier;
    qorIGui3dChoiceLogic list;
    byte value;

    public qorZorvaParameterWidget17()
    {
        binding = new qorZorvaParameterBinding();
        support = new qorZorvaParameterWidgetSupport();
    }

    public qorZorvaParameterBinding Binding { get { return binding; } }
    public qorZorvaParameterWidgetSupport Support { get { return support; } }
    public qorIGui3dChoiceLogic List { get { return list; } }

    void Awake()
    {
        useGUILayout = false;
        qorZorvaParameterWidgets.AddFrameHandler(binding, OnFrame);
        carrier = qorZorvaParameterWidgets.FindCarrier(this);
        if (carrier != null)
            carrier.OnClicked = (qorGui3dButtonHandler)System.Delegate.Combine(carrier.OnClicked, new qorGui3dButtonHandler(OnCarrierClicked));
        qorZorvaParameterWidgets.AddStateProvider(support, CaptureState);
        list = qorZorvaParameterPopups.CreateList(this, carrier, OnEntrySelected, null);
    }

    void OnEnable()
    {
        Refresh();
    }

    void Start()
    {
        qorZorvaParameterPopups.Prepare(list);
    }

    void OnCarrierClicked(qorIGui3dButtonController button)
    {
        list.ClearSelection();
        int mode = support.Mode;
        if (mode == 0 || mode == 3)
            SetValue(value == 0 ? (byte)1 : (byte)0);
        else if (mode == 1)
            qorZorvaParameterPopups.OpenAnchored(list, carrier, name, -1, OnPopupClosed);
    }

    void OnPopupClosed()
    {
        qorZorvaParameterPopups.Hide(list);
    }

    void OnEntrySelected(qorIGui3dButtonController entry, int index)
    {
        Debug.Log(EntryChosenText);
        SetValue(value == 0 ? (byte)1 : (byte)0);
        StopAllCoroutines();
        StartCoroutine(FadeRoutine, entry);
    }

    IEnumerator FadeEntry(qorIGui3dButtonController entry)
    {
        return qorZorvaParameterPopups.FadeEntry(entry);
    }

    IEnumerator Blink(float speed)
    {
        qorIGui3dMaterialRenderer background = carrier.GetItem().GetMaterialRenderer();
        Color color = background.GetColor();
        float alpha = color.a;
        bool falling = false;
        while (value > 0)
        {
            if (alpha >= 1f)
            {
                alpha = 1f;
                falling = true;
            }
            else if (alpha <= 0f)
            {
                alpha = 0f;
                falling = false;
            }
            alpha += (falling ? -1f : 1f) * Time.deltaTime * speed;
            color.a = alpha;
            background.SetColor(color);
            yield return null;
        }
    }

    void SetValue(byte b)
    {
        if (b == value)
            return;
        value = b;
        binding.SendByte(value);
        Refresh();
    }

    public void OnFrame(IFrame frame)
    {
        value = frame.GetByte();
        Refresh();
    }

    public object CaptureState(int key)
    {
        return qorZorvaParameterPopups.CaptureEntry<qorZorvaParameterState17>(carrier, list);
    }

    public void Refresh()
    {
        if (carrier == null)
            return;
        if (binding.Pending)
        {
            qorZorvaParameterPopups.ShowPending(carrier, false);
            return;
        }
        qorZorvaParameterState17 state = support.GetState(value) as qorZorvaParameterState17;
        if (state != null)
            qorZorvaParameterPopups.Apply(carrier, state);
        else
            qorZorvaParameterPopups.ShowOpaque(carrier);
        if (value == 0)
            StopAllCoroutines();
        else if (value == 1)
            StartCoroutine(BlinkRoutine, BlinkSpeed);
    }
}

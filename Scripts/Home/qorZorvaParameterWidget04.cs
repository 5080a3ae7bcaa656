using System.Collections;
using qor.Zorva;
using VaravEngine;

/// <summary>
/// A trigger: it sends 1 on every click of the carrier in the button modes, or on every choice of
/// an entry of its list in the list mode, a repeated one too. A chosen entry's tint fades out as
/// the answer to the touch.
/// </summary>
public class qorZorvaParameterWidget04 : MonoBehaviour
{
    const string FadeRoutine = "FadeEntry";

    readonly qorZorvaParameterBinding binding;
    readonly qorZorvaParameterWidgetSupport support;
    qorIGui3dButtonController carrier;
    qorIGui3dChoiceLogic list;
    byte value;

    public qorZorvaParameterWidget04()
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
            SetValue(1);
        else if (mode == 1)
            qorZorvaParameterPopups.OpenAnchored(list, carrier, name, -1, OnPopupClosed);
    }

    void OnPopupClosed()
    {
        qorZorvaParameterPopups.Hide(list);
    }

    void OnEntrySelected(qorIGui3dButtonController entry, int index)
    {
        SetValue(1);
        StopAllCoroutines();
        StartCoroutine(FadeRoutine, entry);
    }

    IEnumerator FadeEntry(qorIGui3dButtonController entry)
    {
        return qorZorvaParameterPopups.FadeEntry(entry);
    }

    void SetValue(byte b)
    {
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
        return qorZorvaParameterPopups.CaptureEntry<qorZorvaParameterState04>(carrier, list);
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
        qorZorvaParameterState04 state = support.GetState(value) as qorZorvaParameterState04;
        if (state != null)
            qorZorvaParameterPopups.Apply(carrier, state);
        qorZorvaParameterPopups.ShowOpaque(carrier);
    }
}

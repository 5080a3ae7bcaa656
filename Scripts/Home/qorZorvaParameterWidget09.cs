using qor.Zorva;
using VaravEngine;

/// <summary>
/// A hold button with the list of its states: in the button modes pressing the carrier sends 1 and
/// releasing it sends 0; in the list mode a click opens the list, and choosing an entry sends its
/// number. Only a changed state is sent.
/// </summary>
/// <remarks>
/// A received state selects its entry with the selection handler listening: an equal state sends
/// nothing, but one past the last entry selects the last entry, whose number then goes out.
/// </remarks>
public class qorZorvaParameterWidget09 : MonoBehaviour
{
    readonly qorZorvaParameterBinding binding;
    readonly qorZorvaParameterWidgetSupport support;
    qorIGui3dButtonController carrier;
    qorIGui3dChoiceLogic list;
    byte value;

    public qorZorvaParameterWidget09()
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
        {
            carrier.OnPressed = (qorGui3dButtonHandler)System.Delegate.Combine(carrier.OnPressed, new qorGui3dButtonHandler(OnCarrierPressed));
            carrier.OnReleased = (qorGui3dButtonHandler)System.Delegate.Combine(carrier.OnReleased, new qorGui3dButtonHandler(OnCarrierReleased));
            carrier.OnClicked = (qorGui3dButtonHandler)System.Delegate.Combine(carrier.OnClicked, new qorGui3dButtonHandler(OnCarrierClicked));
        }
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

    static bool ButtonMode(int mode)
    {
        return mode == 0 || mode == 3;
    }

    void OnCarrierClicked(qorIGui3dButtonController button)
    {
        if (support.Mode == 1)
            qorZorvaParameterPopups.OpenAnchored(list, carrier, name, value, OnPopupClosed);
    }

    void OnCarrierPressed(qorIGui3dButtonController button)
    {
        if (ButtonMode(support.Mode))
            SetValue(1);
    }

    void OnCarrierReleased(qorIGui3dButtonController button)
    {
        if (ButtonMode(support.Mode))
            SetValue(0);
    }

    void OnPopupClosed()
    {
        qorZorvaParameterPopups.Hide(list);
    }

    void OnEntrySelected(qorIGui3dButtonController entry, int index)
    {
        SetValue((byte)index);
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
        list.Select(value);
        Refresh();
    }

    public object CaptureState(int key)
    {
        return qorZorvaParameterPopups.CaptureEntry<qorZorvaParameterState09>(carrier, list);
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
        qorZorvaParameterState09 state = support.GetState(value) as qorZorvaParameterState09;
        if (state != null)
            qorZorvaParameterPopups.Apply(carrier, state);
    }
}

using qor.Zorva;
using VaravEngine;

/// <summary>
/// A selector whose states count from 1: list entry i and look i stand for state i + 1, and
/// choosing an entry sends its state when it changed.
/// </summary>
/// <remarks>
/// A received state selects its entry with the selection handler listening: an equal state sends
/// nothing, but a state outside the list (0, or one past the entries) selects the nearest entry,
/// whose state then goes out.
/// </remarks>
public class qorZorvaParameterWidget11 : MonoBehaviour
{
    readonly qorZorvaParameterBinding binding;
    readonly qorZorvaParameterWidgetSupport support;
    qorIGui3dButtonController carrier;
    qorIGui3dChoiceLogic list;
    byte value;

    public qorZorvaParameterWidget11()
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
        list = qorZorvaParameterPopups.CreateList(this, carrier, OnEntrySelected, OnEntryDeselected);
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
        int mode = support.Mode;
        if (mode == 0 || mode == 3)
            qorZorvaParameterPopups.OpenAtCarrier(list, carrier, OnPopupClosed);
        else if (mode == 1)
            qorZorvaParameterPopups.OpenOnScreen(list, name, OnPopupClosed);
    }

    void OnPopupClosed()
    {
        qorZorvaParameterPopups.Hide(list);
        carrier.GetItem().GetMaterialRenderer().SetHidden(false);
    }

    void OnEntrySelected(qorIGui3dButtonController entry, int index)
    {
        SetValue((byte)(index + 1));
    }

    void OnEntryDeselected(qorIGui3dButtonController entry, int index)
    {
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
        list.Select(value - 1);
        Refresh();
    }

    public object CaptureState(int key)
    {
        return qorZorvaParameterPopups.CaptureEntry<qorZorvaParameterState11>(carrier, list);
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
        qorZorvaParameterState11 state = support.GetState(value - 1) as qorZorvaParameterState11;
        if (state != null)
            qorZorvaParameterPopups.Apply(carrier, state);
    }
}

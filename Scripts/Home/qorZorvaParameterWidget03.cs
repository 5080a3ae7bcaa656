using qor.Zorva;
using VaravEngine;

/// <summary>
/// A selector of numbered states: a touch on the carrier opens the list of the captured looks, and
/// choosing an entry sends its number. A received state selects its entry without sending it back.
/// A carrier that carries the user flag takes no clicks.
/// </summary>
public class qorZorvaParameterWidget03 : MonoBehaviour
{
    readonly qorZorvaParameterBinding binding;
    readonly qorZorvaParameterWidgetSupport support;
    qorIGui3dButtonController carrier;
    qorIGui3dChoiceLogic list;
    byte value;

    public qorZorvaParameterWidget03()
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
        if (carrier.GetItem().GetUserFlag())
            return;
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
        SetValue((byte)index);
    }

    void OnEntryDeselected(qorIGui3dButtonController entry, int index)
    {
    }

    void SetValue(byte b)
    {
        if (!binding.ForceSend && b == value)
            return;
        value = b;
        binding.SendByte(value);
        Refresh();
    }

    public void OnFrame(IFrame frame)
    {
        value = frame.GetByte();
        // The selection follows the server without answering it.
        list.ButtonSelected = (qorGui3dChoiceSelectedHandler)System.Delegate.Remove(list.ButtonSelected,
                                                                                     new qorGui3dChoiceSelectedHandler(OnEntrySelected));
        list.Select(value);
        list.ButtonSelected = (qorGui3dChoiceSelectedHandler)System.Delegate.Combine(list.ButtonSelected,
                                                                                      new qorGui3dChoiceSelectedHandler(OnEntrySelected));
        Refresh();
    }

    public object CaptureState(int key)
    {
        return qorZorvaParameterPopups.CaptureEntry<qorZorvaParameterState03>(carrier, list);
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
        qorZorvaParameterState03 state = support.GetState(value) as qorZorvaParameterState03;
        if (state != null)
            qorZorvaParameterPopups.Apply(carrier, state);
    }
}

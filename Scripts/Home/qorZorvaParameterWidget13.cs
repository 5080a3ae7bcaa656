using qor.Zorva;
using VaravEngine;

/// <summary>
/// A toggle with the list of its states: in the button modes a click toggles between 0 and 1; in
/// the list mode the list opens with the current state selected, and choosing entry i sends i.
/// Only a changed state is sent.
/// </summary>
public class qorZorvaParameterWidget13 : MonoBehaviour
{
    readonly qorZorvaParameterBinding binding;
    readonly qorZorvaParameterWidgetSupport support;
#pragma warning disable 169
    // Part of the widget's make-up; nothing sets or reads it.
    object spare;
#pragma warning restore 169
    qorIGui3dButtonController carrier;
    qorIGui3dChoiceLogic list;
    byte value;

    public qorZorvaParameterWidget13()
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
        int mode = support.Mode;
        if (mode == 0 || mode == 3)
            SetValue(value == 0 ? (byte)1 : (byte)0);
        else if (mode == 1)
            qorZorvaParameterPopups.OpenAnchored(list, carrier, name, value, OnPopupClosed);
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
        Refresh();
    }

    public object CaptureState(int key)
    {
        return qorZorvaParameterPopups.CaptureEntry<qorZorvaParameterState13>(carrier, list);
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
        qorZorvaParameterState13 state = support.GetState(value) as qorZorvaParameterState13;
        if (state != null)
            qorZorvaParameterPopups.Apply(carrier, state);
    }
}

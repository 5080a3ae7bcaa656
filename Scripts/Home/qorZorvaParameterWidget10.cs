using System.Collections;
using qor.Zorva;
using VaravEngine;

/// <summary>
/// Two commands on one list: choosing entry 0 sends 1 on the first parameter, entry 1 sends 1 on
/// the second; later entries send nothing but still become the look's state. A chosen entry's tint
/// fades out as the answer to the touch.
/// </summary>
public class qorZorvaParameterWidget10 : MonoBehaviour
{
    const string FadeRoutine = "FadeEntry";

    readonly qorZorvaParameterBinding binding;
    readonly qorZorvaParameterBinding secondBinding;
    readonly qorZorvaParameterWidgetSupport support;
    qorIGui3dButtonController carrier;
    qorIGui3dChoiceLogic list;
    byte value;

    public qorZorvaParameterWidget10()
    {
        binding = new qorZorvaParameterBinding();
        secondBinding = new qorZorvaParameterBinding();
        support = new qorZorvaParameterWidgetSupport();
        binding.Values = qorZorvaValueLimits.Of(ServerLinkConstants.PlanKindTwoCommands);
        secondBinding.Values = qorZorvaValueLimits.Of(ServerLinkConstants.PlanKindTwoCommands);
    }

    public qorZorvaParameterBinding Binding { get { return binding; } }
    public qorZorvaParameterBinding SecondBinding { get { return secondBinding; } }
    public qorZorvaParameterWidgetSupport Support { get { return support; } }
    public qorIGui3dChoiceLogic List { get { return list; } }

    void Awake()
    {
        useGUILayout = false;
        qorZorvaParameterWidgets.AddFrameHandler(binding, OnFrame);
        qorZorvaParameterWidgets.AddFrameHandler(secondBinding, OnSecondFrame);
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
        list.ClearSelection();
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
        Trigger((byte)index);
        StopAllCoroutines();
        StartCoroutine(FadeRoutine, entry);
    }

    void OnEntryDeselected(qorIGui3dButtonController entry, int index)
    {
    }

    IEnumerator FadeEntry(qorIGui3dButtonController entry)
    {
        return qorZorvaParameterPopups.FadeEntry(entry);
    }

    void Trigger(byte b)
    {
        value = b;
        if (b == 0)
            binding.SendByte(1);
        else if (b == 1)
            secondBinding.SendByte(1);
        Refresh();
    }

    // A received frame only ends a wait: the value is what was last chosen.
    public void OnFrame(IFrame frame)
    {
        Refresh();
    }

    public void OnSecondFrame(IFrame frame)
    {
        Refresh();
    }

    public object CaptureState(int key)
    {
        return qorZorvaParameterPopups.CaptureEntry<qorZorvaParameterState10>(carrier, list, support.EntryText);
    }

    public void Refresh()
    {
        if (carrier == null)
            return;
        if (binding.Pending || secondBinding.Pending)
        {
            qorZorvaParameterPopups.ShowPending(carrier, false);
            return;
        }
        qorZorvaParameterState10 state = support.GetState(value) as qorZorvaParameterState10;
        if (state != null)
            qorZorvaParameterPopups.Apply(carrier, state);
        qorZorvaParameterPopups.ShowOpaque(carrier);
    }
}

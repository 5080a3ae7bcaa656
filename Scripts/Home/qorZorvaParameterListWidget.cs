using System.Collections;
using qor.Zorva;
using VaravEngine;

/// <summary>
/// What the device-parameter widgets with a list of their looks share: the binding and its support,
/// the carrier button, the list whose entries come with the captured looks, and the state number
/// whose look the carrier shows; while a request is unanswered the carrier shows the waiting look.
/// </summary>
/// <remarks>
/// Each widget says what a click on the carrier and the choice of an entry do; the list is made at
/// <c>Awake</c>, after the state provider, and sized at <c>Start</c>, once the looks were captured.
/// </remarks>
public abstract class qorZorvaParameterListWidget<TLook> : MonoBehaviour where TLook : qorZorvaParameterLook, new()
{
    const string FadeRoutine = "FadeEntry";

    readonly qorZorvaParameterBinding binding;
    readonly qorZorvaParameterWidgetSupport support;
    protected qorIGui3dButtonController carrier;
    protected qorIGui3dChoiceLogic list;
    protected byte value;

    protected qorZorvaParameterListWidget()
    {
        binding = new qorZorvaParameterBinding();
        support = new qorZorvaParameterWidgetSupport();
        binding.Values = qorZorvaValueLimits.Of(ValueKind);
        binding.Values.States = () => support.StateCount;
    }

    /// <summary>The element kind whose values the widget takes (a row of <see cref="qorZorvaValueCheck"/>).</summary>
    protected abstract string ValueKind { get; }

    public qorZorvaParameterBinding Binding { get { return binding; } }
    public qorZorvaParameterWidgetSupport Support { get { return support; } }
    public qorIGui3dChoiceLogic List { get { return list; } }

    void Awake()
    {
        useGUILayout = false;
        qorZorvaParameterWidgets.AddFrameHandler(binding, OnFrame);
        carrier = qorZorvaParameterWidgets.FindCarrier(this);
        if (carrier != null)
            ListenToCarrier(carrier);
        qorZorvaParameterWidgets.AddStateProvider(support, CaptureState);
        list = qorZorvaParameterPopups.CreateList(this, carrier, OnEntrySelected, DeselectionHandler());
    }

    void OnEnable()
    {
        Refresh();
    }

    void Start()
    {
        qorZorvaParameterPopups.Prepare(list);
    }

    /// <summary>The carrier's clicks go to <see cref="OnCarrierClicked"/>.</summary>
    protected virtual void ListenToCarrier(qorIGui3dButtonController button)
    {
        button.OnClicked = (qorGui3dButtonHandler)System.Delegate.Combine(button.OnClicked, new qorGui3dButtonHandler(OnCarrierClicked));
    }

    /// <summary>What the list calls besides its own handler when an entry loses the selection; nothing by default.</summary>
    protected virtual qorGui3dChoiceDeselectedHandler DeselectionHandler()
    {
        return null;
    }

    protected abstract void OnCarrierClicked(qorIGui3dButtonController button);

    protected abstract void OnEntrySelected(qorIGui3dButtonController entry, int index);

    /// <summary>Modes 0 and 3 show the carrier as a button; mode 1 opens the list instead.</summary>
    protected bool InButtonMode
    {
        get
        {
            int mode = support.Mode;
            return mode == 0 || mode == 3;
        }
    }

    /// <summary>The list at the carrier in the button modes, in the middle of the screen in mode 1.</summary>
    protected void OpenOverCarrier()
    {
        if (InButtonMode)
            qorZorvaParameterPopups.OpenAtCarrier(list, carrier, OnPopupClosed);
        else if (support.Mode == 1)
            qorZorvaParameterPopups.OpenOnScreen(list, name, OnPopupClosed);
    }

    protected virtual void OnPopupClosed()
    {
        qorZorvaParameterPopups.Hide(list);
    }

    /// <summary>The chosen entry's tint fades out, the fade of an earlier choice stopping.</summary>
    protected void FadeChosenEntry(qorIGui3dButtonController entry)
    {
        StopAllCoroutines();
        StartCoroutine(FadeRoutine, entry);
    }

    // Started by name with an argument, which finds an inherited method only when it is not private.
    protected IEnumerator FadeEntry(qorIGui3dButtonController entry)
    {
        return qorZorvaParameterPopups.FadeEntry(entry);
    }

    /// <summary>Whether a new state goes out: only a changed one, unless the widget says otherwise.</summary>
    protected virtual bool Sends(byte b)
    {
        return b != value;
    }

    protected void SetValue(byte b)
    {
        if (!Sends(b))
            return;
        value = b;
        binding.SendByte(value);
        Refresh();
    }

    public virtual void OnFrame(IFrame frame)
    {
        value = frame.GetByte();
        Refresh();
    }

    public object CaptureState(int key)
    {
        return qorZorvaParameterPopups.CaptureEntry<TLook>(carrier, list, support.EntryText);
    }

    /// <summary>The key of the look the current state shows: the state itself unless the widget counts otherwise.</summary>
    protected virtual int LookKey
    {
        get { return value; }
    }

    /// <summary>Whether the waiting look dims the carrier's text as well as its background.</summary>
    protected virtual bool PendingDimsText
    {
        get { return true; }
    }

    /// <summary>
    /// Whether the carrier can show the state's look: it exists and no request is unanswered; while
    /// one is, the carrier shows the waiting look.
    /// </summary>
    protected bool ReadyToShow()
    {
        if (carrier == null)
            return false;
        if (binding.Pending)
        {
            qorZorvaParameterPopups.ShowPending(carrier, PendingDimsText);
            return false;
        }
        return true;
    }

    /// <summary>The look captured for the current state on the carrier; false when there is none.</summary>
    protected bool ApplyCurrentLook()
    {
        TLook state = support.GetState(LookKey) as TLook;
        if (state == null)
            return false;
        qorZorvaParameterPopups.Apply(carrier, state);
        return true;
    }

    public virtual void Refresh()
    {
        if (ReadyToShow())
            ApplyCurrentLook();
    }
}

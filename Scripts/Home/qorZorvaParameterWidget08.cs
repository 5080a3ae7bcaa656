using System.Collections;
using qor.Zorva;
using VaravEngine;

/// <summary>
/// A state parameter behind an access code: a touch on the carrier opens a masked code field with
/// the on-screen keyboard, and only a confirmed entry equal to the code acts: in the button modes it
/// toggles between 0 and 1, in the list mode it opens the list of the states. A wrong entry is
/// cleared and the keyboard opens again. Received states only change the look.
/// </summary>
/// <remarks>
/// The code comes with the configuration and is compared here on the device; the server has no say,
/// so the check is only as strong as the device that holds the configuration. The entry is compared
/// in a time that does not depend on where it differs, cleared from the field at once, and never
/// logged.
/// </remarks>
public class qorZorvaParameterWidget08 : MonoBehaviour
{
    static readonly Vector3 FieldSize = new Vector3(1.0f, 0.2f, 0f);

    readonly qorZorvaParameterBinding binding;
    readonly qorZorvaParameterWidgetSupport support;
    qorIGui3dButtonController carrier;
    string accessCode = "";
    qorIGui3dTextController codeField;
    qorIGui3dChoiceLogic list;
    byte value;

    public qorZorvaParameterWidget08()
    {
        binding = new qorZorvaParameterBinding();
        binding.Values = qorZorvaValueLimits.Of(ServerLinkConstants.PlanKindCodeSwitch);
        binding.Values.States = () => support.StateCount;
        support = new qorZorvaParameterWidgetSupport();
    }

    public qorZorvaParameterBinding Binding { get { return binding; } }
    public qorZorvaParameterWidgetSupport Support { get { return support; } }
    public qorIGui3dTextController CodeField { get { return codeField; } }
    public qorIGui3dChoiceLogic List { get { return list; } }

    /// <summary>The code the user must confirm; none reads as empty.</summary>
    public string AccessCode
    {
        get { return accessCode; }
        set { accessCode = value ?? ""; }
    }

    void Awake()
    {
        useGUILayout = false;
        qorZorvaParameterWidgets.AddFrameHandler(binding, OnFrame);
        carrier = qorZorvaParameterWidgets.FindCarrier(this);
        if (carrier != null)
            carrier.OnClicked = (qorGui3dButtonHandler)System.Delegate.Combine(carrier.OnClicked, new qorGui3dButtonHandler(OnCarrierClicked));
        qorZorvaParameterWidgets.AddStateProvider(support, CaptureState);
        list = qorZorvaParameterPopups.CreateList(this, carrier, OnEntrySelected, null);

        codeField = qorGui3dFactory.CreateText().GetController();
        qorIGui3dItem field = codeField.GetItem();
        qorZorvaParameterPopups.Adopt(this, field, carrier);
        codeField.SetOnEditBegin((qorGui3dTextHandler)System.Delegate.Combine(codeField.GetOnEditBegin(),
                                                                             new qorGui3dTextHandler(OnCodeEditStarted)));
        codeField.SetOnEditDone((qorGui3dTextHandler)System.Delegate.Combine(codeField.GetOnEditDone(),
                                                                            new qorGui3dTextHandler(OnCodeSubmitted)));
        codeField.SetOnEditCancel((qorGui3dTextHandler)System.Delegate.Combine(codeField.GetOnEditCancel(),
                                                                              new qorGui3dTextHandler(OnCodeCancelled)));
        field.GetGameObject().name = qorZorvaClientConstants.CodeFieldName;
        qorIGui3dTextRenderer text = codeField.GetTextRenderer();
        text.SetText("");
        text.SetPlaceholder(qorZorvaClientConstants.CodeFieldPlaceholder);
        text.SetMarked(true);
        codeField.SetSecure(true);
        // A code must not reach the keyboard's word list.
        codeField.SetAutocorrection(false);
        codeField.Refresh();
        qorZorvaParameterPopups.Hide(codeField);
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
        if (mode != 0 && mode != 1 && mode != 3)
            return;
        StopAllCoroutines();
        carrier.GetItem().GetMaterialRenderer().SetHidden(true);
        qorIGui3dItem field = codeField.GetItem();
        field.SetActive(true);
        qorZorvaParameterPopups.Unscale(field);
        field.SetSize(FieldSize);
        // The word "Code" and the masked entry in black or white on a backing of the other: the
        // toolkit's grey placeholder stood on the orange field at 1.5 to 1, and against that
        // orange neither black nor white stands out by much more than 4.5 to 1.
        qorIGui3dTextRenderer text = codeField.GetTextRenderer();
        Color ink = qorGui3dTextRenderer.Contrasting(field.GetMaterialRenderer().GetColor());
        text.SetPlaceholderColor(ink);
        text.SetTextColor(ink);
        text.SetBacked(true);
        text.Apply();
        field.GetTransform().position = qorZorvaParameterPopups.AtCarrier(field, carrier, field.GetTransform().position.z);
        field.KeepOnScreen();
        qorGui3dFactory.ShowModalShade(field, true, false, OnPopupClosed);
        TapField();
    }

    // A touch down and up at the field, which the selection manager takes at its next update like
    // the user's tap, so that the field opens the keyboard.
    void TapField()
    {
        Vector3 p = qorGui3dFactory.GuiCamera.GetCamera().WorldToScreenPoint(codeField.GetItem().GetBounds().Center);
        Vector2 point = new Vector2(p.x, p.y);
        qorSelectionManager selection = qorGui3dFactory.SelectionManager;
        selection.Register(1, (int)TouchPhase.Stationary, point);
        selection.Register(0, (int)TouchPhase.Stationary, point);
    }

    // How many frames a tap at the field waits at most for the GUI to come to rest.
    const int StillFrameLimit = 240;

    IEnumerator TapFieldWhenStill()
    {
        Transform rig = qorGui3dFactory.GuiCamera.transform;
        Vector3 last = rig.position;
        for (int i = 0; i < StillFrameLimit; ++i)
        {
            yield return null;
            Vector3 now = rig.position;
            if (now == last)
                break;
            last = now;
        }
        // Dismissed meanwhile: the tap would reach the element beneath.
        if (codeField.GetItem().GetGameObject().activeInHierarchy)
            TapField();
    }

    void OnCodeEditStarted(qorIGui3dTextController field)
    {
        qorIGui3dItem item = field.GetItem();
        qorZorvaParameterPopups.SetDepth(item, 0f);
        // The shade lies just behind what it was shown for: it follows the field to its new depth,
        // or the next tap at the field, after a wrong entry, would land on the shade and close it.
        qorGui3dFactory.ShowModalShade(item, true, false, OnPopupClosed);
        item.GetMaterialRenderer().SetColor(qorGui3dFactory.HighlightColor);
        field.Refresh();
    }

    void OnCodeCancelled(qorIGui3dTextController field)
    {
        ClearEntry(field);
    }

    void OnCodeSubmitted(qorIGui3dTextController field)
    {
        field.GetItem().GetMaterialRenderer().SetColor(qorGui3dFactory.NormalColor);
        bool match = SameCode(field.GetTextRenderer().GetText(), accessCode);
        ClearEntry(field);
        if (!match)
        {
            // The confirmed entry closes the keyboard, which starts lowering the GUI, and a tap
            // aimed at the field now would land where the field no longer is by the time it is
            // taken: on the shade, which closes the pop-up. The tap waits for the GUI to stand still.
            StopAllCoroutines();
            StartCoroutine(TapFieldWhenStill());
            return;
        }
        qorGui3dFactory.HideModalShade();
        carrier.GetItem().GetMaterialRenderer().SetHidden(false);
        qorZorvaParameterPopups.Hide(codeField);
        int mode = support.Mode;
        if (mode == 0 || mode == 3)
            SetValue(value == 0 ? (byte)1 : (byte)0);
        else if (mode == 1)
        {
            // Every choice sends, so the list shows the current state without sending it again.
            list.ButtonSelected = (qorGui3dChoiceSelectedHandler)System.Delegate.Remove(list.ButtonSelected,
                                                                                         new qorGui3dChoiceSelectedHandler(OnEntrySelected));
            qorZorvaParameterPopups.OpenAnchored(list, carrier, name, value, OnPopupClosed);
            list.ButtonSelected = (qorGui3dChoiceSelectedHandler)System.Delegate.Combine(list.ButtonSelected,
                                                                                          new qorGui3dChoiceSelectedHandler(OnEntrySelected));
        }
    }

    static void ClearEntry(qorIGui3dTextController field)
    {
        qorIGui3dTextRenderer text = field.GetTextRenderer();
        text.SetText("");
        text.Apply();
        field.Refresh();
    }

    /// <summary>Whether the entry is the code, in a time that depends only on their lengths.</summary>
    static bool SameCode(string entry, string code)
    {
        entry = entry ?? "";
        code = code ?? "";
        int difference = entry.Length ^ code.Length;
        int length = entry.Length > code.Length ? entry.Length : code.Length;
        for (int i = 0; i < length; ++i)
        {
            int a = i < entry.Length ? entry[i] : 0;
            int b = i < code.Length ? code[i] : 0;
            difference |= a ^ b;
        }
        return difference == 0;
    }

    void OnEntrySelected(qorIGui3dButtonController entry, int index)
    {
        SetValue((byte)index);
    }

    void OnPopupClosed()
    {
        StopAllCoroutines();
        carrier.GetItem().GetMaterialRenderer().SetHidden(false);
        qorZorvaParameterPopups.Hide(codeField);
        qorZorvaParameterPopups.Hide(list);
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
        return qorZorvaParameterPopups.CaptureEntry<qorZorvaParameterState08>(carrier, list, support.EntryText);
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
        qorZorvaParameterState08 state = support.GetState(value) as qorZorvaParameterState08;
        if (state != null)
            qorZorvaParameterPopups.Apply(carrier, state);
    }
}

using qor.Varav;
using VaravEngine;

/// <summary>
/// The text field's controller: an item with a text that a tap on an editable field hands to the
/// keyboard, and the one caret of the application, which follows the field being edited. The
/// keyboard's reports become the field's text and its four edit events.
/// </summary>
public class qorGui3dTextLogic : qorIGui3dTextController
{
    /// <summary>What separates a value from its unit; the caret counts the blanks it leaves at a text's end.</summary>
    public const string ValueSeparator = " ";
    const string CaretName = "TextCaret";
    // The keyboard's value for a finished entry that some keyboards report besides Done.
    const int FinishedAction = 4;

    qorGui3dItemBase item;
    qorGui3dTextRenderer textRenderer;
    qorGui3dTextHandler onEditBegin;
    qorGui3dTextHandler onTextChanged;
    qorGui3dTextHandler onEditDone;
    qorGui3dTextHandler onEditCancel;
    int keyboardType;
    bool alert;
    bool autocorrection;
    bool caretFadingOut;
    // The hidden text of a masked field while a new entry for it runs; null otherwise.
    string textBeforeEdit;

    static qorIGui3dController caret;
    static qorGui3dTextLogic focused;

    public qorGui3dTextLogic()
    {
    }

    /// <summary>The field that opened the keyboard last; null before the first tap, never cleared.</summary>
    public static qorGui3dTextLogic GetFocused() { return focused; }

    /// <summary>The caret shared by every field; null until the first field is built.</summary>
    public static qorIGui3dController GetCaret() { return caret; }

    /// <summary>Builds the field on the widget's game object; its text takes its size at the first <see cref="Refresh"/>.</summary>
    public void Initialize(GameObject gameObject)
    {
        item = qorGui3dItemBase.Create(gameObject, this, OnScreenChanged, OnLayerChanged, OnSizeChanged);
        qorGestureState gestures = item.GetGestureState();
        gestures.SetOnClick(Combine(gestures.GetOnClick(), OnTapped));
        gestures.SetOnClickCancelled(Combine(gestures.GetOnClickCancelled(), OnGestureEnded));
        gestures.SetOnLeave(Combine(gestures.GetOnLeave(), OnGestureEnded));

        textRenderer = new qorGui3dTextRenderer();
        textRenderer.Init();
        textRenderer.SetTextColor(qorGui3dFactory.TextColor);
        Transform textTransform = textRenderer.GetTransform();
        textTransform.parent = gameObject.transform;
        textTransform.localPosition = new Vector3(0f, 0f, -0.01f);

        if (caret == null)
        {
            caret = qorGui3dFactory.CreatePanel().GetController();
            qorIGui3dItem caretItem = caret.GetItem();
            // The caret never takes a touch meant for the field under it.
            caretItem.SetEnabled(false);
            caretItem.EnableGestureCallbacks(false);
            caretItem.EnableTouchProjection(false);
            caretItem.GetGameObject().name = CaretName;
            ShowCaret();
            HideCaret();
        }
    }

    public void Release()
    {
        item.Release();
    }

    public qorIGui3dItem GetItem() { return item; }
    public qorIGui3dTextRenderer GetTextRenderer() { return textRenderer; }
    public qorIGui3dPanelLogic AsPanel() { return null; }
    public qorIGui3dMeterLogic AsMeter() { return null; }
    public qorIGui3dGroupLogic AsGroup() { return null; }
    public qorIGui3dLineLogic AsLine() { return null; }
    public qorIGui3dButtonController AsButton() { return null; }
    public qorIGui3dTextController AsText() { return this; }
    public qorIGui3dLoginController AsLogin() { return null; }
    public qorIGui3dSliderLogic AsSlider() { return null; }
    public qorIGui3dStepperLogic AsStepper() { return null; }
    public qorIGui3dButtonPanelLogic AsButtonPanel() { return null; }
    public qorIGui3dChoiceLogic AsChoice() { return null; }
    public qorIGui3dDimmerLogic AsDimmer() { return null; }
    public qorIGui3dDialogLogic AsDialog() { return null; }
    public qorIGui3dSpareLogic AsSpare() { return null; }
    public qorIGui3dColorPickerLogic AsColorPicker() { return null; }
    public qorIGui3dScrollListLogic AsScrollList() { return null; }
    public qorIGui3dTabListController AsTabList() { return null; }
    public qorIGui3dVideoStreamController AsVideoStream() { return null; }

    public int GetKeyboardType() { return keyboardType; }
    public void SetKeyboardType(int value) { keyboardType = value; }
    public bool GetSecure() { return textRenderer.GetMasked(); }
    public void SetSecure(bool secure) { textRenderer.SetMasked(secure); }
    public bool GetAlert() { return alert; }
    public void SetAlert(bool value) { alert = value; }
    public bool GetAutocorrection() { return autocorrection; }
    public void SetAutocorrection(bool value) { autocorrection = value; }
    public qorGui3dTextHandler GetOnEditBegin() { return onEditBegin; }
    public void SetOnEditBegin(qorGui3dTextHandler handler) { onEditBegin = handler; }
    public qorGui3dTextHandler GetOnTextChanged() { return onTextChanged; }
    public void SetOnTextChanged(qorGui3dTextHandler handler) { onTextChanged = handler; }
    public qorGui3dTextHandler GetOnEditDone() { return onEditDone; }
    public void SetOnEditDone(qorGui3dTextHandler handler) { onEditDone = handler; }
    public qorGui3dTextHandler GetOnEditCancel() { return onEditCancel; }
    public void SetOnEditCancel(qorGui3dTextHandler handler) { onEditCancel = handler; }

    public void Refresh()
    {
        UpdateLayout();
        PlaceCaret();
    }

    /// <summary>
    /// One blink step of the shared caret, rate in alpha per second: it falls from 1 to 0 and rises
    /// back. The direction is this field's; the alpha is the caret's.
    /// </summary>
    public void BlinkCaret(float rate)
    {
        qorIGui3dMaterialRenderer surface = caret.GetItem().GetMaterialRenderer();
        Color color = surface.GetColor();
        if (color.a >= 1f)
        {
            color.a = 1f;
            caretFadingOut = true;
        }
        else if (color.a <= 0f)
        {
            color.a = 0f;
            caretFadingOut = false;
        }
        float change = Time.deltaTime * rate;
        color.a = caretFadingOut ? color.a - change : color.a + change;
        surface.SetColor(color);
    }

    void UpdateLayout()
    {
        textRenderer.SetBoxSize(item.GetSize());
        textRenderer.Apply();
    }

    void OnScreenChanged(float width, float height)
    {
        UpdateLayout();
    }

    void OnSizeChanged(qorIGui3dItem changed, Vector3 size, Vector3 previousSize)
    {
        UpdateLayout();
    }

    void OnLayerChanged(GameObject gameObject, int previousLayer)
    {
        textRenderer.SetLayer(gameObject.layer);
    }

    void OnTapped(qorSelectionManager.SelectionData data)
    {
        if (!textRenderer.GetMarked())
            return;
        focused = this;
        // A masked text cannot be read back to be edited, so a new entry starts empty instead of
        // adding to what is hidden; a cancelled one leaves the old text in place.
        bool masked = textRenderer.GetMasked();
        textBeforeEdit = masked ? textRenderer.GetText() : null;
        qorSystem.OpenKeyboard(OnKeyboardAction, masked ? string.Empty : textRenderer.GetText(), textRenderer.GetPlaceholder(),
                               keyboardType, masked, alert, false, autocorrection);
        ShowCaret();
        PlaceCaret();
        if (onEditBegin != null)
            onEditBegin(this);
    }

    // A cancelled entry keeps the text the keyboard reported: there is no going back to the text
    // shown before the edit.
    void OnKeyboardAction(qorSystem.EKeybordAction action, string text)
    {
        int value = (int)action;
        if (value < (int)qorSystem.EKeybordAction.Done || value > FinishedAction)
            return;
        if (action == qorSystem.EKeybordAction.Cancel && textBeforeEdit != null)
            text = textBeforeEdit;
        if (action != qorSystem.EKeybordAction.Change)
            textBeforeEdit = null;
        textRenderer.SetText(text);
        textRenderer.Apply();
        if (action == qorSystem.EKeybordAction.Change)
        {
            PlaceCaret();
            if (onTextChanged != null)
                onTextChanged(this);
        }
        else if (action == qorSystem.EKeybordAction.Cancel)
        {
            HideCaret();
            if (onEditCancel != null)
                onEditCancel(this);
        }
        else
        {
            HideCaret();
            if (onEditDone != null)
                onEditDone(this);
        }
    }

    void OnGestureEnded(qorSelectionManager.SelectionData data)
    {
        qorSystem.CloseKeyboard(true);
        HideCaret();
    }

    void ShowCaret()
    {
        qorIGui3dItem caretItem = caret.GetItem();
        caretItem.SetActive(true);
        caretItem.SetLayer(item.GetLayer());
        caretItem.GetMaterialRenderer().SetColor(textRenderer.GetTextColor());
    }

    static void HideCaret()
    {
        caret.GetItem().SetActive(false);
    }

    // The caret stands at the text's right end, as tall as the field from the field's top. A text
    // mesh's bounds leave out trailing blanks, so they are added back in space widths.
    void PlaceCaret()
    {
        qorIGui3dItem caretItem = caret.GetItem();
        if (!caretItem.IsActive())
            return;
        string text = textRenderer.GetText() ?? "";
        int trailing = 0;
        if (text.EndsWith(ValueSeparator, System.StringComparison.Ordinal))
            trailing = text.Length - text.TrimEnd(' ').Length;
        Vector3 position;
        if (text.Length == 0)
        {
            Vector3 origin = textRenderer.GetTransform().position;
            position = new Vector3(origin.x, item.GetTransform().position.y, origin.z);
        }
        else
        {
            Bounds bounds = textRenderer.GetBounds();
            Vector3 max = bounds.MaxCorner;
            position = new Vector3(max.x + trailing * textRenderer.MeasureSeparator(), item.GetTransform().position.y, max.z);
        }
        caretItem.SetSize(new Vector3(textRenderer.GetTextHeight(), item.GetSize().y, 0f));
        caretItem.GetTransform().position = position;
    }

    static qorSelectionManager.SelectionHandler Combine(qorSelectionManager.SelectionHandler current,
                                                        qorSelectionManager.SelectionHandler handler)
    {
        return (qorSelectionManager.SelectionHandler)System.Delegate.Combine(current, handler);
    }
}

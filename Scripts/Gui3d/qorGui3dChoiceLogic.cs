using System.Collections.Generic;
using VaravEngine;

/// <summary>
/// The choice's controller. Its own tinting handlers are the first of its two events, so that
/// handlers added later see the buttons already tinted; the caption stands a corner radius below
/// the item's top edge and the row of buttons one caption height below the caption.
/// </summary>
public class qorGui3dChoiceLogic : qorIGui3dChoiceLogic
{
    const string CaptionName = "ChoiceCaption";
    const string AddedWarning = "Choice: a button was added; size the item or arrange the choice to place it";

    qorGui3dItemBase item;
    qorGui3dTextRenderer caption;
    readonly List<qorIGui3dButtonController> buttons = new List<qorIGui3dButtonController>();
    qorGui3dChoiceSelectedHandler buttonSelected;
    qorGui3dChoiceDeselectedHandler buttonDeselected;
    int currentIndex = -1;
    Vector3 preferredSize = new Vector3(1f, 1f, 0f);
    float gap = 0.01f;
    float buttonSize = 0.4f;

    public qorGui3dChoiceLogic()
    {
    }

    public void Init(GameObject gameObject)
    {
        item = qorGui3dItemBase.Create(gameObject, this, OnScreenResized, OnItemLayerChanged, OnItemResized);

        qorIGui3dMaterialRenderer surface = item.GetMaterialRenderer();
        qorGui3dFactory.StyleSurface(surface, qorGui3dFactory.NormalColor);

        caption = new qorGui3dTextRenderer();
        caption.Init();
        caption.GetGameObject().name = CaptionName;
        caption.SetOffset(new Vector3(0f, -surface.GetCornerRadius(), 0f));
        caption.SetMarked(false);
        caption.SetAnchor(TextAnchor.UpperCenter);
        caption.SetTextColor(qorGui3dFactory.TextColor);
        Transform captionTransform = caption.GetTransform();
        captionTransform.parent = gameObject.transform;
        captionTransform.localPosition = new Vector3(0f, 0f, -0.01f);

        buttonDeselected = (qorGui3dChoiceDeselectedHandler)System.Delegate.Combine(
            buttonDeselected, new qorGui3dChoiceDeselectedHandler(Unhighlight));
        buttonSelected = (qorGui3dChoiceSelectedHandler)System.Delegate.Combine(
            buttonSelected, new qorGui3dChoiceSelectedHandler(Highlight));

        Arrange();
    }

    public void Release()
    {
        item.Release();
    }

    public qorIGui3dItem GetItem() { return item; }
    public qorIGui3dTextRenderer GetTextRenderer() { return caption; }
    public qorIGui3dPanelLogic AsPanel() { return null; }
    public qorIGui3dMeterLogic AsMeter() { return null; }
    public qorIGui3dGroupLogic AsGroup() { return null; }
    public qorIGui3dLineLogic AsLine() { return null; }
    public qorIGui3dButtonController AsButton() { return null; }
    public qorIGui3dTextController AsText() { return null; }
    public qorIGui3dLoginController AsLogin() { return null; }
    public qorIGui3dSliderLogic AsSlider() { return null; }
    public qorIGui3dStepperLogic AsStepper() { return null; }
    public qorIGui3dButtonPanelLogic AsButtonPanel() { return null; }
    public qorIGui3dChoiceLogic AsChoice() { return this; }
    public qorIGui3dDimmerLogic AsDimmer() { return null; }
    public qorIGui3dDialogLogic AsDialog() { return null; }
    public qorIGui3dSpareLogic AsSpare() { return null; }
    public qorIGui3dColorPickerLogic AsColorPicker() { return null; }
    public qorIGui3dScrollListLogic AsScrollList() { return null; }
    public qorIGui3dTabListController AsTabList() { return null; }
    public qorIGui3dVideoStreamController AsVideoStream() { return null; }

    public float GetButtonSize() { return buttonSize; }

    public void SetButtonSize(float size)
    {
        buttonSize = size;
        UpdatePreferredSize();
    }

    public Vector3 GetPreferredSize() { return preferredSize; }
    public int GetButtonCount() { return buttons.Count; }

    public qorIGui3dButtonController AddButton()
    {
        qorGui3dButtonWidget widget = qorGui3dFactory.CreateButton();
        qorIGui3dButtonController button = widget.GetController();
        Transform buttonTransform = button.GetItem().GetTransform();
        buttonTransform.parent = item.GetGameObject().transform;
        buttonTransform.localPosition = new Vector3(0f, 0f, -0.01f);
        button.OnClicked = (qorGui3dButtonHandler)System.Delegate.Combine(button.OnClicked, new qorGui3dButtonHandler(OnButtonClicked));
        qorIGui3dMaterialRenderer surface = button.GetItem().GetMaterialRenderer();
        surface.SetCornerSegments(qorGui3dFactory.CornerSegments);
        surface.SetCornerRadius(qorGui3dFactory.CornerRadius);
        button.GetTextRenderer().SetMarked(false);
        surface.Rebuild();
        buttons.Add(button);
        qorDebugLog.Line(AddedWarning);
        UpdatePreferredSize();
        return button;
    }

    public void NameButton(int index, string name)
    {
        if (index < 0 || index >= buttons.Count)
            return;
        qorIGui3dTextRenderer text = buttons[index].GetTextRenderer();
        string shown = name ?? string.Empty;
        text.SetText(shown);
        text.SetAnchor(TextAnchor.LowerCenter);
        text.SetTextColor(qorGui3dFactory.TextColor);
        // Below the picture, on the list's own surface: a clipped name would keep to the picture.
        text.SetUnclipped(true);
        text.Apply();
        if (shown.Length > 1 && text.GetBounds().Size.x > buttonSize)
        {
            // The longest start of the name the button's width holds (at least its first letter),
            // found by halving: shortened a letter at a time, a name of 256 letters was laid out
            // 255 times, some 30 ms an entry.
            int fits = 1;
            int over = shown.Length;
            while (over - fits > 1)
            {
                int middle = fits + (over - fits) / 2;
                text.SetText(shown.Substring(0, middle));
                text.Apply();
                if (text.GetBounds().Size.x > buttonSize)
                    over = middle;
                else
                    fits = middle;
            }
            shown = shown.Substring(0, fits);
            text.SetText(shown);
            text.Apply();
        }
        text.SetOffset(new Vector3(0f, -text.GetBounds().Size.y, 0f));
        text.Apply();
        UpdatePreferredSize();
    }

    // The height of the names' line below the pictures; none when no button is named.
    float NameHeight()
    {
        float height = 0f;
        foreach (qorIGui3dButtonController button in buttons)
        {
            qorIGui3dTextRenderer text = button.GetTextRenderer();
            if (!string.IsNullOrEmpty(text.GetText()))
                height = Mathf.Max(height, text.GetBounds().Size.y);
        }
        return height;
    }

    // With buttons, an index past the last is the last and one below the first the first.
    int Clamp(int index)
    {
        int n = buttons.Count;
        if (index >= n)
            index = n - 1;
        if (index < 0)
            index = 0;
        return index;
    }

    public qorIGui3dButtonController SetCurrent(int index)
    {
        if (buttons.Count == 0)
            return null;
        index = Clamp(index);
        qorIGui3dButtonController button = buttons[index];
        if (buttonDeselected != null)
            buttonDeselected(button, index);
        currentIndex = index;
        return button;
    }

    public qorIGui3dButtonController Select(int index)
    {
        if (buttons.Count == 0)
            return null;
        index = Clamp(index);
        qorIGui3dButtonController button = buttons[index];
        if (currentIndex != -1 && buttonDeselected != null)
            buttonDeselected(buttons[currentIndex], currentIndex);
        currentIndex = index;
        if (buttonSelected != null)
            buttonSelected(button, index);
        return button;
    }

    public qorIGui3dButtonController GetCurrentButton()
    {
        return currentIndex == -1 ? null : buttons[currentIndex];
    }

    public void ClearSelection()
    {
        if (currentIndex != -1)
            Unhighlight(buttons[currentIndex], currentIndex);
        currentIndex = -1;
    }

    public void Arrange()
    {
        caption.SetBoxSize(item.GetSize());
        caption.Apply();
        PlaceButtons(buttonSize);
    }

    public qorGui3dChoiceSelectedHandler ButtonSelected { get { return buttonSelected; } set { buttonSelected = value; } }
    public qorGui3dChoiceDeselectedHandler ButtonDeselected { get { return buttonDeselected; } set { buttonDeselected = value; } }

    public void Highlight(qorIGui3dButtonController button, int index)
    {
        button.GetItem().GetMaterialRenderer().SetTintColor(qorGui3dFactory.HighlightColor);
    }

    public void Unhighlight(qorIGui3dButtonController button, int index)
    {
        button.GetItem().GetMaterialRenderer().SetTintColor(new Color(0f, 0f, 0f, 0f));
    }

    // An empty caption takes no room.
    float CaptionHeight()
    {
        if (caption.GetText() == "")
            return 0f;
        return caption.GetBounds().Size.y;
    }

    /// <summary>One row of all the buttons below the caption, within the corner radius all round.</summary>
    public void UpdatePreferredSize()
    {
        float r = item.GetMaterialRenderer().GetCornerRadius();
        float h = CaptionHeight();
        int n = buttons.Count;
        preferredSize.x = (buttonSize + gap) * n + gap + r;
        preferredSize.y = r + 2f * h + (gap + buttonSize) * 1f + (r - gap) + NameHeight();
    }

    /// <summary>Squares of that edge, from half a corner radius in, one caption height below the caption.</summary>
    public void PlaceButtons(float size)
    {
        float r = item.GetMaterialRenderer().GetCornerRadius();
        float h = CaptionHeight();
        for (int i = 0; i < buttons.Count; i++)
        {
            qorIGui3dItem buttonItem = buttons[i].GetItem();
            buttonItem.SetSize(new Vector3(size, size, 0f));
            buttonItem.GetTransform().localPosition = new Vector3(r * 0.5f + (size + gap) * i, -2f * h - r, -0.01f);
        }
    }

    void OnButtonClicked(qorIGui3dButtonController button)
    {
        Select(buttons.IndexOf(button));
    }

    void OnScreenResized(float width, float height)
    {
        caption.SetBoxSize(item.GetSize());
        caption.Apply();
    }

    void OnItemLayerChanged(GameObject gameObject, int previousLayer)
    {
        int layer = gameObject.layer;
        caption.GetGameObject().layer = layer;
        foreach (qorIGui3dButtonController button in buttons)
            button.GetItem().SetLayer(layer);
    }

    void OnItemResized(qorIGui3dItem resized, Vector3 size, Vector3 previousSize)
    {
        Arrange();
    }
}

using VaravEngine;

/// <summary>
/// A panel with a message and up to three answer buttons along its bottom edge. One button is
/// always the selected one, drawn in the highlight colours; a tap selects the button before the
/// chosen event reports its index.
/// </summary>
public class qorGui3dDialogLogic : qorIGui3dDialogLogic
{
    const string FirstButtonName = "DialogButton1";
    const string SecondButtonName = "DialogButton2";
    const string ThirdButtonName = "DialogButton3";
    // The buttons' row has a fixed height, whatever the panel's size.
    const float ButtonHeight = 0.15f;
    const float PartDepth = -0.01f;

    qorGui3dItemBase item;
    qorGui3dTextRenderer label;
    qorIGui3dButtonController firstButton;
    qorIGui3dButtonController secondButton;
    qorIGui3dButtonController thirdButton;
    qorGui3dDialogHandler onButtonChosen;
    byte selection;
    int visibleButtons;

    public void Init(GameObject root)
    {
        item = qorGui3dItemBase.Create(root, this, OnScreenResized, OnItemLayerChanged, OnItemResized);

        qorGui3dFactory.StyleSurface(item.GetMaterialRenderer(), qorGui3dFactory.NormalColor);

        label = new qorGui3dTextRenderer();
        label.Init();
        label.SetMarked(false);
        label.SetAnchor(TextAnchor.UpperCenter);
        label.SetText("");
        label.SetTextColor(qorGui3dFactory.TextColor);
        label.GetTransform().parent = root.transform;
        label.GetTransform().localPosition = new Vector3(0f, 0f, PartDepth);
        label.Apply();

        // The outer buttons round the panel's lower corners; the middle one stays a rectangle.
        firstButton = AddButton(root, FirstButtonName, 8, OnFirstButtonClicked);
        secondButton = AddButton(root, SecondButtonName, -1, OnSecondButtonClicked);
        thirdButton = AddButton(root, ThirdButtonName, 4, OnThirdButtonClicked);
    }

    // A corner mask below 0 keeps the surface's own corners.
    qorIGui3dButtonController AddButton(GameObject root, string name, int corners, qorGui3dButtonHandler clicked)
    {
        qorGui3dButtonWidget widget = qorGui3dFactory.CreateButton();
        GameObject gameObject = widget.gameObject;
        gameObject.name = name;
        gameObject.transform.parent = root.transform;
        gameObject.transform.localPosition = new Vector3(0f, 0f, PartDepth);
        qorIGui3dButtonController button = widget.GetController();
        if (corners >= 0)
        {
            qorIGui3dMaterialRenderer surface = button.GetItem().GetMaterialRenderer();
            surface.SetCorners(corners);
            surface.SetCornerSegments(qorGui3dFactory.CornerSegments);
            surface.SetCornerRadius(qorGui3dFactory.CornerRadius);
        }
        button.GetTextRenderer().SetTextColor(qorGui3dFactory.TextColor);
        button.OnClicked = (qorGui3dButtonHandler)System.Delegate.Combine(button.OnClicked, clicked);
        return button;
    }

    public void Release()
    {
        item.Release();
    }

    public qorIGui3dItem GetItem() { return item; }
    public qorIGui3dTextRenderer GetTextRenderer() { return label; }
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
    public qorIGui3dChoiceLogic AsChoice() { return null; }
    public qorIGui3dDimmerLogic AsDimmer() { return null; }
    public qorIGui3dDialogLogic AsDialog() { return this; }
    public qorIGui3dSpareLogic AsSpare() { return null; }
    public qorIGui3dColorPickerLogic AsColorPicker() { return null; }
    public qorIGui3dScrollListLogic AsScrollList() { return null; }
    public qorIGui3dTabListController AsTabList() { return null; }
    public qorIGui3dVideoStreamController AsVideoStream() { return null; }

    public qorIGui3dButtonController GetFirstButton() { return firstButton; }
    public qorIGui3dButtonController GetSecondButton() { return secondButton; }
    public qorIGui3dButtonController GetThirdButton() { return thirdButton; }
    public byte GetSelection() { return selection; }

    public void SetSelection(byte index)
    {
        if (index > 2)
            index = 2;
        selection = index;
        qorIGui3dButtonController[] buttons = { firstButton, secondButton, thirdButton };
        for (int i = 0; i < buttons.Length; i++)
        {
            qorIGui3dButtonController button = buttons[i];
            if (i == index)
            {
                button.GetItem().GetMaterialRenderer().SetColor(qorGui3dFactory.HighlightColor);
                button.GetTextRenderer().SetTextColor(qorGui3dFactory.SelectedTextColor);
            }
            else
            {
                button.GetTextRenderer().SetTextColor(qorGui3dFactory.TextColor);
                button.GetItem().GetMaterialRenderer().SetColor(qorGui3dFactory.NormalColor);
            }
        }
        foreach (qorIGui3dButtonController button in buttons)
            button.GetTextRenderer().Apply();
    }

    public int GetVisibleButtons() { return visibleButtons; }
    public void SetVisibleButtons(int mask) { visibleButtons = mask; }

    public qorGui3dDialogHandler OnButtonChosen { get { return onButtonChosen; } set { onButtonChosen = value; } }

    public void Arrange()
    {
        Vector3 size = item.GetSize();
        FitLabel();
        float margin = item.GetMaterialRenderer().GetCornerRadius() * 0.5f;
        Vector3 buttonSize = new Vector3((size.x - margin * 2.0f) / 3.0f, ButtonHeight, 0f);
        // The buttons hang from their top edge, so the row's lower edge ends a margin above the panel's.
        float rowY = -(size.y - (margin + buttonSize.y));
        PlaceButton(firstButton, (visibleButtons & 1) != 0, margin, rowY, buttonSize);
        PlaceButton(secondButton, (visibleButtons & 2) != 0, margin + buttonSize.x, rowY, buttonSize);
        PlaceButton(thirdButton, (visibleButtons & 4) != 0, margin + buttonSize.x * 2.0f, rowY, buttonSize);
        if (visibleButtons != 0)
        {
            label.SetAnchor(TextAnchor.UpperCenter);
            label.SetOffset(new Vector3(0f, -margin, 0f));
        }
        else
        {
            label.SetAnchor(TextAnchor.MiddleCenter);
            label.SetOffset(Vector3.Zero);
        }
        label.Apply();
    }

    static void PlaceButton(qorIGui3dButtonController button, bool shown, float x, float y, Vector3 size)
    {
        qorIGui3dItem buttonItem = button.GetItem();
        GameObject gameObject = buttonItem.GetGameObject();
        if (!shown)
        {
            gameObject.SetActive(false);
            return;
        }
        gameObject.SetActive(true);
        buttonItem.SetSize(size);
        Transform transform = buttonItem.GetTransform();
        transform.localPosition = new Vector3(x, y, transform.localPosition.z);
    }

    void FitLabel()
    {
        label.SetBoxSize(item.GetSize());
        label.Apply();
    }

    void OnScreenResized(float width, float height)
    {
        FitLabel();
    }

    void OnItemLayerChanged(GameObject gameObject, int previousLayer)
    {
        int layer = gameObject.layer;
        thirdButton.GetItem().SetLayer(layer);
        secondButton.GetItem().SetLayer(layer);
        firstButton.GetItem().SetLayer(layer);
        label.GetGameObject().layer = layer;
    }

    void OnItemResized(qorIGui3dItem resized, Vector3 size, Vector3 previousSize)
    {
        Arrange();
    }

    void OnFirstButtonClicked(qorIGui3dButtonController button) { Choose(0); }
    void OnSecondButtonClicked(qorIGui3dButtonController button) { Choose(1); }
    void OnThirdButtonClicked(qorIGui3dButtonController button) { Choose(2); }

    void Choose(byte index)
    {
        SetSelection(index);
        if (onButtonChosen != null)
            onButtonChosen(index);
    }
}

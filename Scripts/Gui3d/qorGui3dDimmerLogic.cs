using System.Globalization;
using VaravEngine;

/// <summary>
/// The dimmer's controller: the caption at the top, the off and the on button side by side, 0.4
/// high whatever the dimmer's height, with their labels below them, and the level slider, 0.2
/// high, below the buttons.
/// </summary>
public class qorGui3dDimmerLogic : qorIGui3dDimmerLogic
{
    const string CaptionText = "Dimmer";
    public const string OnText = "On";
    public const string OffText = "Off";
    const string LevelFormat = "0";
    const string LevelSuffix = " %";
    const float PartDepth = -0.01f;

    static qorGui3dValueFormatter levelFormatter;

    qorGui3dItemBase item;
    qorGui3dTextRenderer textRenderer;
    qorIGui3dButtonController onButton;
    qorIGui3dButtonController offButton;
    qorIGui3dSliderLogic slider;
    qorGui3dStateHandler stateChanged;
    qorGui3dValueHandler levelChanging;
    qorGui3dValueHandler levelReleased;
    byte state;

    public qorGui3dDimmerLogic()
    {
    }

    public void Init(GameObject gameObject)
    {
        item = qorGui3dItemBase.Create(gameObject, this, OnScreenResized, OnItemLayerChanged, OnItemResized);

        qorGui3dFactory.StyleSurface(item.GetMaterialRenderer(), qorGui3dFactory.NormalColor);

        textRenderer = new qorGui3dTextRenderer();
        textRenderer.Init();
        textRenderer.SetMarked(false);
        textRenderer.SetAnchor(TextAnchor.UpperCenter);
        textRenderer.SetOffset(new Vector3(0f, -0.01f, 0f));
        textRenderer.SetText(CaptionText);
        textRenderer.SetTextColor(qorGui3dFactory.TextColor);
        Place(textRenderer.GetTransform(), gameObject);

        onButton = AddButton(gameObject, OnOnClicked, OnText);
        offButton = AddButton(gameObject, OnOffClicked, OffText);

        qorGui3dSliderWidget sliderWidget = qorGui3dFactory.CreateSlider();
        Place(sliderWidget.transform, gameObject);
        slider = sliderWidget.GetController();
        slider.ValueChanged = (qorGui3dValueHandler)System.Delegate.Combine(slider.ValueChanged, new qorGui3dValueHandler(OnLevelChanging));
        qorGestureState sliderGestures = slider.GetItem().GetGestureState();
        sliderGestures.SetOnPressEnd((qorSelectionManager.SelectionHandler)System.Delegate.Combine(
            sliderGestures.GetOnPressEnd(), new qorSelectionManager.SelectionHandler(OnSliderReleased)));
        slider.SetStep(0.01f);
        slider.SetMinimum(0.0f);
        slider.SetMaximum(1.0f);
        slider.SetValue(0.0f);
        slider.Formatter = LevelFormatter();

        Arrange();
    }

    static void Place(Transform part, GameObject parent)
    {
        part.parent = parent.transform;
        part.localPosition = new Vector3(0f, 0f, PartDepth);
    }

    // A rounded button whose label, the state it chooses, hangs below its lower edge.
    static qorIGui3dButtonController AddButton(GameObject parent, qorSelectionManager.SelectionHandler clicked, string text)
    {
        qorGui3dButtonWidget widget = qorGui3dFactory.CreateButton();
        Place(widget.transform, parent);
        qorIGui3dButtonController button = widget.GetController();
        qorIGui3dItem buttonItem = button.GetItem();
        qorIGui3dMaterialRenderer surface = buttonItem.GetMaterialRenderer();
        surface.SetCornerSegments(qorGui3dFactory.CornerSegments);
        surface.SetCornerRadius(qorGui3dFactory.CornerRadius);
        qorGestureState gestures = buttonItem.GetGestureState();
        gestures.SetOnClick((qorSelectionManager.SelectionHandler)System.Delegate.Combine(gestures.GetOnClick(), clicked));
        qorIGui3dTextRenderer label = button.GetTextRenderer();
        label.SetAnchor(TextAnchor.LowerCenter);
        label.SetMarked(false);
        label.SetText(text);
        label.SetTextColor(qorGui3dFactory.TextColor);
        label.Apply();
        label.SetOffset(new Vector3(0f, -label.GetBounds().Size.y, 0f));
        label.Apply();
        return button;
    }

    static qorGui3dValueFormatter LevelFormatter()
    {
        if (levelFormatter == null)
            levelFormatter = FormatLevel;
        return levelFormatter;
    }

    // 0.5 reads "50 %".
    static string FormatLevel(float value)
    {
        return (value * 100f).ToString(LevelFormat, CultureInfo.InvariantCulture) + LevelSuffix;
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
    public qorIGui3dTextController AsText() { return null; }
    public qorIGui3dLoginController AsLogin() { return null; }
    public qorIGui3dSliderLogic AsSlider() { return null; }
    public qorIGui3dStepperLogic AsStepper() { return null; }
    public qorIGui3dButtonPanelLogic AsButtonPanel() { return null; }
    public qorIGui3dChoiceLogic AsChoice() { return null; }
    public qorIGui3dDimmerLogic AsDimmer() { return this; }
    public qorIGui3dDialogLogic AsDialog() { return null; }
    public qorIGui3dSpareLogic AsSpare() { return null; }
    public qorIGui3dColorPickerLogic AsColorPicker() { return null; }
    public qorIGui3dScrollListLogic AsScrollList() { return null; }
    public qorIGui3dTabListController AsTabList() { return null; }
    public qorIGui3dVideoStreamController AsVideoStream() { return null; }

    public qorIGui3dButtonController GetOnButton() { return onButton; }
    public qorIGui3dButtonController GetOffButton() { return offButton; }
    public qorIGui3dSliderLogic GetSlider() { return slider; }
    public qorGui3dStateHandler StateChanged { get { return stateChanged; } set { stateChanged = value; } }
    public qorGui3dValueHandler LevelChanging { get { return levelChanging; } set { levelChanging = value; } }
    public qorGui3dValueHandler LevelReleased { get { return levelReleased; } set { levelReleased = value; } }
    public byte GetState() { return state; }

    public void SetState(byte value)
    {
        ShowState(value);
    }

    /// <summary>Stores the state and tints its button; a state other than 0 and 1 leaves both tints as they are.</summary>
    public void ShowState(byte value)
    {
        state = value;
        Color none = new Color(0f, 0f, 0f, 0f);
        if (value == 0)
        {
            offButton.GetItem().GetMaterialRenderer().SetTintColor(qorGui3dFactory.HighlightColor);
            onButton.GetItem().GetMaterialRenderer().SetTintColor(none);
        }
        else if (value == 1)
        {
            onButton.GetItem().GetMaterialRenderer().SetTintColor(qorGui3dFactory.HighlightColor);
            offButton.GetItem().GetMaterialRenderer().SetTintColor(none);
        }
        offButton.GetTextRenderer().Apply();
        onButton.GetTextRenderer().Apply();
    }

    public void Arrange()
    {
        Vector3 size = item.GetSize();
        FitCaption();
        Vector3 buttonSize = new Vector3(0.4f * size.x, 0.4f, 0.4f * size.z);
        offButton.GetItem().SetSize(buttonSize);
        onButton.GetItem().SetSize(buttonSize);
        offButton.GetItem().GetTransform().localPosition = new Vector3(0.05f * size.x, -0.1f * size.y, PartDepth);
        onButton.GetItem().GetTransform().localPosition = new Vector3(0.55f * size.x, -0.1f * size.y, PartDepth);
        slider.GetItem().SetSize(new Vector3(0.9f * size.x, 0.2f, 0.9f * size.z));
        slider.GetItem().GetTransform().localPosition = new Vector3(0.05f * size.x, -0.7f * size.y, PartDepth);
        slider.Refresh();
    }

    void FitCaption()
    {
        textRenderer.SetBoxSize(item.GetSize());
        textRenderer.Apply();
    }

    void OnScreenResized(float width, float height)
    {
        FitCaption();
    }

    void OnItemLayerChanged(GameObject gameObject, int previousLayer)
    {
        int layer = gameObject.layer;
        slider.GetItem().SetLayer(layer);
        offButton.GetItem().SetLayer(layer);
        onButton.GetItem().SetLayer(layer);
        textRenderer.GetGameObject().layer = layer;
    }

    void OnItemResized(qorIGui3dItem resized, Vector3 size, Vector3 previousSize)
    {
        FitCaption();
        Arrange();
    }

    void OnOnClicked(qorSelectionManager.SelectionData data)
    {
        ShowState(1);
        if (stateChanged != null)
            stateChanged(1);
    }

    void OnOffClicked(qorSelectionManager.SelectionData data)
    {
        ShowState(0);
        if (stateChanged != null)
            stateChanged(0);
    }

    void OnLevelChanging(float value)
    {
        if (levelChanging != null)
            levelChanging(value);
    }

    void OnSliderReleased(qorSelectionManager.SelectionData data)
    {
        if (levelReleased != null)
            levelReleased(slider.GetValue());
    }
}

using VaravEngine;

/// <summary>
/// The colour picker's controller. The wheel is a button showing the style's wheel texture; its
/// box collider is off and a mesh collider of its quad takes the touches instead, so that each hit
/// carries the texture coordinate the colour is read at.
/// </summary>
public class qorGui3dColorPickerLogic : qorIGui3dColorPickerLogic
{
    const string WheelName = "ColorWheel";
    const string WhiteButtonName = "WhiteButton";
    const string BlackButtonName = "BlackButton";
    const float Gap = 0.01f;

    static readonly Color White = new Color(1f, 1f, 1f, 1f);
    static readonly Color Black = new Color(0f, 0f, 0f, 1f);

    qorGui3dItemBase item;
    qorGui3dTextRenderer textRenderer;
    qorIGui3dButtonController wheel;
    qorIGui3dButtonController whiteButton;
    qorIGui3dButtonController blackButton;
    MeshCollider wheelCollider;
    qorGui3dColorHandler colorReleased;
    qorGui3dColorHandler colorPressed;
    qorGui3dColorHandler colorChanged;
    Color color = new Color(0f, 0f, 0f, 1f);

    public qorGui3dColorPickerLogic()
    {
    }

    public void Init(GameObject gameObject)
    {
        item = qorGui3dItemBase.Create(gameObject, this, OnScreenResized, OnItemLayerChanged, OnItemResized);

        qorGui3dFactory.StyleSurface(item.GetMaterialRenderer(), qorGui3dFactory.NormalColor);

        textRenderer = new qorGui3dTextRenderer();
        textRenderer.Init();
        textRenderer.SetAnchor(TextAnchor.UpperCenter);
        textRenderer.SetTextColor(qorGui3dFactory.TextColor);
        Transform captionTransform = textRenderer.GetTransform();
        captionTransform.parent = gameObject.transform;
        captionTransform.localPosition = new Vector3(0f, 0f, -0.01f);

        qorGui3dButtonWidget wheelWidget = qorGui3dFactory.CreateButton();
        GameObject wheelObject = wheelWidget.gameObject;
        wheelObject.name = WheelName;
        wheelCollider = wheelObject.AddComponent<MeshCollider>();
        wheelCollider.isTrigger = true;
        Place(wheelObject.transform, gameObject);
        wheel = wheelWidget.GetController();
        qorIGui3dItem wheelItem = wheel.GetItem();
        // Touches come through the mesh collider alone.
        wheelItem.SetEnabled(false);
        wheelItem.GetGestureDetector().enabled = true;
        wheelItem.GetMaterialRenderer().SetColor(White);
        wheelItem.GetMaterialRenderer().SetTexture(qorGui3dFactory.ColorWheelTexture);
        qorGestureState gestures = wheelItem.GetGestureState();
        gestures.SetOnClick(Combine(gestures.GetOnClick(), OnWheelClicked));
        gestures.SetOnPressBegin(Combine(gestures.GetOnPressBegin(), OnWheelPressed));
        gestures.SetOnPressEnd(Combine(gestures.GetOnPressEnd(), OnWheelReleased));
        gestures.SetOnPressMove(Combine(gestures.GetOnPressMove(), OnWheelMoved));

        whiteButton = AddButton(gameObject, WhiteButtonName, White, OnWhiteClicked);
        blackButton = AddButton(gameObject, BlackButtonName, Black, OnBlackClicked);

        Arrange();
    }

    static void Place(Transform part, GameObject parent)
    {
        part.parent = parent.transform;
        part.localPosition = new Vector3(0f, 0f, -0.01f);
    }

    static qorIGui3dButtonController AddButton(GameObject parent, string name, Color surface, qorGui3dButtonHandler clicked)
    {
        qorGui3dButtonWidget widget = qorGui3dFactory.CreateButton();
        widget.gameObject.name = name;
        Place(widget.transform, parent);
        qorIGui3dButtonController button = widget.GetController();
        button.GetItem().GetMaterialRenderer().SetColor(surface);
        button.OnClicked = (qorGui3dButtonHandler)System.Delegate.Combine(button.OnClicked, clicked);
        return button;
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
    public qorIGui3dDimmerLogic AsDimmer() { return null; }
    public qorIGui3dDialogLogic AsDialog() { return null; }
    public qorIGui3dSpareLogic AsSpare() { return null; }
    public qorIGui3dColorPickerLogic AsColorPicker() { return this; }
    public qorIGui3dScrollListLogic AsScrollList() { return null; }
    public qorIGui3dTabListController AsTabList() { return null; }
    public qorIGui3dVideoStreamController AsVideoStream() { return null; }

    public qorGui3dColorHandler ColorReleased { get { return colorReleased; } set { colorReleased = value; } }
    public qorGui3dColorHandler ColorPressed { get { return colorPressed; } set { colorPressed = value; } }
    public qorGui3dColorHandler ColorChanged { get { return colorChanged; } set { colorChanged = value; } }
    public qorIGui3dButtonController GetWhiteButton() { return whiteButton; }
    public qorIGui3dButtonController GetBlackButton() { return blackButton; }

    /// <summary>The wheel's controller, for whoever inspects the picker.</summary>
    public qorIGui3dButtonController GetWheel() { return wheel; }

    public MeshCollider GetWheelCollider() { return wheelCollider; }

    public Color GetColor() { return color; }

    public void SetColor(Color c)
    {
        color = c;
        Color tint = c;
        tint.a = 0.5f;
        item.GetMaterialRenderer().SetColor(tint);
        if (colorChanged != null)
            colorChanged(c);
    }

    /// <summary>Sets the wheel's colour under a hit on the wheel; a hit on anything else, or a wheel without its texture, changes nothing.</summary>
    public void PickColor(RaycastHit hit)
    {
        Transform hitTransform = hit.transform;
        if (hitTransform == null || hitTransform.gameObject != wheel.GetItem().GetGameObject())
            return;
        Texture2D texture = wheel.GetItem().GetMaterialRenderer().GetTexture();
        // A wheel whose texture was not found shows nothing to pick from.
        if (texture == null)
            return;
        Vector2 uv = hit.TextureCoordinate;
        SetColor(texture.GetPixelBilinear(uv.x, uv.y));
    }

    /// <summary>The wheel above the two buttons, within ten half corner radii of the sides; only while the picker is active.</summary>
    public void Arrange()
    {
        if (!item.GetGameObject().activeSelf)
            return;
        Vector3 size = item.GetSize();
        float r = item.GetMaterialRenderer().GetCornerRadius() * 0.5f;
        textRenderer.SetBoxSize(size);
        textRenderer.Apply();

        Vector3 wheelSize = new Vector3(size.x - 20f * r, size.y * 0.7f, 0f);
        float captionHeight = textRenderer.GetBounds().Size.y;
        Vector3 wheelPlace = new Vector3(10f * r, -captionHeight, -0.01f);
        qorIGui3dItem wheelItem = wheel.GetItem();
        wheelItem.SetSize(wheelSize);
        wheelItem.GetTransform().localPosition = wheelPlace;
        // The collider keeps the geometry it was given until it is given the mesh again.
        wheelCollider.sharedMesh = null;
        wheelCollider.sharedMesh = wheelItem.GetMaterialRenderer().GetMesh();

        Vector3 buttonSize = new Vector3(wheelSize.x * 0.5f - Gap, size.y * 0.2f, 0f);
        Vector3 whitePlace = new Vector3(10f * r, wheelPlace.y - (Gap + wheelSize.y), -0.01f);
        Vector3 blackPlace = new Vector3(whitePlace.x + buttonSize.x + 2f * Gap, whitePlace.y, -0.01f);
        whiteButton.GetItem().SetSize(buttonSize);
        whiteButton.GetItem().GetTransform().localPosition = whitePlace;
        blackButton.GetItem().SetSize(buttonSize);
        blackButton.GetItem().GetTransform().localPosition = blackPlace;
    }

    static RaycastHit HitOf(qorSelectionManager.SelectionData data)
    {
        return data.manager.Hit();
    }

    void OnWheelClicked(qorSelectionManager.SelectionData data)
    {
        PickColor(HitOf(data));
    }

    void OnWheelPressed(qorSelectionManager.SelectionData data)
    {
        PickColor(HitOf(data));
        if (colorPressed != null)
            colorPressed(color);
    }

    void OnWheelReleased(qorSelectionManager.SelectionData data)
    {
        if (colorReleased != null)
            colorReleased(color);
    }

    void OnWheelMoved(qorSelectionManager.SelectionData data)
    {
        PickColor(HitOf(data));
    }

    void OnWhiteClicked(qorIGui3dButtonController button)
    {
        SetColor(White);
    }

    void OnBlackClicked(qorIGui3dButtonController button)
    {
        SetColor(Black);
    }

    void OnScreenResized(float width, float height)
    {
        Arrange();
    }

    void OnItemLayerChanged(GameObject gameObject, int previousLayer)
    {
        int layer = gameObject.layer;
        blackButton.GetItem().GetGameObject().layer = layer;
        whiteButton.GetItem().GetGameObject().layer = layer;
        wheel.GetItem().GetGameObject().layer = layer;
        textRenderer.GetGameObject().layer = layer;
    }

    void OnItemResized(qorIGui3dItem resized, Vector3 size, Vector3 previousSize)
    {
        Arrange();
    }

    static qorSelectionManager.SelectionHandler Combine(qorSelectionManager.SelectionHandler current,
                                                        qorSelectionManager.SelectionHandler handler)
    {
        return (qorSelectionManager.SelectionHandler)System.Delegate.Combine(current, handler);
    }
}

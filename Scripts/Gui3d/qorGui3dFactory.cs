using VaravEngine;

/// <summary>The GUI's style and singletons, and the builder of the GUI root.</summary>
/// <remarks>
/// The loaded assets (materials, font, textures) have setters as well as getters: until the GUI root
/// loads them, whoever builds a GUI without it (the start-up code of a test scene) hands them in.
/// The creators of the list, input and display kinds live in files of their own beside this one
/// (qorGui3dFactory.&lt;Kind&gt;.cs).
/// </remarks>
public static partial class qorGui3dFactory
{
    static int guiLayer = 31;
    static GameObject guiRoot;
    static qorGui3dAnchor guiCamera;
    static qorGui3dPanelWidget modalShade;
    static bool shadeHidesOnTap;
    static System.Action shadeTapped;
    static qorSelectionManager selectionManager;
    static qorGui3dDialogWidget messageOverlay;
    static int overlayAnchor = 4;
    static Color shadeColor = new Color(0f, 0f, 0f, 0.8f);
    static Color textColor = new Color(0f, 0f, 0f, 1f);
    static Color selectedTextColor = new Color(1f, 1f, 1f, 1f);
    static Color highlightColor = new Color(1f, 0.6f, 0f, 0.6f);
    static Color normalColor = new Color(1f, 1f, 1f, 0.8f);
    static Color backgroundColor = new Color(1f, 1f, 1f, 1f);
    static Texture2D backgroundTexture;
    static Color panelColor = new Color(1f, 1f, 1f, 0.8f);
    static float cornerRadius = 0.02f;
    static int cornerSegments = 6;
    static Texture2D themeTexture;
    static Texture2D colorWheelTexture;
    static float transitionTime = 1.0f;
    static string fontName = "Arial.ttf";
    static Color placeholderColor = Color8(150, 150, 150, 255);
    static float textSize = 0.05f;
    static float fontFactor = 0.5f;
    static char maskChar = '\u25CF';
    static int nextPrivateLayer = 30;
    static int privateLayerCount = 20;
    static Material quadMaterial;
    static Material defaultMaterial;
    static readonly qorGui3dKeyboardLift keyboardLift = new qorGui3dKeyboardLift();

    // Values of the style that nothing reads; they stay part of its surface.
    static Color spareColor1 = new Color(0f, 0f, 0f, 0f);
    static Color spareColor2 = new Color(0f, 0f, 0f, 1f);
    static int spareInt1 = 3;
    static int spareInt2 = 0;
    static int spareInt3 = 2;
    static Color spareColor3 = Color8(150, 150, 150, 255);
    static Color spareColor4 = new Color(0f, 0f, 0f, 0.8f);
    static Color spareColor5 = new Color(0f, 0f, 1f, 1f);
    static Color spareColor6 = new Color(0f, 0f, 1f, 0f);
    static float spareFloat1 = 0.01f;
    static float spareFloat2 = 0.01f;
    static int spareInt4 = 0;
    static Material spareMaterial;
#pragma warning disable 414
    static Color spareColor7 = new Color(1f, 1f, 0f, 0.8f);
#pragma warning restore 414

    // The resource names the assets are loaded by; the build's data folder catalogues them so.
    const string QuadMaterialPath = "gui3d/quad";
    const string DefaultMaterialPath = "gui3d/default";
    const string SpareMaterialPath = "gui3d/spare";
    const string TextMaterialPath = "gui3d/text";
    const string FontFolder = "gui3d/fonts/";
    const string ColorWheelPath = "gui3d/colorwheel";
    const string LightThemePath = "gui3d/lighttheme";

    const string GuiRootName = "GuiRoot";
    const string GuiCameraName = "GuiCamera";
    const string LayerCameraName = "GuiLayerCamera";
    const string FitCameraName = "GuiFitCamera";
    const string ModalShadeName = "ModalShade";
    const string MessageOverlayName = "MessageOverlay";
    const string PanelName = "Panel";
    const string ButtonName = "Button";
    const string DialogName = "Dialog";

    static Color Color8(int r, int g, int b, int a)
    {
        return new Color(r / 255f, g / 255f, b / 255f, a / 255f);
    }

    /// <summary>The GUI layer; the GUI camera draws only it.</summary>
    public static int GuiLayer { get { return guiLayer; } }

    /// <summary>The root that every GUI object is parented under; set by <see cref="BuildGuiRoot"/>.</summary>
    public static GameObject GuiRoot { get { return guiRoot; } }

    /// <summary>The GUI camera's rig, as the scene-object builder created it.</summary>
    public static qorGui3dAnchor GuiCamera
    {
        get { return guiCamera; }
        set
        {
            guiCamera = value;
            InstallKeyboardLift();
        }
    }

    // The on-screen keyboard lifts the GUI camera's rig; it learns of the rig from here.
    static void InstallKeyboardLift()
    {
        qor.Varav.qorSystem.SetKeyboardLift(keyboardLift);
    }

    public static qorSelectionManager SelectionManager
    {
        get { return selectionManager; }
        set { selectionManager = value; }
    }

    public static int OverlayAnchor { get { return overlayAnchor; } set { overlayAnchor = value; } }
    public static Color ShadeColor { get { return shadeColor; } set { shadeColor = value; } }
    public static Color TextColor { get { return textColor; } set { textColor = value; } }
    public static Color SelectedTextColor { get { return selectedTextColor; } set { selectedTextColor = value; } }
    public static Color HighlightColor { get { return highlightColor; } set { highlightColor = value; } }
    public static Color NormalColor { get { return normalColor; } set { normalColor = value; } }
    public static Color BackgroundColor { get { return backgroundColor; } set { backgroundColor = value; } }
    public static Texture2D BackgroundTexture { get { return backgroundTexture; } set { backgroundTexture = value; } }
    public static Color PanelColor { get { return panelColor; } set { panelColor = value; } }
    public static float CornerRadius { get { return cornerRadius; } set { cornerRadius = value; } }
    public static int CornerSegments { get { return cornerSegments; } set { cornerSegments = value; } }
    public static Texture2D ThemeTexture { get { return themeTexture; } }
    public static Texture2D ColorWheelTexture { get { return colorWheelTexture; } set { colorWheelTexture = value; } }
    public static float TransitionTime { get { return transitionTime; } set { transitionTime = value; } }

    /// <summary>Gives a surface the style's rounded corners in the given colour and rebuilds it.</summary>
    public static void StyleSurface(qorIGui3dMaterialRenderer surface, Color color)
    {
        surface.SetColor(color);
        surface.SetCornerSegments(cornerSegments);
        surface.SetCornerRadius(cornerRadius);
        surface.Rebuild();
    }

    /// <summary>The font of every GUI text.</summary>
    public static Font Font { get { return qorVaravUtility.TextFont; } set { qorVaravUtility.TextFont = value; } }

    public static string FontName { get { return fontName; } }

    /// <summary>The material every GUI text is drawn with.</summary>
    public static Material TextMaterial
    {
        get { return qorVaravUtility.TextMaterial; }
        set { qorVaravUtility.TextMaterial = value; }
    }

    public static Color PlaceholderColor { get { return placeholderColor; } }
    public static float TextSize { get { return textSize; } }
    public static float FontFactor { get { return fontFactor; } }

    /// <summary>What a masked text shows for each of its characters.</summary>
    public static char MaskChar { get { return maskChar; } }

    /// <summary>The material the GUI's plain quads share.</summary>
    public static Material QuadMaterial { get { return quadMaterial; } set { quadMaterial = value; } }

    /// <summary>The material of every item surface, level bar and line.</summary>
    public static Material DefaultMaterial { get { return defaultMaterial; } set { defaultMaterial = value; } }

    public static Color SpareColor1 { get { return spareColor1; } set { spareColor1 = value; } }
    public static Color SpareColor2 { get { return spareColor2; } set { spareColor2 = value; } }
    public static int SpareInt1 { get { return spareInt1; } }
    public static int SpareInt2 { get { return spareInt2; } }
    public static int SpareInt3 { get { return spareInt3; } }
    public static Color SpareColor3 { get { return spareColor3; } }
    public static Color SpareColor4 { get { return spareColor4; } }
    public static Color SpareColor5 { get { return spareColor5; } }
    public static Color SpareColor6 { get { return spareColor6; } }
    public static float SpareFloat1 { get { return spareFloat1; } }
    public static float SpareFloat2 { get { return spareFloat2; } }
    public static int SpareInt4 { get { return spareInt4; } }
    public static Material SpareMaterial { get { return spareMaterial; } }

    /// <summary>
    /// Builds the GUI under the root (a new static one when none is given): loads the assets,
    /// creates the GUI camera with its rig and the selection manager, the overlay camera, the modal
    /// shade and the shared message dialog. Runs once, before any creator.
    /// </summary>
    public static void BuildGuiRoot(GameObject root)
    {
        if (root == null)
        {
            guiRoot = new GameObject(GuiRootName);
            guiRoot.isStatic = true;
        }
        else
            guiRoot = root;

        quadMaterial = Resources.Load<Material>(QuadMaterialPath);
        defaultMaterial = Resources.Load<Material>(DefaultMaterialPath);
        spareMaterial = Resources.Load<Material>(SpareMaterialPath);
        Font = Resources.Load<Font>(FontFolder + fontName);
        Material textMaterial = Resources.Load<Material>(TextMaterialPath);
        TextMaterial = textMaterial;
        Material fontMaterial = Resources.Load<Material>(FontFolder + fontName);
        if (fontMaterial != null && textMaterial != null)
            textMaterial.SetTexture(qorGui3dMaterialRenderer.TextureProperty, fontMaterial.GetMainTexture());
        colorWheelTexture = Resources.Load<Texture2D>(ColorWheelPath);

        CreateCamera();
        guiCamera.transform.parent = guiRoot.transform;

        qorIGui3dMaterialRenderer background = guiCamera.GetBackground().GetController().GetItem().GetMaterialRenderer();
        background.SetColor(backgroundColor);
        background.SetTexture(backgroundTexture);

        selectionManager = guiCamera.gameObject.AddComponent<qorSelectionManager>();
        CreateOverlayCamera();

        modalShade = CreatePanel();
        modalShade.gameObject.name = ModalShadeName;
        qorIGui3dItem shade = modalShade.GetController().GetItem();
        shade.GetMaterialRenderer().SetColor(shadeColor);
        modalShade.gameObject.SetActive(false);
        shade.GetGestureState().SetOnClick(new qorSelectionManager.SelectionHandler(CloseOverlay));

        messageOverlay = CreateDialog();
        messageOverlay.gameObject.name = MessageOverlayName;
        float cameraZ = guiCamera.transform.position.z;
        messageOverlay.transform.position = new Vector3(0f, 0f, cameraZ + 1.0f);
        messageOverlay.GetController().Arrange();
        messageOverlay.gameObject.SetActive(false);
    }

    /// <summary>Rewrites the style's colours and background for theme 0 (light) or 1 (dark); any other value changes nothing.</summary>
    public static void ApplyTheme(int theme)
    {
        if (theme == 0)
        {
            overlayAnchor = 10;
            themeTexture = Resources.Load<Texture2D>(LightThemePath);
            backgroundColor = new Color(1f, 1f, 1f, 1f);
            backgroundTexture = themeTexture;
            normalColor = new Color(1f, 1f, 1f, 0.8f);
            panelColor = new Color(1f, 1f, 1f, 0.8f);
            highlightColor = new Color(1f, 0.6f, 0f, 0.6f);
            textColor = new Color(0f, 0f, 0f, 1f);
            selectedTextColor = new Color(1f, 1f, 1f, 1f);
        }
        else if (theme == 1)
        {
            overlayAnchor = 10;
            themeTexture = null;
            backgroundColor = new Color(0.5f, 0.5f, 0.5f, 1f);
            backgroundTexture = null;
            normalColor = new Color(0.1f, 0.1f, 0.1f, 1f);
            panelColor = new Color(0f, 0f, 0f, 1f);
            Color highlight = Color8(55, 194, 255, 255);
            highlight.a = 0.8f;
            highlightColor = highlight;
            textColor = new Color(1f, 1f, 1f, 1f);
            selectedTextColor = new Color(0f, 0f, 0f, 1f);
            placeholderColor = new Color(0.5f, 0.5f, 0.5f, 1f);
        }
    }

    /// <summary>The GUI camera with its rig, created on the first call on the GUI layer at depth 1.</summary>
    public static qorGui3dAnchor CreateCamera()
    {
        if (guiCamera == null)
        {
            guiCamera = qorSceneObjects.CreateGuiCamera(guiLayer, 1.0f);
            guiCamera.gameObject.name = GuiCameraName;
            InstallKeyboardLift();
        }
        return guiCamera;
    }

    public static float GetGuiCameraDepth()
    {
        return guiCamera.GetCamera().depth;
    }

    // Layers 30 down to 11 are handed out once each; after them everything shares the GUI layer.
    static int AllocatePrivateLayer()
    {
        int layer = guiLayer;
        if (nextPrivateLayer >= guiLayer - privateLayerCount)
        {
            layer = nextPrivateLayer;
            nextPrivateLayer--;
        }
        return layer;
    }

    /// <summary>An orthographic camera under the GUI root that draws a private layer of its own, at the GUI camera's depth.</summary>
    public static Camera CreateLayerCamera()
    {
        int layer = AllocatePrivateLayer();
        return CreateClipCamera(LayerCameraName, layer);
    }

    static Camera CreateClipCamera(string name, int layer)
    {
        Camera camera = qorVaravUtility.CreateNamedObject<Camera>(name);
        camera.transform.position = new Vector3(0f, 0f, 0f);
        camera.orthographic = true;
        camera.orthographicSize = 1.0f;
        camera.clearFlags = CameraClearFlags.Depth;
        camera.backgroundColor = new Color(0f, 0f, 0f, 1f);
        camera.rect = new Rect(0f, 0f, 1f, 1f);
        camera.depth = GetGuiCameraDepth();
        camera.useOcclusionCulling = false;
        if (layer > -1)
        {
            camera.gameObject.layer = layer;
            int mask = 1 << (layer & 31);
            camera.cullingMask = mask;
            Camera main = Camera.main;
            if (main != null)
                main.cullingMask = main.cullingMask & ~mask;
        }
        camera.transform.parent = guiRoot.transform;
        return camera;
    }

    /// <summary>
    /// A 3D view's camera on a private layer, drawn behind the GUI (depth 0) or in front of it
    /// (depth 2); touches are picked through it too.
    /// </summary>
    public static qorGui3dCameraFit CreateFitCamera(bool behindGui)
    {
        Camera camera = qorVaravUtility.CreateNamedObject<Camera>(FitCameraName);
        int layer = AllocatePrivateLayer();
        camera.transform.parent = guiRoot.transform;
        camera.transform.localPosition = new Vector3(0f, 0f, -10f);
        camera.rect = new Rect(0f, 0f, 1f, 1f);
        qorGui3dCameraFit fit = camera.gameObject.AddComponent<qorGui3dCameraFit>();
        // The panel's layer change points the camera at the layer; a panel already on it raises none.
        qorIGui3dItem item = fit.GetItem();
        if (item != null)
            item.SetLayer(layer);
        if (fit.gameObject.layer != layer)
            PointFitCameraAt(fit, camera, layer);
        camera.depth = behindGui ? 0f : 2f;
        selectionManager.AddCamera(camera);
        return fit;
    }

    // The view draws its layer alone and the main camera no longer draws it.
    static void PointFitCameraAt(qorGui3dCameraFit fit, Camera camera, int layer)
    {
        fit.gameObject.layer = layer;
        int mask = 1 << (layer & 31);
        camera.cullingMask = mask;
        Camera main = Camera.main;
        if (main != null)
            main.cullingMask = main.cullingMask & ~mask;
    }

    // The creators' first steps: a named object under the GUI root with a unit box, then the kind's
    // component, whose Awake builds the controller and its item.
    static T AddWidget<T>(string name) where T : Component
    {
        GameObject gameObject = new GameObject(name);
        gameObject.transform.parent = guiRoot.transform;
        BoxCollider box = gameObject.AddComponent<BoxCollider>();
        box.size = new Vector3(1f, 1f, 0f);
        return gameObject.AddComponent<T>();
    }

    public static qorGui3dPanelWidget CreatePanel()
    {
        qorGui3dPanelWidget widget = AddWidget<qorGui3dPanelWidget>(PanelName);
        qorIGui3dItem item = widget.GetController().GetItem();
        item.GetMaterialRenderer().SetColor(normalColor);
        item.SetLayer(guiLayer);
        return widget;
    }

    /// <summary>A button with an empty label centred in it, in the style's text settings.</summary>
    public static qorGui3dButtonWidget CreateButton()
    {
        qorGui3dButtonWidget widget = AddWidget<qorGui3dButtonWidget>(ButtonName);
        qorGui3dButtonLogic controller = widget.GetController();
        qorIGui3dItem item = controller.GetItem();
        item.GetMaterialRenderer().SetColor(normalColor);
        qorIGui3dTextRenderer label = controller.GetTextRenderer();
        label.SetAnchor(TextAnchor.MiddleCenter);
        label.SetMarked(false);
        label.SetMasked(false);
        ApplyTextDefaults(label);
        item.SetLayer(guiLayer);
        return widget;
    }

    static void ApplyTextDefaults(qorIGui3dTextRenderer label)
    {
        label.SetTextHeight(textSize);
        label.SetFontFactor(fontFactor);
        label.SetTextColor(textColor);
        label.SetPlaceholderColor(placeholderColor);
        label.SetPlaceholder("");
        label.SetText("");
        label.Apply();
    }

    /// <summary>A dialog, in the colours its own controller gives it.</summary>
    public static qorGui3dDialogWidget CreateDialog()
    {
        qorGui3dDialogWidget widget = AddWidget<qorGui3dDialogWidget>(DialogName);
        widget.GetController().GetItem().SetLayer(guiLayer);
        return widget;
    }

    /// <summary>
    /// Shows the shared dialog 1.5 x 0.3 at the overlay anchor with the message, the buttons of
    /// the mask and their labels, the first button selected; with the shade, an opaque one behind it
    /// that stays until the caller hides it.
    /// </summary>
    public static void ShowMessageOverlay(string message, bool withShade, int buttonMask, string firstLabel, string secondLabel,
                                          string thirdLabel, qorGui3dDialogHandler onChosen)
    {
        messageOverlay.gameObject.SetActive(true);
        qorGui3dDialogLogic dialog = messageOverlay.GetController();
        dialog.SetVisibleButtons(buttonMask);
        dialog.GetTextRenderer().SetText(message);
        dialog.GetFirstButton().GetTextRenderer().SetText(firstLabel);
        dialog.GetSecondButton().GetTextRenderer().SetText(secondLabel);
        dialog.GetThirdButton().GetTextRenderer().SetText(thirdLabel);
        qorIGui3dItem item = dialog.GetItem();
        item.SetSize(new Vector3(1.5f, 0.3f, 0f));
        item.AnchorToScreen(overlayAnchor);
        dialog.SetSelection(0);
        dialog.OnButtonChosen = onChosen;
        dialog.Arrange();
        if (withShade)
            ShowModalShade(item, false, false, null);
    }

    public static void HideMessageOverlay(bool withShade)
    {
        messageOverlay.gameObject.SetActive(false);
        messageOverlay.GetController().OnButtonChosen = null;
        if (withShade)
            HideModalShade();
    }

    /// <summary>
    /// Covers the visible area just behind the target with the shade (invisible but still catching
    /// touches when transparent); the next tap on it runs the callback once, and hides it when asked.
    /// </summary>
    const float ShadeHeights = 2f;

    public static void ShowModalShade(qorIGui3dItem target, bool hideOnTap, bool transparent, System.Action onTap)
    {
        EndCover();
        shadeHidesOnTap = hideOnTap;
        modalShade.gameObject.SetActive(true);
        qorIGui3dItem shade = modalShade.GetController().GetItem();
        shade.GetMaterialRenderer().SetHidden(transparent);
        Vector3 size = guiCamera.GetVisibleSize();
        Transform shadeTransform = shade.GetTransform();
        Vector3 position = qorScreenProjection.ScreenAnchor(qorScreenProjection.EAnchor.TopLeft, guiCamera.GetCamera(),
                                                            shadeTransform.position, shade.GetBounds());
        position.z = target.GetGameObject().transform.position.z + 0.001f;
        shadeTransform.position = position;
        // The on-screen keyboard lifts the view by up to its height: the shade reaches that far
        // below the visible area too, so the lifted view shows nothing undimmed.
        size.y *= ShadeHeights;
        size.z = 0f;
        shade.SetSize(size);
        shadeTapped = onTap;
        ShowOverlayCamera(position.z);
    }

    public static void HideModalShade()
    {
        EndCover();
        modalShade.gameObject.SetActive(false);
        HideOverlayCamera();
    }

    /// <summary>
    /// The depth of a pop-up's shade while one is shown; NaN while none is, and while the shade is
    /// the cover (which hides what is behind it, not dims it).
    /// </summary>
    public static float PopupShadeDepth
    {
        get
        {
            if (modalShade == null || covering || !modalShade.gameObject.activeSelf)
                return float.NaN;
            return modalShade.GetController().GetItem().GetTransform().position.z;
        }
    }

    // Whether the shade is shown as the cover, and for whom.
    static bool covering;
    static object coverOwner;

    /// <summary>
    /// The shade as a cover: opaque, in the GUI's background colour, just behind the target, so
    /// that nothing behind it shows (the lists neither, which their own cameras draw) while the
    /// target and what stands in front of it are drawn over it. It takes the touches behind it
    /// and stays until its owner hides it. A screen that is still being built is hidden so.
    /// </summary>
    public static void ShowCover(qorIGui3dItem target, object owner)
    {
        ShowModalShade(target, false, false, null);
        Color opaque = backgroundColor;
        opaque.a = 1f;
        modalShade.GetController().GetItem().GetMaterialRenderer().SetColor(opaque);
        covering = true;
        coverOwner = owner;
    }

    /// <summary>Hides the shade if it is shown as the owner's cover; a pop-up's shade and another's cover stay.</summary>
    public static void HideCover(object owner)
    {
        if (covering && ReferenceEquals(owner, coverOwner))
            HideModalShade();
    }

    // The shade back in its own colour.
    static void EndCover()
    {
        if (!covering)
            return;
        covering = false;
        coverOwner = null;
        modalShade.GetController().GetItem().GetMaterialRenderer().SetColor(shadeColor);
    }

    /// <summary>The shade's tap: hides it when it was shown so and runs its callback at most once.</summary>
    public static void CloseOverlay(qorSelectionManager.SelectionData data)
    {
        if (shadeHidesOnTap)
            HideModalShade();
        if (shadeTapped != null)
            shadeTapped();
        shadeTapped = null;
    }
}

using VaravEngine;

/// <summary>The GUI's style and singletons, and the builder of the GUI root.</summary>
/// <remarks>
/// The loaded assets (materials, font, textures) have setters as well as getters: until the GUI root
/// loads them, whoever builds a GUI without it (the start-up code of a test scene) hands them in.
/// </remarks>
public static class qorGui3dFactory
{
    static int guiLayer = 31;
    static GameObject guiRoot;
    static qorGui3dAnchor guiCamera;
    static qorSelectionManager selectionManager;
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
#pragma warning disable 649
    // Loaded with the theme and the GUI root.
    static Texture2D themeTexture;
#pragma warning restore 649
    static Texture2D colorWheelTexture;
    static float transitionTime = 1.0f;
    static Font font;
    static string fontName = "Arial.ttf";
    static Material textMaterial;
    static Color placeholderColor = Color8(150, 150, 150, 255);
    static float textSize = 0.05f;
    static float fontFactor = 0.5f;
    static char maskChar = '\u25CF';
    static Material quadMaterial;
    static Material defaultMaterial;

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
#pragma warning disable 414, 649
    static Material spareMaterial;
    static Color spareColor7 = new Color(1f, 1f, 0f, 0.8f);
#pragma warning restore 414, 649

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
        set { guiCamera = value; }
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

    /// <summary>The font of every GUI text.</summary>
    public static Font Font { get { return font; } set { font = value; } }

    public static string FontName { get { return fontName; } }

    /// <summary>The material every GUI text is drawn with.</summary>
    public static Material TextMaterial { get { return textMaterial; } set { textMaterial = value; } }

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

    public static void BuildGuiRoot(GameObject root)
    {
        guiRoot = root;
    }
}

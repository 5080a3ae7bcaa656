using VaravEngine;

/// <summary>The GUI's style and singletons, and the builder of the GUI root.</summary>
public static class qorGui3dFactory
{
    static qorGui3dAnchor guiCamera;
    static GameObject guiRoot;
    static Font font;
    static Material textMaterial;
    static Material quadMaterial;

    /// <summary>The GUI camera's rig, as the scene-object builder created it.</summary>
    public static qorGui3dAnchor GuiCamera
    {
        get { return guiCamera; }
        set { guiCamera = value; }
    }

    /// <summary>The root that every GUI object is parented under; set by <see cref="BuildGuiRoot"/>.</summary>
    public static GameObject GuiRoot
    {
        get { return guiRoot; }
    }

    /// <summary>The font of every GUI text.</summary>
    public static Font Font
    {
        get { return font; }
        set { font = value; }
    }

    /// <summary>The material every GUI text is drawn with.</summary>
    public static Material TextMaterial
    {
        get { return textMaterial; }
        set { textMaterial = value; }
    }

    /// <summary>The first shared material: the one the GUI's plain quads share.</summary>
    public static Material QuadMaterial
    {
        get { return quadMaterial; }
        set { quadMaterial = value; }
    }

    public static void BuildGuiRoot(GameObject root)
    {
        guiRoot = root;
    }
}

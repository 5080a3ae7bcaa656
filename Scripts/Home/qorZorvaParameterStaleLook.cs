using VaravEngine;

/// <summary>
/// The look of a device element whose values may no longer be the installation's: every surface of
/// the element and of its pop-ups mixed towards grey through the surface's tint, and its texts
/// dimmed through their material's colour.
/// </summary>
/// <remarks>
/// Widgets draw their values through the colour, texture and text colour of their carrier and never
/// touch a carrier's tint nor a text material's colour, so a widget's own refreshes leave the mark
/// in place and no widget needs to know of it. The toolkit tints a few parts of the pop-ups itself
/// (a chosen entry, a pressed bar): those keep their own tint. The mark is set and cleared when the
/// session changes, never per frame.
/// </remarks>
public static class qorZorvaParameterStaleLook
{
    /// <summary>The grey a surface is mixed with, by the tint's alpha.</summary>
    public static readonly Color SurfaceTint = new Color(0.5f, 0.5f, 0.5f, 0.75f);
    /// <summary>The colour a text is drawn with on top of its own.</summary>
    public static readonly Color TextShade = new Color(0.6f, 0.6f, 0.6f, 0.6f);

    // The toolkit's surface shader mixes in its tint; its text shaders only multiply by a colour.
    const string TintProperty = "_TintColor";
    const string ColorProperty = "_Color";
    const string TextureProperty = "_MainTex";
    static readonly Color NoTint = new Color(0f, 0f, 0f, 0f);

    /// <summary>Marks the element and everything drawn below it (hidden pop-ups too) as out of date, or clears the mark.</summary>
    public static void Show(GameObject element, bool stale)
    {
        if (element == null)
            return;
        foreach (Renderer drawn in element.GetComponentsDownwards<Renderer>(true))
        {
            // A surface drawn with a material other surfaces share takes the shared one of the
            // other tint, and of its kind (a pictogram's keeps its light strokes); its own copy
            // would grey it alone but never batch again.
            Material common = drawn.sharedMaterial;
            if (qorGui3dMaterialRenderer.IsSharedMaterial(common))
            {
                Color was = common.GetColor(TintProperty);
                if (stale && was.a <= 0f)
                    drawn.sharedMaterial = qorGui3dMaterialRenderer.Retinted(common, SurfaceTint);
                else if (!stale && was == SurfaceTint)
                    drawn.sharedMaterial = qorGui3dMaterialRenderer.Retinted(common, NoTint);
                continue;
            }
            if (qorGui3dTextRenderer.IsSharedMaterial(common))
            {
                Color colour = common.GetColor(ColorProperty);
                if (stale && colour == Color.White)
                    drawn.sharedMaterial = qorGui3dTextRenderer.SharedMaterial(TextShade);
                else if (!stale && colour == TextShade)
                    drawn.sharedMaterial = qorGui3dTextRenderer.SharedMaterial(Color.White);
                continue;
            }
            Material material = drawn.material;
            if (material == null)
                continue;
            if (material.HasProperty(TintProperty))
            {
                // A tint faded out to nothing counts as none; only the mark is taken off again, so
                // a tint the toolkit set in between stays its own.
                Color tint = material.GetColor(TintProperty);
                if (stale && tint.a <= 0f)
                    material.SetColor(TintProperty, SurfaceTint);
                else if (!stale && tint == SurfaceTint)
                    material.SetColor(TintProperty, NoTint);
            }
            else if (material.HasProperty(ColorProperty))
            {
                Color colour = material.GetColor(ColorProperty);
                if (stale && colour == Color.White)
                    material.SetColor(ColorProperty, TextShade);
                else if (!stale && colour == TextShade)
                    material.SetColor(ColorProperty, Color.White);
            }
        }
    }
}

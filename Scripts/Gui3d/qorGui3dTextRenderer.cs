using System.Collections.Generic;
using qor.Varav;
using VaravEngine;

/// <summary>
/// A widget's label: one line of a text mesh whose font follows the screen height, showing the
/// value (masked or not) or, while the value is empty, the placeholder; anchored in a box and,
/// unless told otherwise, clipped to it by the text material's clip values.
/// </summary>
public class qorGui3dTextRenderer : qorIGui3dTextRenderer
{
    const string ObjectName = "Label";
    const string ClipLeftName = "_ClipLeft";
    const string ColorName = "_Color";

    // Set by ShareMaterial; the materials shared unclipped texts draw with, one per colour, made
    // from the toolkit's text material (made again when that is set up again).
    bool shared;
    static readonly Dictionary<Color, Material> sharedMaterials = new Dictionary<Color, Material>();
    static Material sharedBasis;

    // The material unclipped texts draw with until something else writes theirs: the toolkit's
    // text material with the clip values open, one for all of them, since a copy per text costs
    // the C heap a property sheet each. Clipped texts keep a copy of their own: texts drawing with
    // one material are batched, and a batch's vertices are no longer in each text's own space,
    // where the clip values are.
    static Material unclippedLook;
    static Material unclippedBasis;

    // What this text last set as its material (the toolkit's text material or the unclipped one);
    // null once it writes a material of its own.
    Material assigned;

    const string ClipRightName = "_ClipRight";
    const string ClipTopName = "_ClipTop";
    const string ClipBottomName = "_ClipBottom";
    const string SeparatorSingle = "|";
    const string SeparatorPair = "| |";
    const int MaximumFontSize = 300;
    const float MinimumCharacterSize = 0.01f;

    GameObject gameObject;
    Transform transform;
    TextMesh textMesh;
    MeshRenderer meshRenderer;
    string placeholder = "";
    string text = "";
    Vector4 limits;
    Vector3 boxSize;
    Vector3 offset;
    Color textColor = Color.White;
    Color placeholderColor = Color.White;
    bool marked;
    bool masked;
    float textHeight = 0.05f;
    float fontFactor = 0.5f;
    FontStyle textStyle = FontStyle.Normal;
    FontStyle placeholderStyle = FontStyle.Italic;
    bool unclipped;

    // Set by SetBacked: a plain patch just behind the glyphs, made on the first text that needs it.
    // A text standing on a picture stood on whatever the picture shows there: white words on a
    // light floor could not be read.
    bool backed;
    GameObject backing;
    MeshFilter backingFilter;
    MeshRenderer backingRenderer;
    const string BackingName = "Backing";
    const string OpaqueShaderName = "Gui3d/Opaque";
    /// <summary>The backing's margin around the glyphs, in text heights.</summary>
    public const float BackingPadding = 0.15f;
    // Behind the glyphs, towards the item's surface.
    const float BackingDepth = 0.005f;
    // Every backing is one quad of a unit's side, black or white in its vertex colours, scaled to
    // its glyphs and drawn with the one material of all backings: the backings of a plan go into
    // one batch, and a new text moves and scales its backing instead of building a mesh for it.
    // A material for each colour and a quad for each text drew them one by one between the others.
    static readonly Dictionary<Color, Mesh> backingQuads = new Dictionary<Color, Mesh>();
    static Material backingMaterial;
    static Material backingBasis;
    // Where the backing was put last and in which colour, in the text's own space.
    Vector3 backingPlace;
    Vector3 backingSize;
    Color backingColour;

    // What the last Apply left: an element's look is applied again with every value that reaches
    // it, the same value for thousands of elements sharing a parameter, and each full Apply lays the
    // text out again, moves its transform and reads and writes its material. A setter that changes
    // what it sets, a new screen height, a moved transform, a material swapped by someone else, a
    // new toolkit text material or a backing left on another layer makes the next Apply a full one.
    bool applied;
    int appliedScreenHeight;
    Vector3 appliedPosition;
    Material appliedMaterial;
    Material appliedBasis;

    // What the last fitting into a box was asked and what it left (see KeepFitted).
    bool fitKept;
    string fitWords;
    float fitHeight;
    Vector2 fitBox;
    string fitText;
    int fitSteps;

    public qorGui3dTextRenderer()
    {
    }

    /// <summary>
    /// Whether the words were fitted into the box at the height by the last <see cref="KeepFitted"/>
    /// and nothing of the text changed since: fitting them again would lay out the same text.
    /// </summary>
    public bool IsFitted(string words, float height, Vector2 box)
    {
        return fitKept && applied && fitHeight == height && fitBox.x == box.x && fitBox.y == box.y && string.Equals(fitWords, words) &&
               string.Equals(fitText, text);
    }

    /// <summary>
    /// Notes that the text, as applied now, is the words fitted into the box at the height, made
    /// smaller that many steps.
    /// </summary>
    public void KeepFitted(string words, float height, Vector2 box, int steps)
    {
        fitKept = applied;
        fitWords = words;
        fitHeight = height;
        fitBox = box;
        fitText = text;
        fitSteps = steps;
    }

    /// <summary>The steps the last fitting into that box at that height took; 0 when it was another.</summary>
    public int FittedSteps(float height, Vector2 box)
    {
        return fitWords != null && fitHeight == height && fitBox.x == box.x && fitBox.y == box.y ? fitSteps : 0;
    }

    /// <summary>
    /// From now on the text, while unclipped, draws with a material it shares with every such text
    /// of the same material colour (its own colour is in its vertices already).
    /// </summary>
    public void ShareMaterial() { shared = true; applied = false; }

    /// <summary>Whether the material is one that shared texts draw with.</summary>
    public static bool IsSharedMaterial(Material material)
    {
        // Those made from another text material (a toolkit set up before) are no longer ours.
        if (material == null || !ReferenceEquals(qorGui3dFactory.TextMaterial, sharedBasis))
            return false;
        foreach (Material m in sharedMaterials.Values)
            if (m == material)
                return true;
        return false;
    }

    /// <summary>Whether the mesh is one of the backing quads texts share.</summary>
    public static bool IsSharedMesh(Mesh mesh)
    {
        if (mesh == null)
            return false;
        foreach (Mesh m in backingQuads.Values)
            if (m == mesh)
                return true;
        return false;
    }

    /// <summary>The material shared unclipped texts of the colour draw with, made on first use.</summary>
    public static Material SharedMaterial(Color colour)
    {
        Material basis = qorGui3dFactory.TextMaterial;
        if (!ReferenceEquals(basis, sharedBasis))
        {
            sharedMaterials.Clear();
            sharedBasis = basis;
        }
        Material material;
        if (sharedMaterials.TryGetValue(colour, out material) && material != null)
            return material;
        material = new Material(basis);
        material.SetColor(ColorName, colour);
        material.SetFloat(ClipLeftName, float.MinValue);
        material.SetFloat(ClipRightName, float.MaxValue);
        material.SetFloat(ClipTopName, float.MaxValue);
        material.SetFloat(ClipBottomName, float.MinValue);
        sharedMaterials[colour] = material;
        return material;
    }

    static Material UnclippedLook()
    {
        Material basis = qorGui3dFactory.TextMaterial;
        if (unclippedLook == null || !ReferenceEquals(basis, unclippedBasis))
        {
            unclippedBasis = basis;
            unclippedLook = new Material(basis);
            unclippedLook.SetFloat(ClipLeftName, float.MinValue);
            unclippedLook.SetFloat(ClipRightName, float.MaxValue);
            unclippedLook.SetFloat(ClipTopName, float.MaxValue);
            unclippedLook.SetFloat(ClipBottomName, float.MinValue);
        }
        return unclippedLook;
    }

    public void Init()
    {
        gameObject = new GameObject(ObjectName);
        transform = gameObject.transform;
        meshRenderer = gameObject.AddComponent<MeshRenderer>();
        meshRenderer.castShadows = false;
        meshRenderer.receiveShadows = false;
        meshRenderer.enabled = true;
        meshRenderer.material = qorGui3dFactory.TextMaterial;
        assigned = qorGui3dFactory.TextMaterial;
        ResetLimits();
        textMesh = gameObject.AddComponent<TextMesh>();
        textMesh.font = qorGui3dFactory.Font;
        textMesh.richText = true;
        textMesh.alignment = TextAlignment.Left;
        textMesh.anchor = TextAnchor.MiddleLeft;
    }

    public GameObject GetGameObject() { return gameObject; }
    public Transform GetTransform() { return transform; }
    public Vector4 GetLimits() { return limits; }
    public void SetLimits(Vector4 value) { limits = value; }
    public Vector3 GetBoxSize() { return boxSize; }
    public void SetBoxSize(Vector3 value) { applied &= SamePosition(boxSize, value); boxSize = value; }
    public Vector3 GetOffset() { return offset; }
    public void SetOffset(Vector3 value) { applied &= SamePosition(offset, value); offset = value; }
    public Color GetTextColor() { return textColor; }
    public void SetTextColor(Color value) { applied &= SameColor(textColor, value); textColor = value; }
    public Color GetPlaceholderColor() { return placeholderColor; }
    public void SetPlaceholderColor(Color value) { applied &= SameColor(placeholderColor, value); placeholderColor = value; }
    public bool GetMarked() { return marked; }
    public void SetMarked(bool value) { marked = value; }
    public bool GetMasked() { return masked; }
    public void SetMasked(bool value) { applied &= masked == value; masked = value; }
    public string GetPlaceholder() { return placeholder; }
    public void SetPlaceholder(string value) { applied &= string.Equals(placeholder, value); placeholder = value; }
    public string GetText() { return text; }
    public void SetText(string value) { applied &= string.Equals(text, value); text = value; }
    public Bounds GetBounds() { return meshRenderer.bounds; }
    public float GetTextHeight() { return textHeight; }
    public void SetTextHeight(float value) { applied &= textHeight == value; textHeight = value; }
    public float GetFontFactor() { return fontFactor; }
    public void SetFontFactor(float value) { applied &= fontFactor == value; fontFactor = value; }
    public FontStyle GetTextStyle() { return textStyle; }
    public void SetTextStyle(FontStyle value) { applied &= textStyle == value; textStyle = value; }
    public FontStyle GetPlaceholderStyle() { return placeholderStyle; }
    public void SetPlaceholderStyle(FontStyle value) { applied &= placeholderStyle == value; placeholderStyle = value; }
    public TextAnchor GetAnchor() { return textMesh.anchor; }
    public void SetAnchor(TextAnchor value) { applied &= textMesh.anchor == value; textMesh.anchor = value; }
    public bool GetUnclipped() { return unclipped; }
    public void SetUnclipped(bool value) { applied &= unclipped == value; unclipped = value; }
    /// <summary>The layer the text is drawn on, and its backing with it.</summary>
    public void SetLayer(int layer)
    {
        gameObject.layer = layer;
        if (backing != null)
            backing.layer = layer;
    }

    public bool GetBacked() { return backed; }
    public void SetBacked(bool value) { applied &= backed == value; backed = value; }

    /// <summary>
    /// Black or white, whichever stands out more against the colour: against one of them every
    /// colour has a contrast of 4.5 to 1 at least.
    /// </summary>
    public static Color Contrasting(Color colour)
    {
        float luminance = 0.2126f * Linear(colour.r) + 0.7152f * Linear(colour.g) + 0.0722f * Linear(colour.b);
        return (luminance + 0.05f) / 0.05f >= 1.05f / (luminance + 0.05f) ? new Color(0f, 0f, 0f, 1f) : new Color(1f, 1f, 1f, 1f);
    }

    static float Linear(float channel)
    {
        return channel <= 0.03928f ? channel / 12.92f : (float)System.Math.Pow((channel + 0.055) / 1.055, 2.4);
    }

    static Material BackingMaterial()
    {
        Material basis = qorGui3dFactory.DefaultMaterial;
        if (!ReferenceEquals(basis, backingBasis))
        {
            backingMaterial = null;
            backingQuads.Clear();
            backingBasis = basis;
        }
        if (backingMaterial != null || basis == null)
            return backingMaterial;
        backingMaterial = new Material(basis);
        // Opaque, with its depth written: drawn before every see-through surface, it stays in
        // front of the item's own surface behind it whatever order those two would be sorted in.
        Shader opaque = Shader.Find(OpaqueShaderName);
        if (opaque != null)
            backingMaterial.shader = opaque;
        backingMaterial.SetMainColor(Color.White);
        backingMaterial.SetTexture(qorGui3dMaterialRenderer.TextureProperty, null);
        return backingMaterial;
    }

    static Mesh BackingQuad(Color colour)
    {
        Mesh quad;
        if (backingQuads.TryGetValue(colour, out quad) && quad != null)
            return quad;
        quad = qorMeshBuilder.BuildQuad(1f, 1f, null);
        Color[] colours = new Color[quad.vertexCount];
        for (int i = 0; i < colours.Length; i++)
            colours[i] = colour;
        quad.colors = colours;
        backingQuads[colour] = quad;
        return quad;
    }

    // The backing over the glyphs' bounds and a little more, in the colour that stands out most
    // against the text's; hidden while there is no text or no backing is asked for.
    void PlaceBacking()
    {
        bool shown = backed && !string.IsNullOrEmpty(textMesh.text);
        if (!shown)
        {
            if (backing != null && backing.activeSelf)
                backing.SetActive(false);
            return;
        }
        if (backing == null)
        {
            backing = new GameObject(BackingName);
            backing.transform.parent = transform;
            backing.transform.localRotation = Quaternion.Euler(new Vector3(0f, 0f, 0f));
            backingFilter = backing.AddComponent<MeshFilter>();
            backingRenderer = backing.AddComponent<MeshRenderer>();
            backingRenderer.castShadows = false;
            backingRenderer.receiveShadows = false;
        }
        // Drawn by the camera that draws the text.
        backing.layer = gameObject.layer;
        if (!backing.activeSelf)
            backing.SetActive(true);
        Bounds bounds = meshRenderer.bounds;
        Vector3 a = transform.InverseTransformPoint(bounds.MinCorner);
        Vector3 b = transform.InverseTransformPoint(bounds.MaxCorner);
        float pad = textHeight * BackingPadding;
        float left = Mathf.Min(a.x, b.x) - pad, right = Mathf.Max(a.x, b.x) + pad;
        float bottom = Mathf.Min(a.y, b.y) - pad, top = Mathf.Max(a.y, b.y) + pad;
        Vector3 place = new Vector3(left, top, BackingDepth);
        Vector3 size = new Vector3(right - left, top - bottom, 1f);
        Color colour = Contrasting(textMesh.color);
        Material material = BackingMaterial();
        // Someone else's material on it (the out-of-date look's copy) stays until the backing changes.
        if (backingFilter.sharedMesh != null && SamePosition(place, backingPlace) && SamePosition(size, backingSize) &&
            SameColor(colour, backingColour) && (material == null || backingRenderer.sharedMaterial != null))
            return;
        backingPlace = place;
        backingSize = size;
        backingColour = colour;
        backingFilter.sharedMesh = BackingQuad(colour);
        backing.transform.localPosition = place;
        backing.transform.localScale = size;
        // The out-of-date look's copy is held by nothing once the backing changes.
        if (material != null)
            qorGui3dMaterialRenderer.DrawWith(backingRenderer, material);
    }

    public void ResetLimits()
    {
        limits = new Vector4(float.MinValue, float.MinValue, float.MaxValue, float.MaxValue);
    }

    /// <summary>The size of the bounds the text mesh would have with this text at the text's height.</summary>
    public Vector3 MeasureText(string measured)
    {
        ApplySize(qorSystem.GetScreenHeight());
        string kept = textMesh.text;
        // The text shown is measured as it is: swapping it in and back laid it out twice more.
        if (string.Equals(measured, kept))
            return meshRenderer.bounds.Size;
        textMesh.text = measured;
        Vector3 measuredSize = meshRenderer.bounds.Size;
        textMesh.text = kept;
        return measuredSize;
    }

    /// <summary>The width of a space in the current font and size, the gap between two bars.</summary>
    public float MeasureSeparator()
    {
        string kept = textMesh.text;
        textMesh.text = SeparatorSingle;
        float single = meshRenderer.bounds.Size.x;
        textMesh.text = SeparatorPair;
        float pair = meshRenderer.bounds.Size.x;
        textMesh.text = kept;
        return pair - 2f * single;
    }

    public void Apply()
    {
        int screenHeight = qorSystem.GetScreenHeight();
        if (applied && screenHeight == appliedScreenHeight && ReferenceEquals(qorGui3dFactory.TextMaterial, appliedBasis) &&
            SamePosition(transform.localPosition, appliedPosition) && meshRenderer.sharedMaterial == appliedMaterial &&
            (backing == null || backing.layer == gameObject.layer))
            return;
        ApplyNow(screenHeight);
        applied = true;
        appliedScreenHeight = screenHeight;
        appliedBasis = qorGui3dFactory.TextMaterial;
        appliedPosition = transform.localPosition;
        appliedMaterial = meshRenderer.sharedMaterial;
    }

    static bool SamePosition(Vector3 a, Vector3 b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }

    static bool SameColor(Color a, Color b)
    {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    }

    // The glyphs' font size and character size for the text's height on a screen of that height.
    void ApplySize(int screenHeight)
    {
        // The glyphs are textHeight high whatever the font size: a larger font on a taller screen
        // only makes them sharper.
        int fontSize = (int)(textHeight * screenHeight * fontFactor);
        // A surface under 40 pixels high gives font size 0, and an infinite character size would
        // pass the floor below.
        float characterSize = textHeight * 10f / System.Math.Max(fontSize, 1);
        if (characterSize < MinimumCharacterSize)
            characterSize = MinimumCharacterSize;
        if (fontSize < 0)
            fontSize = 0;
        else if (fontSize > MaximumFontSize)
            fontSize = MaximumFontSize;
        if (textMesh.fontSize != fontSize || textMesh.characterSize != characterSize)
        {
            textMesh.fontSize = fontSize;
            textMesh.characterSize = characterSize;
        }
    }

    void ApplyNow(int screenHeight)
    {
        ApplySize(screenHeight);

        if (string.IsNullOrEmpty(text))
        {
            textMesh.color = placeholderColor;
            textMesh.fontStyle = placeholderStyle;
            textMesh.text = placeholder;
        }
        else
        {
            textMesh.color = textColor;
            textMesh.fontStyle = textStyle;
            textMesh.text = masked ? new string(qorGui3dFactory.MaskChar, text.Length) : text;
        }

        float w = boxSize.x;
        float h = boxSize.y;
        Vector3 local = transform.localPosition;
        float ax = local.x;
        float ay = local.y;
        switch (textMesh.anchor)
        {
            case TextAnchor.UpperLeft: ax = 0f; ay = 0f; break;
            case TextAnchor.UpperCenter: ax = w / 2f; ay = 0f; break;
            case TextAnchor.UpperRight: ax = w; ay = 0f; break;
            case TextAnchor.MiddleLeft: ax = 0f; ay = -h / 2f; break;
            case TextAnchor.MiddleCenter: ax = w / 2f; ay = -h / 2f; break;
            case TextAnchor.MiddleRight: ax = w; ay = -h / 2f; break;
            case TextAnchor.LowerLeft: ax = 0f; ay = -h; break;
            case TextAnchor.LowerCenter: ax = w / 2f; ay = -h; break;
            case TextAnchor.LowerRight: ax = w; ay = -h; break;
        }
        float px = ax + offset.x;
        float py = ay + offset.y;
        transform.localPosition = new Vector3(px, py, local.z);
        textMesh.offsetZ = offset.z;
        if (backed || backing != null)
            PlaceBacking();

        // The clip values are in the text's own space, where the box spans x from -px to w - px
        // and y down from -py. The bottom stays at -h, not at the box's own bottom -h - py: a text
        // offset below its item (the names under the levels and tabs, a state label's text) hangs
        // out of the box and must still be drawn.
        if (unclipped && shared)
        {
            // The clip values of an unclipped text are the same for every one, so such texts can
            // draw with one material and go into the renderer's batches together.
            Material drawn = meshRenderer.sharedMaterial;
            meshRenderer.sharedMaterial = SharedMaterial(drawn != null ? drawn.GetColor(ColorName) : Color.White);
            // The renderer's own copy of its material, made while the text was clipped, is held by
            // nothing else once replaced: left, only the unused-asset sweep found it.
            if (drawn != null && drawn != meshRenderer.sharedMaterial && drawn != unclippedLook && !IsSharedMaterial(drawn) &&
                drawn.name.EndsWith(" (Instance)", System.StringComparison.Ordinal))
                VaravEngine.Object.Destroy(drawn);
            assigned = null;
            return;
        }
        if (unclipped && assigned != null && meshRenderer.sharedMaterial == assigned && qorGui3dFactory.TextMaterial != null)
        {
            assigned = UnclippedLook();
            meshRenderer.sharedMaterial = assigned;
            return;
        }
        assigned = null;
        Material material = meshRenderer.material;
        if (unclipped)
        {
            material.SetFloat(ClipLeftName, float.MinValue);
            material.SetFloat(ClipRightName, float.MaxValue);
            material.SetFloat(ClipTopName, float.MaxValue);
            material.SetFloat(ClipBottomName, float.MinValue);
        }
        else
        {
            material.SetFloat(ClipLeftName, -px);
            material.SetFloat(ClipRightName, w - px);
            material.SetFloat(ClipTopName, -py);
            material.SetFloat(ClipBottomName, -h);
        }
    }
}

using System.Collections.Generic;
using VaravEngine;

/// <summary>
/// Draws an item's surface. Size and corner settings are only stored; the quad follows them at the
/// next <see cref="Rebuild"/> (the item rebuilds whenever its size changes).
/// </summary>
/// <remarks>
/// A surface normally draws with a material that looks as its own would: the one every surface of
/// the same colour, tint, texture and texture placement draws with, made when the first of them
/// takes that look and dropped when the last one leaves it, since a copy of the material per
/// surface costs the C heap a property sheet each. A surface whose renderer someone else gave
/// another material or asked for a material of its own (the out-of-date look, a tween) goes on
/// writing that material, as before. One that <see cref="ShareMaterial"/> was
/// called on keeps its colour in the mesh's vertex colours and its texture placement in the mesh's
/// uv, and draws with a material it shares with every such surface of the same texture and tint, so
/// that the renderer can draw many of them in one batch. The shader multiplies the vertex colour
/// with the material's (white) colour and places the uv by the material's (neutral) placement, so
/// either way the surface shows the same pixels.
/// </remarks>
public class qorGui3dMaterialRenderer : qorIGui3dMaterialRenderer
{
    // The toolkit's shaders name their tint and texture so; the level bar and the text material share them.
    internal const string TintColorProperty = "_TintColor";
    internal const string TextureProperty = "_MainTex";
    // The shared surfaces' shader that draws a pictogram's dark ink light where the colour asks for it.
    const string PictogramShaderName = "Gui3d/Pictogram";
    // The engine names a renderer's own copy of a material so.
    const string OwnCopySuffix = " (Instance)";

    MeshFilter meshFilter;
    MeshRenderer meshRenderer;
    Vector3 size;
    bool empty;
    int corners = 15;
    int cornerSegments;
    float cornerRadius;

    // Set by ShareMaterial: the look that lives in the mesh, and the uv before the placement.
    bool shared;
    Color sharedColor = Color.White;
    Vector2 sharedScale = new Vector2(1f, 1f);
    Vector2 sharedOffset;
    Vector2[] placedFrom;
    // What the last texture put on a shared surface left it drawing with: a widget puts its look's
    // texture again with every value, and finding the shared material reads the material twice by
    // property name. Someone else's swap (the out-of-date look) or a toolkit set up again is seen by
    // the material drawn or the default material no longer being these.
    Texture placedTexture;
    Material placedMaterial;
    Material placedBasis;
    // Set by SetContrastingInk: the texture is a pictogram, dark strokes on white, and its strokes
    // are drawn dark or light on the colour, whichever stands out more (the texts' rule).
    bool contrastingInk;

    // The materials shared surfaces draw with, one per texture and tint.
    struct SharedKey
    {
        public int Texture;
        public Color Tint;
        public bool Pictogram;
    }

    class SharedKeyComparer : IEqualityComparer<SharedKey>
    {
        public bool Equals(SharedKey a, SharedKey b) { return a.Texture == b.Texture && a.Tint.Equals(b.Tint) && a.Pictogram == b.Pictogram; }
        public int GetHashCode(SharedKey k) { return (k.Texture * 31 + k.Tint.GetHashCode()) * 2 + (k.Pictogram ? 1 : 0); }
    }

    static readonly Dictionary<SharedKey, Material> sharedMaterials = new Dictionary<SharedKey, Material>(new SharedKeyComparer());
    static Material sharedBasis;

    // The look this surface draws with while it writes no material of its own; null once it does.
    Material look;

    // Everything a surface's set-up and its widgets write into its material.
    struct LookKey
    {
        public Color Color;
        public Color Tint;
        public int Texture;
        public Vector2 Scale;
        public Vector2 Offset;
    }

    class LookKeyComparer : IEqualityComparer<LookKey>
    {
        public bool Equals(LookKey a, LookKey b)
        {
            return a.Texture == b.Texture && a.Color.Equals(b.Color) && a.Tint.Equals(b.Tint) && a.Scale.Equals(b.Scale) && a.Offset.Equals(b.Offset);
        }

        public int GetHashCode(LookKey k)
        {
            return ((k.Texture * 31 + k.Color.GetHashCode()) * 31 + k.Tint.GetHashCode()) * 31 + k.Scale.GetHashCode() * 7 + k.Offset.GetHashCode();
        }
    }

    class LookEntry
    {
        public Material Material;
        public Texture Texture;
        public int Users;
    }

    static readonly LookKeyComparer lookComparer = new LookKeyComparer();
    static readonly Dictionary<LookKey, LookEntry> looks = new Dictionary<LookKey, LookEntry>(lookComparer);
    static readonly Dictionary<Material, LookKey> lookKeys = new Dictionary<Material, LookKey>();
    static Material lookBasis;

    public qorGui3dMaterialRenderer()
    {
    }

    public void Init(GameObject gameObject)
    {
        meshFilter = gameObject.AddComponent<MeshFilter>();
        meshRenderer = gameObject.AddComponent<MeshRenderer>();
        meshRenderer.castShadows = false;
        meshRenderer.receiveShadows = false;
        meshRenderer.enabled = true;
        Material basis = qorGui3dFactory.DefaultMaterial;
        if (basis == null)
        {
            meshRenderer.material = basis;
            meshRenderer.material.SetTexture(TextureProperty, null);
            return;
        }
        LookKey key = new LookKey();
        key.Color = basis.GetMainColor();
        key.Tint = basis.GetColor(TintColorProperty);
        key.Scale = basis.GetTextureScale(TextureProperty);
        key.Offset = basis.GetTextureOffset(TextureProperty);
        look = TakeLook(key, null);
        meshRenderer.sharedMaterial = look;
    }

    // The material of the look, made from the toolkit's default material on first use.
    static Material TakeLook(LookKey key, Texture texture)
    {
        Material basis = qorGui3dFactory.DefaultMaterial;
        if (!ReferenceEquals(basis, lookBasis))
        {
            // Looks made from another default material stay with the surfaces that draw them.
            looks.Clear();
            lookKeys.Clear();
            lookBasis = basis;
        }
        key.Texture = texture != null ? texture.GetInstanceID() : 0;
        LookEntry entry;
        if (!looks.TryGetValue(key, out entry) || entry.Material == null || entry.Texture != texture)
        {
            if (entry != null)
                lookKeys.Remove(entry.Material);
            ForgetLooksOfGoneTextures();
            entry = new LookEntry();
            entry.Texture = texture;
            Material material = new Material(basis);
            material.SetMainColor(key.Color);
            material.SetColor(TintColorProperty, key.Tint);
            material.SetTexture(TextureProperty, texture);
            material.SetTextureScale(TextureProperty, key.Scale);
            material.SetTextureOffset(TextureProperty, key.Offset);
            entry.Material = material;
            looks[key] = entry;
            lookKeys[material] = key;
        }
        entry.Users++;
        return entry.Material;
    }

    // A surface destroyed with its element leaves its look through LeaveLook; the plan destroys its
    // pictures when it is loaded again. Looks of a texture that is gone are forgotten, not destroyed (a surface may
    // still draw one until it next changes), so that unloading the unused assets frees them as it
    // frees a destroyed surface's own copy.
    static void ForgetLooksOfGoneTextures()
    {
        List<LookKey> gone = null;
        foreach (KeyValuePair<LookKey, LookEntry> entry in looks)
            if (entry.Key.Texture != 0 && entry.Value.Texture == null)
            {
                if (gone == null)
                    gone = new List<LookKey>();
                gone.Add(entry.Key);
            }
        if (gone == null)
            return;
        foreach (LookKey key in gone)
        {
            lookKeys.Remove(looks[key].Material);
            looks.Remove(key);
        }
    }

    static void DropLook(Material material)
    {
        LookKey key;
        if (material == null || !lookKeys.TryGetValue(material, out key))
            return;
        LookEntry entry;
        if (!looks.TryGetValue(key, out entry) || entry.Material != material || --entry.Users > 0)
            return;
        looks.Remove(key);
        lookKeys.Remove(material);
        Object.Destroy(material);
    }

    /// <summary>
    /// What a surface destroyed with its element gives back: the look the renderer draws with loses
    /// a user, and goes once the last one is gone. A destroyed surface never leaves its look itself,
    /// so without this every look ever taken stayed for good. Any other material is left alone.
    /// </summary>
    public static void LeaveLook(Material material)
    {
        DropLook(material);
    }

    /// <summary>
    /// Destroys a texture of a surface's own (a camera's picture) and every material made for it:
    /// the looks and shared materials of its texture are of no use to anyone once it is gone, and
    /// only a sweep of every unused asset found them after they were forgotten.
    /// </summary>
    public static void DestroyWithTexture(Texture texture)
    {
        if (texture == null)
            return;
        int id = texture.GetInstanceID();
        List<SharedKey> shares = null;
        foreach (KeyValuePair<SharedKey, Material> entry in sharedMaterials)
            if (entry.Key.Texture == id)
            {
                if (shares == null)
                    shares = new List<SharedKey>();
                shares.Add(entry.Key);
            }
        if (shares != null)
            foreach (SharedKey key in shares)
            {
                Material material = sharedMaterials[key];
                sharedMaterials.Remove(key);
                if (material != null)
                    Object.Destroy(material);
            }
        List<LookKey> made = null;
        foreach (KeyValuePair<LookKey, LookEntry> entry in looks)
            if (entry.Key.Texture == id)
            {
                if (made == null)
                    made = new List<LookKey>();
                made.Add(entry.Key);
            }
        if (made != null)
            foreach (LookKey key in made)
            {
                Material material = looks[key].Material;
                looks.Remove(key);
                if (material != null)
                {
                    lookKeys.Remove(material);
                    Object.Destroy(material);
                }
            }
        Object.Destroy(texture);
    }

    /// <summary>Whether the material is a look surfaces draw with while they write none of their own.</summary>
    public static bool IsLook(Material material)
    {
        return material != null && ReferenceEquals(qorGui3dFactory.DefaultMaterial, lookBasis) && lookKeys.ContainsKey(material);
    }

    /// <summary>
    /// Whether the material is the copy the engine made for one renderer when its material was
    /// written through (a tween, the out-of-date look): nothing but that renderer holds it.
    /// </summary>
    public static bool IsOwnCopy(Material material)
    {
        return material != null && material.name.EndsWith(OwnCopySuffix, System.StringComparison.Ordinal) &&
               !IsSharedMaterial(material) && !IsLook(material) && !qorGui3dTextRenderer.IsSharedMaterial(material);
    }

    /// <summary>
    /// The renderer draws with the material from now on; the copy of its own it drew with before is
    /// destroyed, as nothing else holds it: left, only a sweep of every unused asset found it.
    /// </summary>
    public static void DrawWith(Renderer renderer, Material material)
    {
        Material was = renderer.sharedMaterial;
        renderer.sharedMaterial = material;
        if (was != null && was != material && IsOwnCopy(was))
            Object.Destroy(was);
    }

    // The material to read the surface's look from: what it draws with.
    Material Current()
    {
        Material drawn = meshRenderer.sharedMaterial;
        return drawn != null ? drawn : meshRenderer.material;
    }

    // Whether the surface still draws with its look; if someone else replaced or copied its
    // material, the look is given up and the surface writes that material from now on.
    bool OnLook()
    {
        if (look == null)
            return false;
        if (meshRenderer.sharedMaterial == look)
            return true;
        DropLook(look);
        look = null;
        return false;
    }

    LookKey KeyOf(Material material)
    {
        LookKey key = new LookKey();
        key.Color = material.GetMainColor();
        key.Tint = material.GetColor(TintColorProperty);
        key.Scale = material.GetTextureScale(TextureProperty);
        key.Offset = material.GetTextureOffset(TextureProperty);
        return key;
    }

    // Moves the surface to the look of the key and the texture.
    void ChangeLook(LookKey key, Texture texture)
    {
        Material was = look;
        look = TakeLook(key, texture);
        meshRenderer.sharedMaterial = look;
        DropLook(was);
    }

    // Moves the surface to the look of the key with the texture it has, unless that is its look.
    void Relook(LookKey key)
    {
        if (lookComparer.Equals(key, KeyOf(look)))
            return;
        ChangeLook(key, look.GetTexture(TextureProperty));
    }

    public GameObject GetGameObject() { return meshFilter.gameObject; }
    public Vector3 GetSize() { return size; }
    public void SetSize(Vector3 size) { this.size = size; }
    public bool GetEmpty() { return empty; }

    public void SetEmpty(bool empty)
    {
        if (this.empty == empty)
            return;
        this.empty = empty;
        Rebuild();
    }

    public bool IsHidden() { return !meshRenderer.enabled; }
    public void SetHidden(bool hidden) { meshRenderer.enabled = !hidden; }

    // A shared surface reads its texture and tint from the material it draws with, so that whoever
    // swaps that material (the out-of-date look) is not undone by the surface's next change.
    Material Drawn() { return shared ? meshRenderer.sharedMaterial : Current(); }

    public Color GetColor() { return shared ? sharedColor : Current().GetMainColor(); }

    public void SetColor(Color color)
    {
        if (!shared)
        {
            if (!OnLook())
            {
                meshRenderer.material.SetMainColor(color);
                return;
            }
            LookKey key = KeyOf(look);
            key.Color = color;
            Relook(key);
            return;
        }
        // A widget refreshes its look with every value; a mesh write costs an upload.
        if (sharedColor.Equals(color))
            return;
        sharedColor = color;
        PaintColours();
    }

    public Color GetTintColor() { return Drawn().GetColor(TintColorProperty); }

    public void SetTintColor(Color color)
    {
        if (shared)
            DrawWith(meshRenderer, SharedMaterial(Drawn().GetTexture(TextureProperty), color, contrastingInk));
        else if (OnLook())
        {
            LookKey key = KeyOf(look);
            key.Tint = color;
            Relook(key);
        }
        else
            meshRenderer.material.SetColor(TintColorProperty, color);
    }

    public Texture2D GetTexture() { return Drawn().GetTexture(TextureProperty) as Texture2D; }
    public void SetTexture(Texture2D texture) { PutTexture(texture); }

    // The live camera picture shares the texture slot; a still picture is not one.
    public WebCamTexture GetWebCamTexture() { return Drawn().GetTexture(TextureProperty) as WebCamTexture; }

    public void SetWebCamTexture(WebCamTexture texture) { PutTexture(texture); }

    void PutTexture(Texture texture)
    {
        if (shared)
        {
            Material drawn = meshRenderer.sharedMaterial;
            if (placedMaterial != null && drawn == placedMaterial && ReferenceEquals(texture, placedTexture) &&
                ReferenceEquals(qorGui3dFactory.DefaultMaterial, placedBasis) && (ReferenceEquals(texture, null) || texture != null))
                return;
            Material wanted = SharedMaterial(texture, drawn.GetColor(TintColorProperty), contrastingInk);
            DrawWith(meshRenderer, wanted);
            placedTexture = texture;
            placedMaterial = wanted;
            placedBasis = qorGui3dFactory.DefaultMaterial;
        }
        else if (OnLook())
        {
            if (look.GetTexture(TextureProperty) == texture)
                return;
            ChangeLook(KeyOf(look), texture);
        }
        else
            meshRenderer.material.SetTexture(TextureProperty, texture);
    }

    public Vector2[] GetUv() { return meshFilter.mesh.uv; }

    public void SetUv(Vector2[] uv)
    {
        if (!shared)
        {
            meshFilter.mesh.uv = uv;
            return;
        }
        placedFrom = uv;
        PlaceUv();
    }

    public Vector2[] GetUv2() { return meshFilter.mesh.uv2; }
    public void SetUv2(Vector2[] uv) { meshFilter.mesh.uv2 = uv; }
    public Vector2 GetTextureScale() { return shared ? sharedScale : Current().GetTextureScale(TextureProperty); }

    public void SetTextureScale(Vector2 scale)
    {
        if (!shared)
        {
            if (!OnLook())
            {
                meshRenderer.material.SetTextureScale(TextureProperty, scale);
                return;
            }
            LookKey key = KeyOf(look);
            key.Scale = scale;
            Relook(key);
            return;
        }
        if (sharedScale.Equals(scale))
            return;
        sharedScale = scale;
        PlaceUv();
    }

    public Vector2 GetTextureOffset() { return shared ? sharedOffset : Current().GetTextureOffset(TextureProperty); }

    public void SetTextureOffset(Vector2 offset)
    {
        if (!shared)
        {
            if (!OnLook())
            {
                meshRenderer.material.SetTextureOffset(TextureProperty, offset);
                return;
            }
            LookKey key = KeyOf(look);
            key.Offset = offset;
            Relook(key);
            return;
        }
        if (sharedOffset.Equals(offset))
            return;
        sharedOffset = offset;
        PlaceUv();
    }

    /// <summary>
    /// From now on the surface keeps its colour and texture placement in its mesh and draws with the
    /// material shared by the surfaces of its texture and tint (see the class remarks). What the
    /// surface showed so far is kept. Without the toolkit's default material there is nothing to
    /// share, and the surface goes on as before.
    /// </summary>
    public void ShareMaterial()
    {
        if (shared || qorGui3dFactory.DefaultMaterial == null)
            return;
        Material own = Current();
        sharedColor = own.GetMainColor();
        sharedScale = own.GetTextureScale(TextureProperty);
        sharedOffset = own.GetTextureOffset(TextureProperty);
        Texture texture = own.GetTexture(TextureProperty);
        Color tint = own.GetColor(TintColorProperty);
        shared = true;
        placedFrom = meshFilter.mesh.uv;
        DrawWith(meshRenderer, SharedMaterial(texture, tint, contrastingInk));
        if (look != null)
        {
            DropLook(look);
            look = null;
        }
        PaintShared();
    }

    public bool IsMaterialShared() { return shared; }

    /// <summary>
    /// From now on the surface, once shared, draws its texture as a pictogram: its dark strokes on
    /// white dark on its colour as before, or light where its colour is too dark for them, by the
    /// same rule as a text on its backing. A black state showed its pictogram as a black square.
    /// </summary>
    public void SetContrastingInk(bool contrasting)
    {
        if (contrastingInk == contrasting)
            return;
        contrastingInk = contrasting;
        if (!shared)
            return;
        Material drawn = meshRenderer.sharedMaterial;
        DrawWith(meshRenderer, SharedMaterial(drawn.GetTexture(TextureProperty), drawn.GetColor(TintColorProperty), contrasting));
        placedMaterial = null;
        PaintColours();
    }

    public bool GetContrastingInk() { return contrastingInk; }

    /// <summary>The shared material of the same texture and kind as the one given, in the tint given.</summary>
    public static Material Retinted(Material common, Color tint)
    {
        bool pictogram = false;
        foreach (KeyValuePair<SharedKey, Material> entry in sharedMaterials)
            if (entry.Value == common)
            {
                pictogram = entry.Key.Pictogram;
                break;
            }
        return SharedMaterial(common.GetTexture(TextureProperty), tint, pictogram);
    }

    /// <summary>Whether the material is one that shared surfaces draw with.</summary>
    public static bool IsSharedMaterial(Material material)
    {
        // Those made from another default material (a toolkit set up before) are no longer ours.
        if (material == null || !ReferenceEquals(qorGui3dFactory.DefaultMaterial, sharedBasis))
            return false;
        foreach (Material m in sharedMaterials.Values)
            if (m == material)
                return true;
        return false;
    }

    /// <summary>
    /// The material shared surfaces of the texture and tint draw with: the toolkit's default one
    /// with a white colour and the texture unplaced, made on first use. Entries whose material or
    /// texture is gone are dropped when a new one is made.
    /// </summary>
    public static Material SharedMaterial(Texture texture, Color tint)
    {
        return SharedMaterial(texture, tint, false);
    }

    /// <summary>The same, for a pictogram's surface when asked (see SetContrastingInk).</summary>
    public static Material SharedMaterial(Texture texture, Color tint, bool pictogram)
    {
        // Materials made from another default material (the toolkit set up again) are no longer ours.
        Material basis = qorGui3dFactory.DefaultMaterial;
        if (!ReferenceEquals(basis, sharedBasis))
        {
            sharedMaterials.Clear();
            sharedBasis = basis;
        }
        SharedKey key = new SharedKey();
        key.Texture = texture != null ? texture.GetInstanceID() : 0;
        key.Tint = tint;
        key.Pictogram = pictogram;
        Material material;
        if (sharedMaterials.TryGetValue(key, out material) && material != null && material.GetTexture(TextureProperty) == texture)
            return material;
        List<SharedKey> gone = null;
        foreach (KeyValuePair<SharedKey, Material> entry in sharedMaterials)
            if (entry.Value == null || (entry.Key.Texture != 0 && entry.Value.GetTexture(TextureProperty) == null))
            {
                if (gone == null)
                    gone = new List<SharedKey>();
                gone.Add(entry.Key);
            }
        if (gone != null)
            foreach (SharedKey k in gone)
                sharedMaterials.Remove(k);
        material = new Material(qorGui3dFactory.DefaultMaterial);
        if (pictogram)
        {
            Shader inked = Shader.Find(PictogramShaderName);
            if (inked != null)
                material.shader = inked;
        }
        material.SetMainColor(Color.White);
        material.SetTexture(TextureProperty, texture);
        material.SetTextureScale(TextureProperty, new Vector2(1f, 1f));
        material.SetTextureOffset(TextureProperty, new Vector2(0f, 0f));
        material.SetColor(TintColorProperty, tint);
        sharedMaterials[key] = material;
        return material;
    }

    // The colour into every vertex and the placement into the uv, as the shader would have applied
    // them from a material of the surface's own.
    void PaintShared()
    {
        PaintColours();
        PlaceUv();
    }

    void PaintColours()
    {
        Mesh mesh = meshFilter.mesh;
        int count = mesh.vertexCount;
        if (empty || count == 0)
            return;
        Color[] colours = new Color[count];
        for (int i = 0; i < count; i++)
            colours[i] = sharedColor;
        mesh.colors = colours;
        if (!contrastingInk)
            return;
        // The ink's lightness in the second uv, which the pictogram shader reads.
        float ink = qorGui3dTextRenderer.Contrasting(sharedColor).r;
        Vector2[] inks = new Vector2[count];
        for (int i = 0; i < count; i++)
            inks[i] = new Vector2(ink, 0f);
        mesh.uv2 = inks;
    }

    void PlaceUv()
    {
        Mesh mesh = meshFilter.mesh;
        int count = mesh.vertexCount;
        if (empty || count == 0 || placedFrom == null || placedFrom.Length != count)
            return;
        Vector2[] uv = new Vector2[count];
        for (int i = 0; i < count; i++)
            uv[i] = new Vector2(placedFrom[i].x * sharedScale.x + sharedOffset.x, placedFrom[i].y * sharedScale.y + sharedOffset.y);
        mesh.uv = uv;
    }

    public int GetCorners() { return corners; }
    public void SetCorners(int corners) { this.corners = corners; }
    public int GetCornerSegments() { return cornerSegments; }
    public void SetCornerSegments(int segments) { cornerSegments = segments; }
    public float GetCornerRadius() { return cornerRadius; }
    public void SetCornerRadius(float radius) { cornerRadius = radius; }
    public Mesh GetMesh() { return meshFilter.mesh; }

    public void Rebuild()
    {
        if (empty)
        {
            Mesh mesh = meshFilter.mesh;
            mesh.Clear();
            mesh.RecalculateBounds();
            return;
        }
        if (cornerRadius > 0f && cornerSegments > 0)
            meshFilter.mesh = qorMeshBuilder.BuildRoundedQuad(size.x, size.y, cornerRadius, cornerSegments, corners, meshFilter.mesh);
        else
            meshFilter.mesh = qorMeshBuilder.BuildQuad(size.x, size.y, meshFilter.mesh);
        if (shared)
        {
            placedFrom = meshFilter.mesh.uv;
            PaintShared();
        }
    }
}

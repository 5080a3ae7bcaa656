using VaravEngine;

/// <summary>
/// The meter's level bar: equal segments of four vertices each (segment k owns vertices 4k to
/// 4k + 3) whose vertex colours carry the segment's colour and alpha. Segments below the level
/// show the lit alpha, the others the unlit one. uv follows the positions, (x / width, y / height).
/// </summary>
public class qorGui3dMeshRenderer : qorIGui3dMeshRenderer
{
    const string ObjectName = "LevelBar";

    // Green to yellow, yellow to orange, orange to red: pairs of stops that share their colours at
    // the joins, so the bar's colours run on without a jump.
    static readonly Color[] GradientColors =
    {
        new Color(0f, 1f, 0f, 1f), new Color(1f, 0.921568632f, 0.0156862754f, 1f),
        new Color(1f, 0.921568632f, 0.0156862754f, 1f), new Color32(255, 165, 0, 255),
        new Color32(255, 165, 0, 255), new Color(1f, 0f, 0f, 1f),
    };
    static readonly float[] GradientPositions = { 0f, 0.5f, 0.5f, 0.75f, 0.75f, 1f };

    GameObject gameObject;
    Transform transform;
    MeshFilter meshFilter;
    MeshRenderer meshRenderer;
    int layout = 1;
    int direction;
    int segments;
    float unlitAlpha;
    float litAlpha;
    Vector3 size;
    bool empty;
    int level;

    public qorGui3dMeshRenderer()
    {
    }

    public void Init()
    {
        gameObject = new GameObject(ObjectName);
        transform = gameObject.transform;
        meshFilter = gameObject.AddComponent<MeshFilter>();
        meshRenderer = gameObject.AddComponent<MeshRenderer>();
        meshRenderer.castShadows = false;
        meshRenderer.receiveShadows = false;
        meshRenderer.enabled = true;
        meshRenderer.material = qorGui3dFactory.DefaultMaterial;
        meshRenderer.material.SetTexture(qorGui3dMaterialRenderer.TextureProperty, null);
        Build(20, 1, 0);
        ApplyLevelGradient();
    }

    public GameObject GetGameObject() { return gameObject; }
    public Transform GetTransform() { return transform; }
    public Vector3 GetSize() { return size; }
    public void SetSize(Vector3 value) { size = value; }
    public bool GetEmpty() { return empty; }

    public void SetEmpty(bool value)
    {
        if (value == empty)
            return;
        empty = value;
        Relayout();
    }

    public bool IsHidden() { return !meshRenderer.enabled; }
    public void SetHidden(bool hidden) { meshRenderer.enabled = !hidden; }
    public Color GetColor() { return meshRenderer.material.GetMainColor(); }
    public void SetColor(Color color) { meshRenderer.material.SetMainColor(color); }
    public Color GetTintColor() { return meshRenderer.material.GetColor(qorGui3dMaterialRenderer.TintColorProperty); }
    public void SetTintColor(Color color) { meshRenderer.material.SetColor(qorGui3dMaterialRenderer.TintColorProperty, color); }
    public Texture2D GetTexture() { return meshRenderer.material.GetTexture(qorGui3dMaterialRenderer.TextureProperty) as Texture2D; }
    public void SetTexture(Texture2D texture) { meshRenderer.material.SetTexture(qorGui3dMaterialRenderer.TextureProperty, texture); }
    public Vector2[] GetUv() { return meshFilter.mesh.uv; }
    public void SetUv(Vector2[] uv) { meshFilter.mesh.uv = uv; }
    public Vector2[] GetUv2() { return meshFilter.mesh.uv2; }
    public void SetUv2(Vector2[] uv) { meshFilter.mesh.uv2 = uv; }
    public Vector2 GetTextureScale() { return meshRenderer.material.GetTextureScale(qorGui3dMaterialRenderer.TextureProperty); }
    public void SetTextureScale(Vector2 scale) { meshRenderer.material.SetTextureScale(qorGui3dMaterialRenderer.TextureProperty, scale); }
    public Vector2 GetTextureOffset() { return meshRenderer.material.GetTextureOffset(qorGui3dMaterialRenderer.TextureProperty); }
    public void SetTextureOffset(Vector2 offset) { meshRenderer.material.SetTextureOffset(qorGui3dMaterialRenderer.TextureProperty, offset); }
    public Mesh GetMesh() { return meshFilter.mesh; }

    /// <summary>The builder's even row; callers relayout afterwards for another layout.</summary>
    public void Build(int segmentCount, int segmentLayout, int segmentDirection)
    {
        segments = segmentCount;
        layout = segmentLayout;
        direction = segmentDirection;
        Mesh mesh = meshFilter.mesh;
        if (empty)
        {
            Clear(mesh);
            return;
        }
        meshFilter.mesh = qorMeshBuilder.BuildSegmentedMesh(size.x, size.y, segments, size.x / (2 * segments), mesh);
    }

    public void Relayout()
    {
        Mesh mesh = meshFilter.mesh;
        if (empty)
        {
            Clear(mesh);
            return;
        }
        Vector3[] vertices = mesh.vertices;
        Vector2[] uv = mesh.uv;
        int count = vertices.Length;
        float w = size.x;
        float h = size.y;
        int n = segments;
        // A mesh emptied earlier keeps no vertices until the next Build: only the segments the
        // mesh has are moved.
        int present = System.Math.Min(n, System.Math.Min(count, uv.Length) / 4);
        bool horizontal = layout == 4 || (layout == 1 && direction == 0);
        bool vertical = layout == 1 && direction == 1;
        for (int k = 0; k < present; k++)
        {
            int v = 4 * k;
            if (horizontal)
            {
                float gap = w / (2 * n);
                float step = w / n + gap / n;
                float x0 = step * k;
                float x1 = x0 + (step - gap);
                vertices[v] = new Vector3(x0, 0f, 0f);
                vertices[v + 1] = new Vector3(x1, 0f, 0f);
                vertices[v + 2] = new Vector3(x0, -h, 0f);
                vertices[v + 3] = new Vector3(x1, -h, 0f);
            }
            else if (vertical)
            {
                float gap = h / (2 * n);
                float step = h / n + gap / n;
                float y0 = -h + step * k;
                float y1 = y0 + (step - gap);
                vertices[v] = new Vector3(0f, y0, 0f);
                vertices[v + 1] = new Vector3(0f, y1, 0f);
                vertices[v + 2] = new Vector3(w, y0, 0f);
                vertices[v + 3] = new Vector3(w, y1, 0f);
            }
            else if (layout == 2 || layout == 3)
            {
                float gap = layout == 2 ? w / (4 * n) : w / (2 * n);
                float step = w / n + gap / n;
                float x0 = step * k;
                float x1 = x0 + (step - gap);
                float top = layout == 2 ? -h + h * (v + 3) / count : -h * k / n;
                vertices[v] = new Vector3(x0, top, 0f);
                vertices[v + 1] = new Vector3(x1, top, 0f);
                vertices[v + 2] = new Vector3(x0, -h, 0f);
                vertices[v + 3] = new Vector3(x1, -h, 0f);
            }
            else
            {
                continue;
            }
            for (int i = v; i < v + 4; i++)
                uv[i] = new Vector2(vertices[i].x / w, vertices[i].y / h);
        }
        mesh.vertices = vertices;
        mesh.uv = uv;
    }

    public void SetAlphas(float unlit, float lit)
    {
        bool changed = false;
        if (unlit != unlitAlpha)
        {
            unlitAlpha = unlit;
            changed = true;
        }
        if (lit != litAlpha)
        {
            litAlpha = lit;
            changed = true;
        }
        if (empty || !changed)
            return;
        Mesh mesh = meshFilter.mesh;
        Color[] colors = mesh.colors;
        Paint(colors, 0, segments, level);
        mesh.colors = colors;
    }

    /// <summary>Colours segments first to the last; they all show the unlit alpha afterwards.</summary>
    public void SetColorFrom(Color color, int first)
    {
        if (empty)
            return;
        Mesh mesh = meshFilter.mesh;
        Color[] colors = mesh.colors;
        int end = System.Math.Min(segments, colors.Length / 4);
        for (int k = System.Math.Max(first, 0); k < end; k++)
            for (int i = 4 * k; i < 4 * k + 4; i++)
                colors[i] = new Color(color.r, color.g, color.b, unlitAlpha);
        mesh.colors = colors;
    }

    /// <summary>Repaints only the segments between the old and the new level.</summary>
    public void SetLevel(float fraction)
    {
        // An empty range makes the fraction 0 / 0: a bar with nothing to show is unlit, and a NaN
        // would pass the clamp and truncate to a segment index far out of range.
        if (float.IsNaN(fraction) || fraction < 0f)
            fraction = 0f;
        else if (fraction > 1f)
            fraction = 1f;
        int newLevel = (int)(segments * fraction);
        if (newLevel == level)
            return;
        int from = newLevel > level ? level : newLevel;
        int to = newLevel > level ? newLevel : level;
        if (!empty)
        {
            Mesh mesh = meshFilter.mesh;
            Color[] colors = mesh.colors;
            Paint(colors, from, to, newLevel);
            mesh.colors = colors;
        }
        level = newLevel;
    }

    /// <summary>
    /// Green at the first segment through yellow and orange to red at the last, every segment
    /// unlit; the next <see cref="SetLevel"/> lights the level's share again.
    /// </summary>
    public void ApplyLevelGradient()
    {
        SetAlphas(0.2f, 1.0f);
        // A bar of one segment takes the first colour rather than 1 / 0 x 0.
        float step = segments > 1 ? 1f / (segments - 1) : 0f;
        for (int k = 0; k < segments; k++)
            SetColorFrom(qorVectorUtility.EvaluateGradient(GradientColors, GradientPositions, step * k), k);
        // Every segment now shows the unlit alpha. SetLevel repaints only between the level it
        // keeps and the new one, so a kept level would take its share as lit already and leave
        // the bar dark when the same value is shown again. An empty bar was not painted and keeps
        // its level, as SetLevel keeps it there.
        if (!empty)
            level = 0;
    }

    // Segments [from, to) take the lit alpha below the level and the unlit one from it on. A level
    // kept from a longer bar than the mesh now has reaches no further than its vertices.
    void Paint(Color[] colors, int from, int to, int litBelow)
    {
        int end = System.Math.Min(to, colors.Length / 4);
        for (int k = System.Math.Max(from, 0); k < end; k++)
        {
            float alpha = k < litBelow ? litAlpha : unlitAlpha;
            for (int i = 4 * k; i < 4 * k + 4; i++)
                colors[i].a = alpha;
        }
    }

    static void Clear(Mesh mesh)
    {
        mesh.Clear();
        mesh.RecalculateBounds();
    }
}

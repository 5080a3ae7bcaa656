using VaravEngine;

/// <summary>
/// Draws an item's surface. Size and corner settings are only stored; the quad follows them at the
/// next <see cref="Rebuild"/> (the item rebuilds whenever its size changes).
/// </summary>
public class qorGui3dMaterialRenderer : qorIGui3dMaterialRenderer
{
    // The toolkit's shaders name their tint and texture so; the level bar and the text material share them.
    internal const string TintColorProperty = "_TintColor";
    internal const string TextureProperty = "_MainTex";

    MeshFilter meshFilter;
    MeshRenderer meshRenderer;
    Vector3 size;
    bool empty;
    int corners = 15;
    int cornerSegments;
    float cornerRadius;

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
        meshRenderer.material = qorGui3dFactory.DefaultMaterial;
        meshRenderer.material.SetTexture(TextureProperty, null);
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
    public Color GetColor() { return meshRenderer.material.GetMainColor(); }
    public void SetColor(Color color) { meshRenderer.material.SetMainColor(color); }
    public Color GetTintColor() { return meshRenderer.material.GetColor(TintColorProperty); }
    public void SetTintColor(Color color) { meshRenderer.material.SetColor(TintColorProperty, color); }
    public Texture2D GetTexture() { return meshRenderer.material.GetTexture(TextureProperty) as Texture2D; }
    public void SetTexture(Texture2D texture) { meshRenderer.material.SetTexture(TextureProperty, texture); }

    // The live camera picture shares the texture slot; a still picture is not one.
    public WebCamTexture GetWebCamTexture() { return meshRenderer.material.GetTexture(TextureProperty) as WebCamTexture; }

    public void SetWebCamTexture(WebCamTexture texture) { meshRenderer.material.SetTexture(TextureProperty, texture); }
    public Vector2[] GetUv() { return meshFilter.mesh.uv; }
    public void SetUv(Vector2[] uv) { meshFilter.mesh.uv = uv; }
    public Vector2[] GetUv2() { return meshFilter.mesh.uv2; }
    public void SetUv2(Vector2[] uv) { meshFilter.mesh.uv2 = uv; }
    public Vector2 GetTextureScale() { return meshRenderer.material.GetTextureScale(TextureProperty); }
    public void SetTextureScale(Vector2 scale) { meshRenderer.material.SetTextureScale(TextureProperty, scale); }
    public Vector2 GetTextureOffset() { return meshRenderer.material.GetTextureOffset(TextureProperty); }
    public void SetTextureOffset(Vector2 offset) { meshRenderer.material.SetTextureOffset(TextureProperty, offset); }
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
    }
}

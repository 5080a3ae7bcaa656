using VaravEngine;

/// <summary>
/// An item's surface: a flat quad, with optional rounded corners, on the item's own game object,
/// drawn with one material whose colour, tint, texture and texture placement widgets set.
/// </summary>
public interface qorIGui3dMaterialRenderer
{
    GameObject GetGameObject();
    Vector3 GetSize();
    void SetSize(Vector3 size);
    bool GetEmpty();
    void SetEmpty(bool empty);
    bool IsHidden();
    void SetHidden(bool hidden);
    Color GetColor();
    void SetColor(Color color);
    Color GetTintColor();
    void SetTintColor(Color color);
    Texture2D GetTexture();
    void SetTexture(Texture2D texture);
    WebCamTexture GetWebCamTexture();
    void SetWebCamTexture(WebCamTexture texture);
    Vector2[] GetUv();
    void SetUv(Vector2[] uv);
    Vector2[] GetUv2();
    void SetUv2(Vector2[] uv);
    Vector2 GetTextureScale();
    void SetTextureScale(Vector2 scale);
    Vector2 GetTextureOffset();
    void SetTextureOffset(Vector2 offset);
    int GetCorners();
    void SetCorners(int corners);
    int GetCornerSegments();
    void SetCornerSegments(int segments);
    float GetCornerRadius();
    void SetCornerRadius(float radius);
    Mesh GetMesh();
    void Rebuild();
    /// <summary>Colour and texture placement into the mesh, drawn with a material many such surfaces share.</summary>
    void ShareMaterial();
    /// <summary>Whether the texture is a pictogram whose dark strokes are drawn light on a colour too dark for them.</summary>
    void SetContrastingInk(bool contrasting);
    bool GetContrastingInk();
}

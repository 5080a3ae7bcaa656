using VaravEngine;

/// <summary>
/// A level bar: a row or column of equal segments on a game object of its own, whose vertex
/// colours show how many of them are lit.
/// </summary>
public interface qorIGui3dMeshRenderer
{
    GameObject GetGameObject();
    Transform GetTransform();
    Vector3 GetSize();
    /// <summary>Only stores the size; <see cref="Build"/> and <see cref="Relayout"/> use it.</summary>
    void SetSize(Vector3 size);
    bool GetEmpty();
    /// <summary>Lays the segments out again when the value changes.</summary>
    void SetEmpty(bool empty);
    bool IsHidden();
    void SetHidden(bool hidden);
    Color GetColor();
    void SetColor(Color color);
    Color GetTintColor();
    void SetTintColor(Color color);
    Texture2D GetTexture();
    void SetTexture(Texture2D texture);
    Vector2[] GetUv();
    void SetUv(Vector2[] uv);
    Vector2[] GetUv2();
    void SetUv2(Vector2[] uv);
    Vector2 GetTextureScale();
    void SetTextureScale(Vector2 scale);
    Vector2 GetTextureOffset();
    void SetTextureOffset(Vector2 offset);
    Mesh GetMesh();
    void Build(int segments, int layout, int direction);
    void SetAlphas(float unlitAlpha, float litAlpha);
    void SetColorFrom(Color color, int firstSegment);
    void SetLevel(float fraction);
    void ApplyLevelGradient();
    void Relayout();
}

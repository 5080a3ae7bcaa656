using VaravEngine;

/// <summary>
/// One line of text on a game object of its own, anchored in a box. The setters only store:
/// nothing reaches the text mesh before <see cref="Apply"/>, except the anchor.
/// </summary>
public interface qorIGui3dTextRenderer
{
    GameObject GetGameObject();
    Transform GetTransform();
    /// <summary>Kept for callers (minimum x, minimum y, maximum x, maximum y); the renderer never reads them.</summary>
    Vector4 GetLimits();
    void SetLimits(Vector4 limits);
    Vector3 GetBoxSize();
    void SetBoxSize(Vector3 size);
    Vector3 GetOffset();
    void SetOffset(Vector3 offset);
    Color GetTextColor();
    void SetTextColor(Color color);
    Color GetPlaceholderColor();
    void SetPlaceholderColor(Color color);
    bool GetMarked();
    void SetMarked(bool marked);
    bool GetMasked();
    void SetMasked(bool masked);
    string GetPlaceholder();
    void SetPlaceholder(string placeholder);
    string GetText();
    void SetText(string text);
    Bounds GetBounds();
    float GetTextHeight();
    void SetTextHeight(float height);
    float GetFontFactor();
    void SetFontFactor(float factor);
    FontStyle GetTextStyle();
    void SetTextStyle(FontStyle style);
    FontStyle GetPlaceholderStyle();
    void SetPlaceholderStyle(FontStyle style);
    TextAnchor GetAnchor();
    /// <summary>Goes to the text mesh at once.</summary>
    void SetAnchor(TextAnchor anchor);
    bool GetUnclipped();
    void SetUnclipped(bool unclipped);
    /// <summary>Whether a plain patch stands behind the glyphs, black or white against the text's colour.</summary>
    bool GetBacked();
    void SetBacked(bool backed);
    /// <summary>The layer the text is drawn on, and its backing with it.</summary>
    void SetLayer(int layer);
    Vector3 MeasureText(string text);
    void ResetLimits();
    void Apply();
    /// <summary>While unclipped, drawn with a material such texts share, so that they batch.</summary>
    void ShareMaterial();
}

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
    /// <summary>Whether the words stand fitted into the box at the height as the last KeepFitted left them.</summary>
    bool IsFitted(string words, float height, Vector2 box);
    /// <summary>Notes that the text, as applied now, is the words fitted into the box at the height, made smaller that many steps.</summary>
    void KeepFitted(string words, float height, Vector2 box, int steps);
    /// <summary>The steps the last fitting into that box at that height took; 0 when it was another.</summary>
    int FittedSteps(float height, Vector2 box);
    void ResetLimits();
    void Apply();
    /// <summary>While unclipped, drawn with a material such texts share, so that they batch.</summary>
    void ShareMaterial();
}

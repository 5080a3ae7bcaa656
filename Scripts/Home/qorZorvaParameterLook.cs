using VaravEngine;

/// <summary>
/// A look of the carrier as the pop-up and list widgets capture it: its background's texture,
/// placement and colour, and its text colour. Each widget keeps its own kind of it.
/// </summary>
public class qorZorvaParameterLook
{
    public Texture2D Texture;
    public Vector2 TextureOffset = new Vector2(0f, 0f);
    public Vector2 TextureScale = new Vector2(0f, 0f);
    public Color MainColor = Color.White;
    public Color TextColor = Color.White;
}

using VaravEngine;

/// <summary>A look of the carrier: its background's texture, placement and colour, and its text colour.</summary>
public class qorZorvaParameterState01
{
    public Texture2D Texture;
    public Vector2 TextureOffset = new Vector2(0f, 0f);
    public Vector2 TextureScale = new Vector2(0f, 0f);
    public Color MainColor = Color.White;
    public Color TextColor = Color.White;

    public qorZorvaParameterState01()
    {
    }
}

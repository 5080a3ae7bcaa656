using VaravEngine;

/// <summary>A look of the carrier with the text shown in it.</summary>
public class qorZorvaParameterState07
{
    public Texture2D Texture;
    public string Text = "";
    public Vector2 TextureOffset = new Vector2(0f, 0f);
    public Vector2 TextureScale = new Vector2(0f, 0f);
    public Color MainColor = Color.White;
    public Color TextColor = Color.White;

    public qorZorvaParameterState07()
    {
    }
}

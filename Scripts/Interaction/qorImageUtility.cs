using VaravEngine;

/// <summary>What loading a floor-plan picture needs: a texture from encoded bytes, and the texture coordinates of a part of a picture.</summary>
public static class qorImageUtility
{
    // A compressed format: the decoder replaces it with an uncompressed one of the picture's size.
    const TextureFormat PlaceholderFormat = TextureFormat.PVRTC_RGBA4;

    /// <summary>
    /// A texture of the PNG or JPEG picture in the bytes. The placeholder is never uploaded: no
    /// device here takes its compressed format, so only the decoded picture goes to the device.
    /// </summary>
    public static Texture2D TextureFromBytes(byte[] bytes)
    {
        Texture2D texture = new Texture2D(2, 2, PlaceholderFormat, false);
        texture.LoadImage(bytes);
        texture.Apply(false, false);
        return texture;
    }

    /// <summary>
    /// The texture coordinates (top left, bottom left, top right, bottom right) of a c x d
    /// rectangle at (a, b) in a w x h picture whose y runs downwards. An offset beyond the
    /// picture wraps into it, keeping its sign.
    /// </summary>
    public static Vector2[] FitRect(float w, float h, float a, float b, float c, float d)
    {
        // The remainder of a float division takes the sign of the dividend.
        float x0 = -(a % w);
        float y0 = -(b % h);
        float x1 = x0 + c;
        float y1 = y0 + d;
        float left = x0 / w;
        float right = x1 / w;
        float top = (h - y0) / h;
        float bottom = (h - y1) / h;
        return new Vector2[] { new Vector2(left, top), new Vector2(left, bottom), new Vector2(right, top), new Vector2(right, bottom) };
    }
}

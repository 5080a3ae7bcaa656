using System;
using System.Runtime.InteropServices;
using VaravEngine;

/// <summary>What loading a floor-plan picture needs: a texture from encoded bytes, and the texture coordinates of a part of a picture.</summary>
public static class qorImageUtility
{
    // A compressed format: the decoder replaces it with an uncompressed one of the picture's size.
    const TextureFormat PlaceholderFormat = TextureFormat.PVRTC_RGBA4;

    /// <summary>
    /// A texture of the PNG or JPEG picture in the bytes. The placeholder is never uploaded: no
    /// device here takes its compressed format, so only the decoded picture goes to the device.
    /// The texture keeps no pixels of its own once uploaded: nothing reads a plan picture back, and
    /// a copy of every picture beside the device's was 15 MB of the demo client's peak. Null for a
    /// picture whose header reads and whose rows do not decode: the loader would show its own
    /// placeholder in its place, and a plan shown so is no plan at all.
    /// </summary>
    public static Texture2D TextureFromBytes(byte[] bytes)
    {
        int width, height, pixelBytes;
        if (bytes == null || bytes.Length == 0 || !qorPictureInfo(bytes, bytes.Length, out width, out height, out pixelBytes))
            return null;
        Texture2D texture = new Texture2D(2, 2, PlaceholderFormat, false);
        // The placeholder is 8 x 8: a picture of that size is decoded again to tell them apart.
        bool decoded = texture.LoadImage(bytes) && texture.width == width && texture.height == height &&
                       (width != PlaceholderSide || height != PlaceholderSide ||
                        qorDecodePictureReduced(bytes, bytes.Length, width, height, new byte[width * height * pixelBytes]));
        if (!decoded)
        {
            VaravEngine.Object.DestroyImmediate(texture, false);
            return null;
        }
        texture.Apply(false, true);
        return texture;
    }

    // The side of the loader's placeholder for what it does not decode.
    const int PlaceholderSide = 8;

    /// <summary>
    /// As <see cref="TextureFromBytes(byte[])"/>, but a picture larger than the given size in both
    /// directions is decoded straight to the smallest size of its own aspect that still covers it,
    /// each pixel the mean of the part of the picture it covers, so that neither the device nor the
    /// memory ever holds more pixels than the screen shows. A picture that would lose less than a
    /// quarter of its pixels is decoded as it stands. Null for a picture the decoders do not weigh,
    /// and for one to reduce that the reducing decoder does not take (damaged past its header):
    /// decoded whole, it would take what it was weighed not to. Width and height are the
    /// picture's own size.
    /// </summary>
    public static Texture2D TextureFromBytes(byte[] bytes, int shownWidth, int shownHeight, out int width, out int height)
    {
        int pixelBytes, w, h;
        width = height = 0;
        if (bytes == null || bytes.Length == 0 || !qorPictureInfo(bytes, bytes.Length, out width, out height, out pixelBytes))
            return null;
        if (ReducedSize(width, height, shownWidth, shownHeight, out w, out h))
        {
            byte[] pixels = new byte[w * h * pixelBytes];
            if (!qorDecodePictureReduced(bytes, bytes.Length, w, h, pixels))
                return null;
            Texture2D reduced = new Texture2D(w, h, pixelBytes == 3 ? TextureFormat.RGB24 : TextureFormat.RGBA32, false);
            reduced.LoadRawTextureData(pixels);
            reduced.Apply(false, true);
            return reduced;
        }
        Texture2D texture = TextureFromBytes(bytes);
        if (texture == null)
            return null;
        width = texture.width;
        height = texture.height;
        return texture;
    }

    /// <summary>
    /// A texture of the region width x height at (x, y) from the top left of the PNG or JPEG
    /// picture, each of its keptWidth x keptHeight pixels the mean of the part of the region it
    /// covers; null when the reducing decoder does not take the picture or the sizes.
    /// </summary>
    public static Texture2D TextureOfRegion(byte[] bytes, int x, int y, int width, int height, int keptWidth, int keptHeight)
    {
        int storedWidth, storedHeight, pixelBytes;
        if (bytes == null || bytes.Length == 0 || !qorPictureInfo(bytes, bytes.Length, out storedWidth, out storedHeight, out pixelBytes))
            return null;
        byte[] pixels = new byte[(long)keptWidth * keptHeight * pixelBytes];
        if (!qorDecodePictureRegion(bytes, bytes.Length, x, y, width, height, keptWidth, keptHeight, pixels))
            return null;
        Texture2D texture = new Texture2D(keptWidth, keptHeight, pixelBytes == 3 ? TextureFormat.RGB24 : TextureFormat.RGBA32, false);
        texture.LoadRawTextureData(pixels);
        texture.Apply(false, true);
        return texture;
    }

    /// <summary>
    /// The pixels of the PNG or JPEG picture, rows from the bottom up as a texture takes them:
    /// reduced as <see cref="TextureFromBytes(byte[], int, int, out int, out int)"/> reduces it to
    /// a shown size, or at its own size for a shown size of 0. Null for a picture the decoders do
    /// not weigh or do not decode to its last row. Only the picture decoders run, no engine object
    /// is made: it runs on any thread, and the frame only makes the texture of what it gives.
    /// </summary>
    public static byte[] PixelsOfPicture(byte[] bytes, int shownWidth, int shownHeight, out int width, out int height, out int pixelBytes)
    {
        int storedWidth, storedHeight;
        width = height = pixelBytes = 0;
        if (bytes == null || bytes.Length == 0 || !qorPictureInfo(bytes, bytes.Length, out storedWidth, out storedHeight, out pixelBytes))
            return null;
        int w, h;
        if (shownWidth <= 0 || shownHeight <= 0 || !ReducedSize(storedWidth, storedHeight, shownWidth, shownHeight, out w, out h))
        {
            w = storedWidth;
            h = storedHeight;
        }
        byte[] pixels = new byte[(long)w * h * pixelBytes];
        if (!qorDecodePictureReduced(bytes, bytes.Length, w, h, pixels))
            return null;
        width = w;
        height = h;
        return pixels;
    }

    /// <summary>As <see cref="TextureOfRegion"/>, the pixels only (keptWidth x keptHeight): on any thread.</summary>
    public static byte[] PixelsOfRegion(byte[] bytes, int x, int y, int width, int height, int keptWidth, int keptHeight, out int pixelBytes)
    {
        int storedWidth, storedHeight;
        pixelBytes = 0;
        if (bytes == null || bytes.Length == 0 || !qorPictureInfo(bytes, bytes.Length, out storedWidth, out storedHeight, out pixelBytes))
            return null;
        byte[] pixels = new byte[(long)keptWidth * keptHeight * pixelBytes];
        if (!qorDecodePictureRegion(bytes, bytes.Length, x, y, width, height, keptWidth, keptHeight, pixels))
            return null;
        return pixels;
    }

    /// <summary>
    /// A texture of decoded pixels (<see cref="PixelsOfPicture"/>, <see cref="PixelsOfRegion"/>),
    /// uploaded and keeping no copy of its own; null for no pixels or pixels of another size.
    /// </summary>
    public static Texture2D TextureOfPixels(byte[] pixels, int width, int height, int pixelBytes)
    {
        if (pixels == null || width <= 0 || height <= 0 || (pixelBytes != 3 && pixelBytes != 4) ||
            (long)width * height * pixelBytes != pixels.LongLength)
            return null;
        Texture2D texture = new Texture2D(width, height, pixelBytes == 3 ? TextureFormat.RGB24 : TextureFormat.RGBA32, false);
        texture.LoadRawTextureData(pixels);
        texture.Apply(false, true);
        return texture;
    }

    [DllImport("__Internal")]
    [return: MarshalAs(UnmanagedType.I1)]
    static extern bool qorDecodePictureRegion(byte[] bytes, int length, int x, int y, int regionWidth, int regionHeight, int width,
                                              int height, byte[] pixels);

    [DllImport("__Internal")]
    [return: MarshalAs(UnmanagedType.I1)]
    static extern bool qorPictureInfo(byte[] bytes, int length, out int width, out int height, out int pixelBytes);

    [DllImport("__Internal")]
    [return: MarshalAs(UnmanagedType.I1)]
    static extern bool qorDecodePictureReduced(byte[] bytes, int length, int width, int height, byte[] pixels);

    /// <summary>
    /// The size a width x height picture is reduced to so as to cover shown width x shown height
    /// once fitted into it keeping its aspect; false when it keeps its own size.
    /// </summary>
    public static bool ReducedSize(int width, int height, int shownWidth, int shownHeight, out int w, out int h)
    {
        return qor.Zorva.qorPlanPictures.ReducedSize(width, height, shownWidth, shownHeight, out w, out h);
    }

    /// <summary>
    /// Whether every pixel of the encoded picture is sure to be fully opaque, read from its header
    /// alone: a JPEG, or a PNG whose colour type has no alpha channel (grey, colour, a palette) and
    /// which carries no transparency chunk before its image data. Anything else, damaged or cut
    /// short included, answers false.
    /// </summary>
    public static bool IsOpaqueImage(byte[] bytes)
    {
        if (bytes == null)
            return false;
        if (bytes.Length >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
            return true;
        for (int i = 0; i < PngSignature.Length; i++)
            if (i >= bytes.Length || bytes[i] != PngSignature[i])
                return false;
        // The header chunk comes first: its colour type is the tenth byte of its data.
        if (bytes.Length < 33 || !IsChunk(bytes, 12, "IHDR"))
            return false;
        int colourType = bytes[25];
        if (colourType != 0 && colourType != 2 && colourType != 3)
            return false;
        long offset = 8;
        while (offset + 8 <= bytes.Length)
        {
            long length = ((long)bytes[offset] << 24) | ((long)bytes[offset + 1] << 16) | ((long)bytes[offset + 2] << 8) | bytes[offset + 3];
            if (IsChunk(bytes, (int)offset + 4, "tRNS"))
                return false;
            if (IsChunk(bytes, (int)offset + 4, "IDAT"))
                return true;
            // The length, the type, the data and the check sum.
            offset += 12 + length;
        }
        return false;
    }

    static readonly byte[] PngSignature = { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A };

    static bool IsChunk(byte[] bytes, int at, string type)
    {
        for (int i = 0; i < 4; i++)
            if (bytes[at + i] != (byte)type[i])
                return false;
        return true;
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

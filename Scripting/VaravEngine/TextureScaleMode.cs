namespace VaravEngine
{
    // How GUI.DrawTexture puts an image into a rectangle.
    public enum TextureScaleMode
    {
        // The image fills the rectangle.
        StretchToFill = 0,
        // The aspect ratio is kept; the image's centred part that fills the rectangle shows.
        ScaleAndCrop = 1,
        // The aspect ratio is kept; the drawn rectangle shrinks, centred, until the whole image fits.
        ScaleToFit = 2,
    }
}

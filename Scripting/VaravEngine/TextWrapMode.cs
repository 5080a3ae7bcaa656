namespace VaravEngine
{
    // How generated text that does not fit its extents is treated. The fitting modes need a
    // dynamic font.
    public enum TextWrapMode
    {
        // Wraps at the width and stops at the height.
        Wrap = 0,
        // No limits.
        Overflow = 1,
        // The largest size not above the one asked for that fits.
        ShrinkToFit = 2,
        // The largest size from the one asked for up that fits.
        GrowToFit = 3,
        // Shrinks or grows, whichever fits.
        BestFit = 4
    }
}

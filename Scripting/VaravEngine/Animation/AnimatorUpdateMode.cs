namespace VaravEngine
{
    // When an animator is evaluated: with the frame, with the fixed-rate physics step, or with the
    // frame at an unscaled time.
    public enum AnimatorUpdateMode
    {
        Normal = 0,
        AnimatePhysics = 1,
        UnscaledTime = 2,
    }
}

namespace VaravEngine
{
    // Whether an animator is evaluated always or only while one of its renderers is visible.
    public enum AnimatorCullingMode
    {
        AlwaysAnimate = 0,
        BasedOnRenderers = 1,
    }
}

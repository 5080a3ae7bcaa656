namespace VaravEngine
{
    // Whether a component animates always, or only while a renderer of its hierarchy is seen.
    public enum AnimationCullingType
    {
        AlwaysAnimate = 0,
        AnimateWhileVisible = 1
    }
}

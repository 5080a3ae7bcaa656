namespace VaravEngine
{
    // How a state's values meet those of the others: blended by weight, or added on top.
    public enum AnimationBlendMode
    {
        Blend = 0,
        Additive = 1
    }
}

namespace VaravEngine
{
    // How a 3D source fades with distance; Custom follows the source's rolloff curve.
    public enum AudioRolloffMode
    {
        Logarithmic = 0,
        Linear = 1,
        Custom = 2
    }
}

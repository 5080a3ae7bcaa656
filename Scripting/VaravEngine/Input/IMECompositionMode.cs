namespace VaravEngine
{
    // Stored and returned by the input manager as it stands; nothing here reads the values.
    public enum IMECompositionMode
    {
        Auto = 0,
        On = 1,
        Off = 2
    }
}

namespace VaravEngine
{
    // The number of one of the engine's 27 stored reverb settings (0 to 26); User, and any larger
    // number, means the component's own settings.
    public enum AudioReverbPreset
    {
        Off = 0,
        User = 27
    }
}

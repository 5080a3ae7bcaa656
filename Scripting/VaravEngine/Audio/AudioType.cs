namespace VaravEngine
{
    // The kind of sound data a download holds; Unknown lets the URL's extension decide.
    public enum AudioType
    {
        Unknown = 0,
        Aiff = 2,
        It = 10,
        Mod = 12,
        Mpeg = 13,
        OggVorbis = 14,
        S3m = 17,
        Wav = 20,
        Xm = 21,
        AudioQueue = 24
    }
}

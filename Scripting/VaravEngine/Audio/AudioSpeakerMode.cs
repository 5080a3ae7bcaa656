namespace VaravEngine
{
    // The audio kit's speaker-mode numbers. A new audio manager asks for Stereo, and the kit falls
    // back to it when it refuses a mode; MatrixStereo folds surround into two channels, so any
    // driver takes it.
    public enum AudioSpeakerMode
    {
        Raw = 0,
        Mono = 1,
        Stereo = 2,
        Quad = 3,
        Surround = 4,
        FivePointOne = 5,
        SevenPointOne = 6,
        MatrixStereo = 7
    }
}

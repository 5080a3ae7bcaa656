namespace VaravEngine
{
    // The window a spectrum is taken through, the audio kit's window numbers.
    public enum FFTWindow
    {
        Rectangle = 0,
        Triangle = 1,
        Hamming = 2,
        Hanning = 3,
        Blackman = 4,
        BlackmanHarris = 5
    }
}

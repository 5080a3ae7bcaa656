namespace VaravEngine
{
    // How time runs past the end of a clip or a curve's keys. Passed to the engine as the number.
    public enum WrapMode
    {
        Default = 0,
        Once = 1,
        Loop = 2,
        PingPong = 4,
        ClampForever = 8
    }
}

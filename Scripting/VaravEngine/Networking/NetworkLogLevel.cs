namespace VaravEngine
{
    // How much the network manager logs.
    public enum NetworkLogLevel
    {
        ErrorsOnly = 0,
        Informational = 1,
        Full = 2
    }
}

namespace VaravEngine
{
    // The system activity indicator's looks, by the values the shell hands to the platform's
    // indicator; None (-1) shows no indicator at all.
    public enum ActivityIndicatorStyle
    {
        None = -1,
        LargeWhite = 0,
        SmallWhite = 1,
        SmallGray = 2
    }
}

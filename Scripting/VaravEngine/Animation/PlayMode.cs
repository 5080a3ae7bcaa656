namespace VaravEngine
{
    // Which other states a play or cross-fade stops: those of the played state's layer, or all.
    public enum PlayMode
    {
        StopSameLayer = 0,
        StopAllLayers = 4
    }
}

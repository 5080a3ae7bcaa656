namespace VaravEngine
{
    // The older way of saying how a clip plays, still taken by Play: 1 queues the clip behind the
    // others; 0 and 2 play it at once.
    public enum LegacyPlayMode
    {
        Immediate = 0,
        Queued = 1,
        ImmediateWithOthers = 2
    }
}

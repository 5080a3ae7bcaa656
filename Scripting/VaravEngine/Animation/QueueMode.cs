namespace VaravEngine
{
    // When a queued play starts: once the others have finished, or at once.
    public enum QueueMode
    {
        WaitForOthers = 0,
        PlayNow = 1
    }
}

namespace VaravEngine
{
    // Passed on to the engine, which delivers the message the same way whatever the value.
    public enum SendMessageOptions
    {
        RequireReceiver = 0,
        DontRequireReceiver = 1
    }
}

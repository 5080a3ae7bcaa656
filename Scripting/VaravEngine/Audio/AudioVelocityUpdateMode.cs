namespace VaravEngine
{
    // When a source or listener measures its velocity. Automatic becomes FixedStep at the first
    // update when the object or an ancestor has a rigid body, PerFrame otherwise.
    public enum AudioVelocityUpdateMode
    {
        Automatic = 0,
        FixedStep = 1,
        PerFrame = 2
    }
}

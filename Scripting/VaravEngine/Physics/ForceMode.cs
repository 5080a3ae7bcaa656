namespace VaravEngine
{
    // How a force reaches a body: 0 force, 1 impulse, 2 velocity change, 3 smooth impulse, 4 smooth
    // velocity change, 5 acceleration; passed to the kit unchanged.
    public enum ForceMode
    {
        Force = 0,
        Impulse = 1,
        VelocityChange = 2,
        Acceleration = 5
    }
}

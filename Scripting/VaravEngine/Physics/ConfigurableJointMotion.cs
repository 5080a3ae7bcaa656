namespace VaravEngine
{
    // How one degree of freedom of a configurable joint may move.
    public enum ConfigurableJointMotion
    {
        Locked = 0,
        Limited = 1,
        Free = 2
    }
}

namespace VaravEngine
{
    // How much of the asked way a path covers.
    public enum NavMeshPathStatus
    {
        PathComplete = 0,
        PathPartial = 1,
        PathInvalid = 2
    }
}

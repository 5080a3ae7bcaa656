namespace VaravEngine
{
    // Which drives turn a configurable joint: the twist and swing drives, or the one slerp drive.
    public enum RotationDriveMode
    {
        TwistAndSwing = 0,
        Slerp = 1
    }
}

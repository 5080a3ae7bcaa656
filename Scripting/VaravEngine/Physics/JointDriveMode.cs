namespace VaravEngine
{
    // What a drive follows: bit 1 the target position, bit 2 the target velocity.
    public enum JointDriveMode
    {
        None = 0,
        Position = 1,
        Velocity = 2,
        PositionAndVelocity = 3
    }
}

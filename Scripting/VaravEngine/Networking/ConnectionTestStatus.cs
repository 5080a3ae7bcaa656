namespace VaravEngine
{
    // What the connection test found out about how others reach this device.
    public enum ConnectionTestStatus
    {
        Error = -2,
        // No result yet: the test has not run or is running.
        Undetermined = -1,
        PublicAddressReachable = 2,
        PublicAddressPortBlocked = 3,
        PublicAddressNoServer = 4,
        NatPortRestrictedCone = 5,
        NatSymmetric = 6,
        NatFullCone = 7,
        NatAddressRestrictedCone = 8
    }
}

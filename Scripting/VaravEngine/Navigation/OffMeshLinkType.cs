namespace VaravEngine
{
    // The kind of an off-mesh link, passed through as the navigation mesh stores it.
    public enum OffMeshLinkType
    {
        Manual = 0,
        DropDown = 1,
        JumpAcross = 2
    }
}

namespace VaravEngine
{
    // How a configurable joint pulls its bodies back when they drift past the projection tolerances.
    public enum JointProjectionMode
    {
        None = 0,
        PointMinimumDistance = 1,
        LinearMinimumDistance = 2
    }
}

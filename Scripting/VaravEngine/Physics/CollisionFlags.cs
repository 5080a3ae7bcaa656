namespace VaravEngine
{
    // Where a character controller's move touched something; the physics kit's bits, passed on unchanged.
    public enum CollisionFlags
    {
        None = 0,
        Sides = 1,
        Above = 2,
        Below = 4
    }
}

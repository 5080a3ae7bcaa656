namespace VaravEngine
{
    // How a legacy particle renderer draws each particle.
    public enum ParticleRenderMode
    {
        Billboard = 0,
        StretchedAhead = 1,
        SortedBillboard = 2,
        Stretched = 3,
        HorizontalBillboard = 4,
        VerticalBillboard = 5
    }
}

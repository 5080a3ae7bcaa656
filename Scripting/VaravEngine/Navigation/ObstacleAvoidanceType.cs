namespace VaravEngine
{
    // How carefully an agent steers round others: not at all, or one of the crowd's four quality
    // levels, the highest for a new agent.
    public enum ObstacleAvoidanceType
    {
        None = 0,
        LowQuality = 1,
        MediumQuality = 2,
        GoodQuality = 3,
        HighQuality = 4
    }
}

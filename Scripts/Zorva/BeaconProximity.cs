/// <summary>How near a beacon is, in the plugin's report codes.</summary>
public enum BeaconProximity
{
    Unknown = 0,
    Far = 1,
    Near = 2,
    Immediate = 3
}

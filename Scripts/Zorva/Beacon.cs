/// <summary>One ranged beacon as the plugin's report gives it.</summary>
public struct Beacon
{
    public string UUID;
    public int major;
    public int minor;
    public BeaconProximity proximity;
    public int RSSI;
    public double accuracy;

    public Beacon(string uuid, int major, int minor, BeaconProximity proximity, int rssi, double accuracy)
    {
        UUID = uuid;
        this.major = major;
        this.minor = minor;
        this.proximity = proximity;
        RSSI = rssi;
        this.accuracy = accuracy;
    }

    public string Describe()
    {
        return "UUID: " + UUID + " major: " + major + " minor: " + minor + " proximity: " + proximity;
    }
}

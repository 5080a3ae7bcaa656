using System;
using System.Collections.Generic;
using System.Globalization;
using System.Runtime.InteropServices;
using VaravEngine;

/// <summary>
/// The beacon plugin's receiver on the managed side: starts and stops scanning and turns the
/// plugin's ranging reports into the list of known beacons and three events. The plugin addresses
/// its reports to the game object by name, so the object that carries this component is named
/// "IBeaconReceiver".
/// </summary>
public class iBeaconReceiver : MonoBehaviour
{
    public string UUID;
    public string regionIdentifier;
    List<Beacon> knownBeacons;

    static iBeaconReceiver instance;

    public static event Action<List<Beacon>> BeaconsRanged;
    public static event Action<Beacon> BeaconFound;
    public static event Action<Beacon> BeaconLost;

    [DllImport("__Internal")]
    static extern void InitReceiver(string uuid, string regionIdentifier, [MarshalAs(UnmanagedType.I1)] bool log);

    [DllImport("__Internal")]
    static extern void StopIOSScan();

    void Awake()
    {
        RegisterInstance();
        CreateBeaconList();
    }

    void RegisterInstance()
    {
        instance = this;
    }

    void CreateBeaconList()
    {
        knownBeacons = new List<Beacon>();
    }

    /// <summary>Fails while no receiver has registered itself.</summary>
    public static void StartScan()
    {
        InitReceiver(instance.UUID, instance.regionIdentifier, true);
    }

    /// <summary>The plugin adds the region once more.</summary>
    public static void RepeatScan()
    {
        InitReceiver(instance.UUID, instance.regionIdentifier, true);
    }

    public static void StopScan()
    {
        StopIOSScan();
    }

    /// <summary>
    /// One report: records "UUID,major,minor,proximity,RSSI,accuracy;" in the platform's order.
    /// A malformed record ends the report where it stands (the delivery logs the error): the
    /// records before it count, and no lost or ranged events follow.
    /// </summary>
    public void RangeBeacons(string report)
    {
        if (string.IsNullOrEmpty(report))
            return;
        string[] records = report.Substring(0, report.Length - 1).Split(';');
        List<string> seen = new List<string>();
        foreach (string record in records)
        {
            string[] fields = record.Split(',');
            seen.Add(fields[0]);
            Beacon beacon = new Beacon(fields[0], ParseInteger(fields[1]), ParseInteger(fields[2]), (BeaconProximity)ParseInteger(fields[3]),
                                       ParseInteger(fields[4]), double.Parse(fields[5], NumberStyles.Float, CultureInfo.InvariantCulture));
            int match = -1;
            for (int i = 0; i < knownBeacons.Count; i++)
            {
                Beacon known = knownBeacons[i];
                if (string.Equals(known.UUID, beacon.UUID, StringComparison.Ordinal) && known.major == beacon.major && known.minor == beacon.minor)
                    match = i;
            }
            if (match >= 0)
                knownBeacons.RemoveAt(match);
            else if (BeaconFound != null)
                BeaconFound(beacon);
            knownBeacons.Add(beacon);
        }
        // Lost goes by UUID only; the index stays put after a removal so the next entry is seen too.
        for (int i = 0; i < knownBeacons.Count;)
        {
            Beacon known = knownBeacons[i];
            if (seen.Contains(known.UUID))
            {
                i++;
                continue;
            }
            if (BeaconLost != null)
                BeaconLost(known);
            knownBeacons.RemoveAt(i);
        }
        if (BeaconsRanged != null)
            BeaconsRanged(knownBeacons);
    }

    static int ParseInteger(string field)
    {
        return int.Parse(field, NumberStyles.Integer, CultureInfo.InvariantCulture);
    }
}

using System;
using System.Collections.Generic;

/// <summary>
/// The controller behind the beacon receiver's interface: passes the receiver's events on to its
/// user's callbacks, with itself as the controller, and starts and stops ranging.
/// </summary>
public class qorBeaconReceiverLogic : qorIIBeaconReceiverController
{
    Action<qorIIBeaconReceiverController> startedHandler;
    Action<qorIIBeaconReceiverController> stoppedHandler;
    Action<qorIIBeaconReceiverController, List<Beacon>> rangedHandler;
    Action<qorIIBeaconReceiverController, Beacon> foundHandler;
    Action<qorIIBeaconReceiverController, Beacon> lostHandler;

    public Action<qorIIBeaconReceiverController> StartedHandler
    {
        get { return startedHandler; }
        set { startedHandler = value; }
    }

    public Action<qorIIBeaconReceiverController> StoppedHandler
    {
        get { return stoppedHandler; }
        set { stoppedHandler = value; }
    }

    public Action<qorIIBeaconReceiverController, List<Beacon>> RangedHandler
    {
        get { return rangedHandler; }
        set { rangedHandler = value; }
    }

    public Action<qorIIBeaconReceiverController, Beacon> FoundHandler
    {
        get { return foundHandler; }
        set { foundHandler = value; }
    }

    public Action<qorIIBeaconReceiverController, Beacon> LostHandler
    {
        get { return lostHandler; }
        set { lostHandler = value; }
    }

    /// <summary>The plugin is asked twice: the second call adds the same region once more.</summary>
    public void StartRanging()
    {
        iBeaconReceiver.StartScan();
        iBeaconReceiver.RepeatScan();
        if (startedHandler != null)
            startedHandler(this);
    }

    public void StopRanging()
    {
        iBeaconReceiver.StopScan();
        if (stoppedHandler != null)
            stoppedHandler(this);
    }

    public void Subscribe()
    {
        iBeaconReceiver.BeaconsRanged += OnBeaconsRanged;
        iBeaconReceiver.BeaconFound += OnBeaconFound;
        iBeaconReceiver.BeaconLost += OnBeaconLost;
    }

    public void Unsubscribe()
    {
        iBeaconReceiver.BeaconsRanged -= OnBeaconsRanged;
        iBeaconReceiver.BeaconFound -= OnBeaconFound;
        iBeaconReceiver.BeaconLost -= OnBeaconLost;
    }

    void OnBeaconsRanged(List<Beacon> beacons)
    {
        if (rangedHandler != null)
            rangedHandler(this, beacons);
    }

    void OnBeaconFound(Beacon beacon)
    {
        if (foundHandler != null)
            foundHandler(this, beacon);
    }

    void OnBeaconLost(Beacon beacon)
    {
        if (lostHandler != null)
            lostHandler(this, beacon);
    }
}

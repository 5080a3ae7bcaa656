using System;
using System.Collections.Generic;

/// <summary>The floor plan's view of the beacon receiver: callbacks and ranging control.</summary>
public interface qorIIBeaconReceiverController
{
    Action<qorIIBeaconReceiverController> StartedHandler { get; set; }
    Action<qorIIBeaconReceiverController> StoppedHandler { get; set; }
    Action<qorIIBeaconReceiverController, List<Beacon>> RangedHandler { get; set; }
    Action<qorIIBeaconReceiverController, Beacon> FoundHandler { get; set; }
    Action<qorIIBeaconReceiverController, Beacon> LostHandler { get; set; }

    void StartRanging();

    /// <summary>Shuts the receiver down; called before its object is destroyed.</summary>
    void StopRanging();
}

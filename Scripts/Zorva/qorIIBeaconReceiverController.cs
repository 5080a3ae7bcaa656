using System;

/// <summary>The floor plan's view of the beacon receiver: callbacks and ranging control.</summary>
public interface qorIIBeaconReceiverController
{
    Action<qorIIBeaconReceiverController> StoppedHandler { get; set; }

    /// <summary>Shuts the receiver down; called before its object is destroyed.</summary>
    void StopRanging();
}

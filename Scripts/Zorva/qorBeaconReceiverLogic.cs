using System;

/// <summary>The controller behind the beacon receiver's interface.</summary>
public class qorBeaconReceiverLogic : qorIIBeaconReceiverController
{
    Action<qorIIBeaconReceiverController> stoppedHandler;

    public Action<qorIIBeaconReceiverController> StoppedHandler
    {
        get { return stoppedHandler; }
        set { stoppedHandler = value; }
    }

    public void StopRanging()
    {
        if (stoppedHandler != null)
            stoppedHandler(this);
    }
}

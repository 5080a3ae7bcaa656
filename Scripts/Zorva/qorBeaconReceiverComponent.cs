using VaravEngine;

/// <summary>The beacon receiver's component; it owns the receiver's controller.</summary>
public class qorBeaconReceiverComponent : MonoBehaviour
{
    qorBeaconReceiverLogic controller;

    public qorBeaconReceiverComponent()
    {
        controller = new qorBeaconReceiverLogic();
    }

    public qorIIBeaconReceiverController Controller
    {
        get { return controller; }
    }
}

using VaravEngine;

/// <summary>Starts advertising with the transmitter's parameters once the scene's components are awake.</summary>
public class qorBeaconComponent : MonoBehaviour
{
    void Start()
    {
        iBeacon.InitServer();
        iBeacon.TransmitOn();
    }

    void OnDestroy()
    {
    }
}

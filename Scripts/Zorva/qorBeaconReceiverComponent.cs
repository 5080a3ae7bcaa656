using VaravEngine;

/// <summary>
/// The beacon receiver's component; it owns the receiver's controller, which hears the
/// receiver's events while the component is active.
/// </summary>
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

    void OnEnable()
    {
        controller.Subscribe();
    }

    void OnDisable()
    {
        controller.Unsubscribe();
    }

    void Start()
    {
    }

    void OnDestroy()
    {
    }
}

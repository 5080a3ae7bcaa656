using VaravEngine;

/// <summary>
/// The beacon plugin's receiver on the managed side. The plugin addresses its reports to the game
/// object by name, so the object that carries this component is named "IBeaconReceiver".
/// </summary>
public class iBeaconReceiver : MonoBehaviour
{
    public string UUID;
    public string regionIdentifier;
}

using VaravEngine;

/// <summary>
/// The mark of a view camera that the GUI camera draws over: where such a camera and the GUI camera
/// both cover a touch, the selection manager lets what the GUI shows there win. The GUI's orbiting
/// view camera derives from it.
/// </summary>
public class qorViewCameraBehaviour : MonoBehaviour
{
}

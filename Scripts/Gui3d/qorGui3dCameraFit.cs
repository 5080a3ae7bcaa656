using VaravEngine;

/// <summary>
/// The orbiting camera of a 3D view: a touch manipulator drives the camera on its game object,
/// fed with the selection events of the view's surface. The selection manager also takes it as the
/// mark of a view camera that the GUI camera draws over.
/// </summary>
public class qorGui3dCameraFit : MonoBehaviour
{
    qorCamera3dManipulatorCallbacks manipulator;
    Camera viewCamera;

    public qorCamera3dManipulatorCallbacks GetManipulator() { return manipulator; }

    void Awake()
    {
        useGUILayout = false;
        viewCamera = GetComponent<Camera>();
        manipulator = new qorCamera3dManipulatorCallbacks(gameObject, viewCamera);
        if (viewCamera != null)
            manipulator.CaptureTarget();
    }

    /// <summary>The handler of the surface's gesture detector.</summary>
    public void OnTouch(qorSelectionManager.SelectionData data)
    {
        manipulator.Update(data);
    }
}

using VaravEngine;

/// <summary>The rig of the GUI camera: the behaviour on the camera's object.</summary>
public class qorGui3dAnchor : MonoBehaviour
{
    Camera guiCamera;

    void Awake()
    {
        guiCamera = GetComponent<Camera>();
    }

    public Camera GetCamera()
    {
        return guiCamera;
    }
}

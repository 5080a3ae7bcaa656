using VaravEngine;

/// <summary>A second camera that shows its content inside a frame of the GUI.</summary>
public class qorGui3dViewport : MonoBehaviour
{
    Camera viewCamera;

    public Camera GetCamera() { return viewCamera; }

    void Awake()
    {
        viewCamera = GetComponent<Camera>();
    }
}

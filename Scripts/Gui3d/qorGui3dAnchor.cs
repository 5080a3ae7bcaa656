using VaravEngine;

/// <summary>The rig of the GUI camera: the behaviour on the camera's object.</summary>
public class qorGui3dAnchor : MonoBehaviour
{
    Camera guiCamera;
    Vector3 visibleMin;
    Vector3 visibleMax;
    Vector3 visibleSize;

    void Awake()
    {
        guiCamera = GetComponent<Camera>();
        MeasureVisibleArea();
    }

    // The world corners of what the camera shows, in its own plane.
    void MeasureVisibleArea()
    {
        if (guiCamera == null)
            return;
        visibleMin = guiCamera.ViewportToWorldPoint(new Vector3(0f, 0f, 0f));
        visibleMax = guiCamera.ViewportToWorldPoint(new Vector3(1f, 1f, 0f));
        visibleSize = visibleMax - visibleMin;
    }

    public Camera GetCamera()
    {
        return guiCamera;
    }

    /// <summary>The lower-left corner of the visible area in world space.</summary>
    public Vector3 GetVisibleMin() { return visibleMin; }

    /// <summary>The upper-right corner of the visible area in world space.</summary>
    public Vector3 GetVisibleMax() { return visibleMax; }

    public Vector3 GetVisibleSize() { return visibleSize; }
}

using VaravEngine;

// The overlay camera: what the modal shade stands for is drawn above every list and touched first.
public static partial class qorGui3dFactory
{
    const string OverlayCameraName = "GuiOverlayCamera";
    // Above the GUI camera and the list clip cameras that share its depth, below the views drawn in
    // front of the GUI.
    const float OverlayDepthStep = 0.5f;
    // How far behind the shade the overlay camera still draws.
    const float OverlayReach = 0.01f;

    static Camera overlayCamera;

    /// <summary>
    /// The camera that, while the modal shade is shown, draws the shade and whatever lies in front
    /// of it on the GUI layer once more, after the list clip cameras, so that the pop-up stays on
    /// top and the shade dims the lists too. It looks through the GUI camera, with a depth-only
    /// clear, and ends just behind the shade. The selection manager tries it before the list
    /// cameras, so the pop-up or the shade takes every touch while it is shown. Null before the
    /// GUI root.
    /// </summary>
    public static Camera OverlayCamera { get { return overlayCamera; } }

    static void CreateOverlayCamera()
    {
        Camera gui = guiCamera.GetCamera();
        overlayCamera = qorVaravUtility.CreateNamedObject<Camera>(OverlayCameraName);
        Transform t = overlayCamera.transform;
        t.parent = guiCamera.transform;
        t.localPosition = Vector3.Zero;
        t.localRotation = Quaternion.Identity;
        overlayCamera.orthographic = true;
        overlayCamera.clearFlags = CameraClearFlags.Depth;
        overlayCamera.backgroundColor = new Color(0f, 0f, 0f, 1f);
        overlayCamera.depth = gui.depth + OverlayDepthStep;
        overlayCamera.useOcclusionCulling = false;
        overlayCamera.gameObject.layer = guiLayer;
        overlayCamera.cullingMask = 1 << (guiLayer & 31);
        overlayCamera.gameObject.SetActive(false);
        if (selectionManager != null)
            selectionManager.AddCamera(overlayCamera);
    }

    // Follows the GUI camera's view and reaches just behind the shade at its new depth.
    static void ShowOverlayCamera(float shadeZ)
    {
        if (overlayCamera == null)
            return;
        Camera gui = guiCamera.GetCamera();
        overlayCamera.orthographicSize = gui.orthographicSize;
        overlayCamera.rect = gui.rect;
        overlayCamera.nearClipPlane = gui.nearClipPlane;
        float reach = shadeZ - gui.transform.position.z + OverlayReach;
        overlayCamera.farClipPlane = reach > gui.nearClipPlane + OverlayReach ? reach : gui.nearClipPlane + OverlayReach;
        overlayCamera.gameObject.SetActive(true);
    }

    static void HideOverlayCamera()
    {
        if (overlayCamera != null)
            overlayCamera.gameObject.SetActive(false);
    }
}

using VaravEngine;

/// <summary>
/// The rig of the GUI camera: the behaviour on the camera's object, with the background panel at
/// the far plane that covers what the camera shows.
/// </summary>
public class qorGui3dAnchor : MonoBehaviour, qorICameraHolder
{
    Camera guiCamera;
    qorGui3dPanelWidget background;
    Vector3 visibleMin;
    Vector3 visibleMax;
    Vector3 visibleSize;

    void Awake()
    {
        guiCamera = GetComponent<Camera>();
        // Only the factory's GUI has the panels' materials; a rig on a bare camera has no background.
        if (qorGui3dFactory.GuiRoot != null)
            AddBackground();
        MeasureVisibleArea();
    }

    void AddBackground()
    {
        background = qorGui3dFactory.CreatePanel();
        Transform panel = background.transform;
        panel.parent = transform;
        Vector3 local = panel.localPosition;
        panel.localPosition = new Vector3(local.x, local.y, guiCamera.farClipPlane - 1.0f);
        qorIGui3dItem item = background.GetController().GetItem();
        item.GetMaterialRenderer().SetColor(new Color(1f, 1f, 1f, 1f));
        item.ScreenResized = (qorGui3dScreenResizedHandler)System.Delegate.Combine(
            item.ScreenResized, new qorGui3dScreenResizedHandler(OnScreenResized));
        // The background takes touches that reach nothing in front of it, and ignores them.
        qorGestureState gestures = item.GetGestureState();
        gestures.SetOnPressBegin((qorSelectionManager.SelectionHandler)System.Delegate.Combine(
            gestures.GetOnPressBegin(), new qorSelectionManager.SelectionHandler(OnBackgroundSelected)));
        gestures.SetOnClickCancelled((qorSelectionManager.SelectionHandler)System.Delegate.Combine(
            gestures.GetOnClickCancelled(), new qorSelectionManager.SelectionHandler(OnBackgroundCancelled)));
    }

    public void OnBackgroundSelected(qorSelectionManager.SelectionData data)
    {
    }

    public void OnBackgroundCancelled(qorSelectionManager.SelectionData data)
    {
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

    void OnScreenResized(float width, float height)
    {
        MeasureVisibleArea();
        qorIGui3dItem item = background.GetController().GetItem();
        Transform panel = item.GetTransform();
        panel.position = qorScreenProjection.ScreenAnchorClamped(qorScreenProjection.EAnchor.TopLeft, this, panel.position,
                                                                 item.GetBounds());
        // The corners lie in one plane of the camera; the background is flat.
        visibleSize.z = 0f;
        item.SetSize(visibleSize);
    }

    public Camera GetCamera()
    {
        return guiCamera;
    }

    /// <summary>The panel behind the GUI; null on a rig outside the factory's GUI.</summary>
    public qorGui3dPanelWidget GetBackground() { return background; }

    /// <summary>The lower-left corner of the visible area in world space.</summary>
    public Vector3 GetVisibleMin() { return visibleMin; }

    /// <summary>The upper-right corner of the visible area in world space.</summary>
    public Vector3 GetVisibleMax() { return visibleMax; }

    public Vector3 GetVisibleSize() { return visibleSize; }
}

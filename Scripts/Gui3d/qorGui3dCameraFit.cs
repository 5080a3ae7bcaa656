using System.Collections;
using VaravEngine;

/// <summary>
/// The orbiting camera of a 3D view: a panel at the far plane, scaled to fill the view, catches
/// the touches that drive a manipulator of the camera on this game object; a double tap eases it
/// back to its saved pose, a release keeps it spinning and a new touch stops every motion. The
/// camera draws only the layer of its panel. The selection manager also takes it as the mark of a
/// view camera that the GUI camera draws over.
/// </summary>
public class qorGui3dCameraFit : qorViewCameraBehaviour
{
    // Started and stopped by these names.
    const string SettleRoutine = "ReturnToSaved";
    const string IntroRoutine = "AutoRotate";
    const string GlideRoutine = "Inertia";
    const string PanelName = "FitPanel";
    const float MaxGlide = 20f;
    const float DegreesToRadians = 0.0174532924f;

    qorGui3dPanelWidget panel;
    qorCamera3dManipulatorCallbacks manipulator;
    Camera viewCamera;

    public qorCamera3dManipulatorCallbacks GetManipulator() { return manipulator; }

    /// <summary>The touch panel's item; null on a camera outside the factory's GUI, which is its own surface.</summary>
    public qorIGui3dItem GetItem() { return panel != null ? panel.GetController().GetItem() : null; }

    void Awake()
    {
        useGUILayout = false;
        viewCamera = GetComponent<Camera>();
        // Only the factory's GUI has the panels' materials.
        GameObject surface = gameObject;
        if (qorGui3dFactory.GuiRoot != null && viewCamera != null)
            surface = AddPanel();
        manipulator = new qorCamera3dManipulatorCallbacks(surface, viewCamera);
        manipulator.SetOnTap((qorCamera3dManipulatorCallbacks.TapHandler)System.Delegate.Combine(
            manipulator.GetOnTap(), new qorCamera3dManipulatorCallbacks.TapHandler(OnManipulatorEvent)));
        manipulator.SetOnTouchBegan((qorCamera3dManipulatorCallbacks.TouchBeganHandler)System.Delegate.Combine(
            manipulator.GetOnTouchBegan(), new qorCamera3dManipulatorCallbacks.TouchBeganHandler(OnManipulatorStopped)));
        if (viewCamera != null)
            manipulator.CaptureTarget();
        StartIntro(0f, 0.5f);
    }

    GameObject AddPanel()
    {
        panel = qorGui3dFactory.CreatePanel();
        GameObject panelObject = panel.gameObject;
        panelObject.name = PanelName;
        Transform t = panelObject.transform;
        t.parent = transform;
        Vector3 local = t.localPosition;
        t.localPosition = new Vector3(local.x, local.y, viewCamera.farClipPlane - 1.0f);
        qorIGui3dItem item = panel.GetController().GetItem();
        item.GetMaterialRenderer().SetColor(new Color(1f, 1f, 1f, 1f));
        item.LayerChanged = (qorGui3dLayerChangedHandler)System.Delegate.Combine(
            item.LayerChanged, new qorGui3dLayerChangedHandler(OnLayerChanged));
        item.ScreenResized = (qorGui3dScreenResizedHandler)System.Delegate.Combine(
            item.ScreenResized, new qorGui3dScreenResizedHandler(OnScreenResized));
        qorGestureDetector detector = item.GetGestureDetector();
        detector.onSelection = (qorSelectionManager.SelectionHandler)System.Delegate.Combine(
            detector.onSelection, new qorSelectionManager.SelectionHandler(OnTouch));
        qorGestureState gestures = item.GetGestureState();
        gestures.SetOnPressEnd((qorSelectionManager.SelectionHandler)System.Delegate.Combine(
            gestures.GetOnPressEnd(), new qorSelectionManager.SelectionHandler(OnReleased)));
        return panelObject;
    }

    /// <summary>Scales the panel to fill the view at its distance, centred on the camera's axis.</summary>
    public void OnScreenResized(float width, float height)
    {
        if (panel == null)
            return;
        Transform t = panel.transform;
        Vector3 p = t.localPosition;
        float h = 2.0f * p.z * Mathf.Tan(viewCamera.fieldOfView * 0.5f * DegreesToRadians);
        float w = h * viewCamera.aspect;
        t.localScale = new Vector3(w, h, 1f);
        // The item hangs from its upper-left corner.
        t.localPosition = new Vector3(-w * 0.5f, h * 0.5f, p.z);
    }

    /// <summary>The camera follows its surface onto the layer and draws that layer alone; the main camera stops drawing it.</summary>
    public void OnLayerChanged(GameObject changed, int previousLayer)
    {
        int layer = changed.layer;
        gameObject.layer = layer;
        int mask = 1 << (layer & 31);
        viewCamera.cullingMask = mask;
        Camera main = Camera.main;
        if (main != null)
            main.cullingMask = main.cullingMask & ~mask;
    }

    /// <summary>The handler of the surface's gesture detector.</summary>
    public void OnTouch(qorSelectionManager.SelectionData data)
    {
        manipulator.Update(data);
    }

    /// <summary>The handler of the surface's release.</summary>
    public void OnReleased(qorSelectionManager.SelectionData data)
    {
        StartGlide(manipulator.GetOrbitAngles());
    }

    /// <summary>A double tap takes the camera back to its saved pose.</summary>
    public void OnManipulatorEvent(int tapCount)
    {
        if (tapCount == 2)
            StartSettle();
    }

    /// <summary>A new touch ends every motion of its own.</summary>
    public void OnManipulatorStopped()
    {
        StopAllCoroutines();
    }

    public void StartSettle()
    {
        StartCoroutine(SettleRoutine);
    }

    /// <summary>Turns about the pivot after the delay, speeding up to the angle in degrees a frame.</summary>
    public void StartIntro(float delay, float angle)
    {
        StartCoroutine(IntroRoutine, new object[] {delay, angle});
    }

    /// <summary>Keeps spinning by the last orbit step; with no step, turns slowly after a while.</summary>
    public void StartGlide(Vector2 delta)
    {
        StartCoroutine(GlideRoutine, delta);
    }

    // Eases from the current pose to the saved one over a second; the last fraction applied is below 1.
    IEnumerator ReturnToSaved()
    {
        float speed = 2f;
        float t = 0f;
        while (t < speed)
        {
            float k = t / speed;
            transform.position = Vector3.Slerp(transform.position, manipulator.GetSavedPosition(), k);
            transform.rotation = Quaternion.Slerp(transform.rotation, manipulator.GetSavedRotation(), k);
            manipulator.SetPivot(Vector3.Slerp(manipulator.GetPivot(), manipulator.GetSavedPivot(), k));
            t += Time.deltaTime * speed;
            yield return null;
        }
        yield return null;
    }

    IEnumerator AutoRotate(object[] arguments)
    {
        float delay = (float)arguments[0];
        float angle = (float)arguments[1];
        yield return new WaitForSeconds(delay);
        float s = 0f;
        while (true)
        {
            s += 1f - Mathf.Exp(-Time.deltaTime);
            float a = Mathf.Lerp(0f, angle, s);
            transform.RotateAround(manipulator.GetPivot(), Vector3.Up, a);
            yield return null;
        }
    }

    IEnumerator Inertia(Vector2 delta)
    {
        float m = delta.Magnitude;
        if (m > MaxGlide)
            delta = delta.Normalized * MaxGlide;
        if (m == 0f)
        {
            StartIntro(5f, 1f);
            yield return null;
            yield break;
        }
        while (true)
        {
            transform.RotateAround(manipulator.GetPivot(), Vector3.Up, delta.x * 0.5f);
            transform.RotateAround(manipulator.GetPivot(), transform.GetRightAxis(), delta.y * 0.5f);
            yield return null;
        }
    }
}

using VaravEngine;

public delegate void qorGui3dLayerChangedHandler(GameObject gameObject, int previousLayer);
public delegate void qorGui3dSizeChangedHandler(qorIGui3dItem item, Vector3 newSize, Vector3 previousSize);
/// <summary>Raised with the screen's new size in pixels.</summary>
public delegate void qorGui3dScreenResizedHandler(float width, float height);

/// <summary>
/// A GUI item: a game object of the GUI scene with its box collider, surface, gesture events and
/// mover. Its origin is the box's upper-left corner; the box extends to +x and -y. The order of
/// the members is the order every item keeps.
/// </summary>
public interface qorIGui3dItem
{
    GameObject GetGameObject();
    Transform GetTransform();
    qorIGui3dMaterialRenderer GetMaterialRenderer();
    object GetController();
    qorGestureDetector GetGestureDetector();
    qorGestureState GetGestureState();
    qorAnimatorComponent GetAnimator();
    bool GetUserFlag();
    void SetUserFlag(bool flag);
    bool IsEnabled();
    void SetEnabled(bool enabled);
    bool HasTouchProjection();
    qorTouchProjection EnableTouchProjection(bool on);
    bool HasGestureCallbacks();
    qorGestureCallbacks EnableGestureCallbacks(bool on);
    bool IsActive();
    void SetActive(bool active);
    int GetLayer();
    void SetLayer(int layer);
    Vector3 GetSize();
    void SetSize(Vector3 size);
    Bounds GetBounds();
    void AnchorToScreen(int anchor);
    void KeepOnScreen();
    qorGui3dLayerChangedHandler LayerChanged { get; set; }
    qorGui3dSizeChangedHandler SizeChanged { get; set; }
    qorGui3dScreenResizedHandler ScreenResized { get; set; }
    qorGestureCallbacks.GestureHandler GestureRecognized { get; set; }
}

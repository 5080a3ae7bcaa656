using qor.Varav;
using VaravEngine;

/// <summary>
/// Turns a game object with a box collider into a GUI item: it adds the surface, the gesture
/// detector and state and the mover, keeps the collider's box hanging from the item's origin, and
/// relays layer, size, screen-size and gesture notices. The owning controller calls
/// <see cref="Init"/> once and <see cref="Release"/> when its widget goes.
/// </summary>
public class qorGui3dItemBase : qorIGui3dItem
{
    GameObject gameObject;
    BoxCollider collider;
    object controller;
    qorGestureDetector gestureDetector;
    Transform transform;
    qorAnimatorComponent animator;
    qorGestureState gestureState;
    qorTouchProjection touchProjection;
    qorGestureCallbacks gestureCallbacks;
    qorGui3dMaterialRenderer materialRenderer;
    qorGui3dLayerChangedHandler layerChanged;
    qorGui3dSizeChangedHandler sizeChanged;
    qorGui3dScreenResizedHandler screenResized;
    qorGestureCallbacks.GestureHandler gestureRecognized;
    bool userFlag;

    public qorGui3dItemBase()
    {
    }

    public void Init(GameObject gameObject, BoxCollider collider, object controller)
    {
        this.gameObject = gameObject;
        transform = gameObject.transform;
        this.controller = controller;
        this.collider = collider;
        collider.isTrigger = true;

        materialRenderer = new qorGui3dMaterialRenderer();
        materialRenderer.Init(gameObject);
        materialRenderer.SetSize(collider.size);

        gestureDetector = gameObject.AddComponent<qorGestureDetector>();
        gestureDetector.forwardToParent = true;
        gestureDetector.onSelection = (qorSelectionManager.SelectionHandler)System.Delegate.Combine(
            gestureDetector.onSelection, new qorSelectionManager.SelectionHandler(OnDetectorSelection));

        gestureState = new qorGestureState(gameObject, false);

        animator = gameObject.AddComponent<qorAnimatorComponent>();
        qorIMoveAnimator mover = animator.GetMover();
        mover.SetTarget(transform);
        mover.SetDuration(1.0f);

        ApplySize(collider.size);
    }

    /// <summary>
    /// Makes the item a controller's game object stands on and hangs the controller's screen-size,
    /// layer and size handlers on it (see <see cref="AddHandlers"/>).
    /// </summary>
    public static qorGui3dItemBase Create(GameObject gameObject, object controller,
                                          qorGui3dScreenResizedHandler screenResized,
                                          qorGui3dLayerChangedHandler layerChanged,
                                          qorGui3dSizeChangedHandler sizeChanged)
    {
        qorGui3dItemBase item = new qorGui3dItemBase();
        item.Init(gameObject, gameObject.GetComponent<BoxCollider>(), controller);
        item.AddHandlers(screenResized, layerChanged, sizeChanged);
        return item;
    }

    /// <summary>
    /// Adds an owner's handlers to those the item already has. A null handler is passed over, so an
    /// owner that gives no screen-size handler does not subscribe the item to the screen-size notice.
    /// </summary>
    public void AddHandlers(qorGui3dScreenResizedHandler screenResized,
                            qorGui3dLayerChangedHandler layerChanged,
                            qorGui3dSizeChangedHandler sizeChanged)
    {
        if (screenResized != null)
            ScreenResized = (qorGui3dScreenResizedHandler)System.Delegate.Combine(ScreenResized, screenResized);
        if (layerChanged != null)
            LayerChanged = (qorGui3dLayerChangedHandler)System.Delegate.Combine(LayerChanged, layerChanged);
        if (sizeChanged != null)
            SizeChanged = (qorGui3dSizeChangedHandler)System.Delegate.Combine(SizeChanged, sizeChanged);
    }

    /// <summary>Ends the screen-size subscription; the rest of the item dies with its game object.</summary>
    public void Release()
    {
        ScreenResized = null;
    }

    // The box hangs from the origin: right and down in the plane, and one to two depths behind.
    void ApplySize(Vector3 size)
    {
        collider.size = size;
        collider.center = new Vector3(size.x * 0.5f, -size.y * 0.5f, size.z);
        materialRenderer.SetSize(collider.size);
        materialRenderer.Rebuild();
    }

    public GameObject GetGameObject() { return gameObject; }
    public Transform GetTransform() { return transform; }
    public qorIGui3dMaterialRenderer GetMaterialRenderer() { return materialRenderer; }
    public object GetController() { return controller; }
    public qorGestureDetector GetGestureDetector() { return gestureDetector; }
    public qorGestureState GetGestureState() { return gestureState; }
    public qorAnimatorComponent GetAnimator() { return animator; }
    public bool GetUserFlag() { return userFlag; }
    public void SetUserFlag(bool flag) { userFlag = flag; }

    public bool IsEnabled()
    {
        if (!gestureDetector.enabled)
            return false;
        return collider.enabled;
    }

    public void SetEnabled(bool enabled)
    {
        collider.enabled = enabled;
        gestureDetector.enabled = enabled;
    }

    public bool HasTouchProjection() { return touchProjection != null; }

    public qorTouchProjection EnableTouchProjection(bool on)
    {
        if (on)
        {
            if (touchProjection != null)
                return touchProjection;
            touchProjection = new qorTouchProjection();
            // The item slides in the GUI plane: only its depth is held.
            touchProjection.ConstrainY = false;
            touchProjection.ConstrainX = false;
            touchProjection.ConstrainZ = true;
            gestureState.SetOnDragBegin(Combine(gestureState.GetOnDragBegin(), OnProjectionBegin));
            gestureState.SetOnDragMove(Combine(gestureState.GetOnDragMove(), OnProjectionMove));
            gestureState.SetOnDragEnd(Combine(gestureState.GetOnDragEnd(), OnProjectionEnd));
            return touchProjection;
        }
        if (touchProjection != null)
        {
            touchProjection = null;
            gestureState.SetOnDragBegin(Remove(gestureState.GetOnDragBegin(), OnProjectionBegin));
            gestureState.SetOnDragMove(Remove(gestureState.GetOnDragMove(), OnProjectionMove));
            gestureState.SetOnDragEnd(Remove(gestureState.GetOnDragEnd(), OnProjectionEnd));
        }
        return null;
    }

    public bool HasGestureCallbacks() { return gestureCallbacks != null; }

    public qorGestureCallbacks EnableGestureCallbacks(bool on)
    {
        if (on)
        {
            if (gestureCallbacks != null)
                return gestureCallbacks;
            gestureCallbacks = new qorGestureCallbacks();
            gestureCallbacks.OnGesture = (qorGestureCallbacks.GestureHandler)System.Delegate.Combine(
                gestureCallbacks.OnGesture, new qorGestureCallbacks.GestureHandler(OnGesture));
            gestureState.SetOnPressBegin(Combine(gestureState.GetOnPressBegin(), OnRecognizerBegin));
            gestureState.SetOnPressEnd(Combine(gestureState.GetOnPressEnd(), OnRecognizerEvaluate));
            gestureState.SetOnPressMove(Combine(gestureState.GetOnPressMove(), OnRecognizerUpdate));
            return gestureCallbacks;
        }
        if (gestureCallbacks != null)
        {
            // The dropped recogniser keeps its handler; nothing calls it any more.
            gestureCallbacks = null;
            gestureState.SetOnPressBegin(Remove(gestureState.GetOnPressBegin(), OnRecognizerBegin));
            gestureState.SetOnPressEnd(Remove(gestureState.GetOnPressEnd(), OnRecognizerEvaluate));
            gestureState.SetOnPressMove(Remove(gestureState.GetOnPressMove(), OnRecognizerUpdate));
        }
        return null;
    }

    public bool IsActive() { return gameObject.activeSelf; }
    public void SetActive(bool active) { gameObject.SetActive(active); }
    public int GetLayer() { return gameObject.layer; }

    public void SetLayer(int layer)
    {
        int previous = gameObject.layer;
        if (previous == layer)
            return;
        gameObject.layer = layer;
        if (layerChanged != null)
            layerChanged(gameObject, previous);
    }

    public Vector3 GetSize() { return collider.size; }

    public void SetSize(Vector3 size)
    {
        Vector3 previous = collider.size;
        if (previous == size)
            return;
        ApplySize(size);
        if (sizeChanged != null)
            sizeChanged(this, size, previous);
    }

    /// <summary>The collider's world bounds; a disabled collider has none, so it is enabled for the read.</summary>
    public Bounds GetBounds()
    {
        if (collider.enabled)
            return collider.bounds;
        collider.enabled = true;
        Bounds bounds = collider.bounds;
        collider.enabled = false;
        return bounds;
    }

    public void AnchorToScreen(int anchor)
    {
        Camera camera = qorGui3dFactory.GuiCamera.GetCamera();
        transform.position = qorScreenProjection.ScreenAnchor((qorScreenProjection.EAnchor)anchor, camera, transform.position,
                                                              GetBounds());
    }

    // The origin is the box's top-left corner, so the right and bottom edges are pulled in by the
    // box's size; an item larger than the area ends on the right and bottom edges.
    public void KeepOnScreen()
    {
        Bounds bounds = collider.bounds;
        Vector3 position = transform.position;
        Vector3 max = bounds.MaxCorner;
        Vector3 min = bounds.MinCorner;
        qorGui3dAnchor rig = qorGui3dFactory.GuiCamera;
        Vector3 areaMin = rig.GetVisibleMin();
        Vector3 areaMax = rig.GetVisibleMax();
        if (min.x < areaMin.x)
            position.x = areaMin.x;
        if (areaMax.x < max.x)
            position.x = areaMax.x - bounds.Size.x;
        if (areaMax.y < max.y)
            position.y = areaMax.y;
        if (min.y < areaMin.y)
            position.y = areaMin.y + bounds.Size.y;
        transform.position = position;
    }

    public qorGui3dLayerChangedHandler LayerChanged
    {
        get { return layerChanged; }
        set { layerChanged = value; }
    }

    public qorGui3dSizeChangedHandler SizeChanged
    {
        get { return sizeChanged; }
        set { sizeChanged = value; }
    }

    /// <summary>
    /// Every non-null value subscribes the item once more to the screen-size notice and null takes
    /// one subscription out, so an owner sets it once (to its combined handlers) and clears it once.
    /// </summary>
    public qorGui3dScreenResizedHandler ScreenResized
    {
        get { return screenResized; }
        set
        {
            if (value != null)
                qorSystem.OnScreenChanged = (qorSystem.ScreenChangedHandler)System.Delegate.Combine(
                    qorSystem.OnScreenChanged, new qorSystem.ScreenChangedHandler(OnScreenChanged));
            else
                qorSystem.OnScreenChanged = (qorSystem.ScreenChangedHandler)System.Delegate.Remove(
                    qorSystem.OnScreenChanged, new qorSystem.ScreenChangedHandler(OnScreenChanged));
            screenResized = value;
        }
    }

    public qorGestureCallbacks.GestureHandler GestureRecognized
    {
        get { return gestureRecognized; }
        set { gestureRecognized = value; }
    }

    void OnScreenChanged()
    {
        if (screenResized != null)
            screenResized((float)qorSystem.GetScreenWidth(), (float)qorSystem.GetScreenHeight());
    }

    void OnDetectorSelection(qorSelectionManager.SelectionData data)
    {
        gestureState.Update(data, null);
    }

    void OnProjectionBegin(qorSelectionManager.SelectionData data)
    {
        touchProjection.Begin(data, transform);
    }

    void OnProjectionMove(qorSelectionManager.SelectionData data)
    {
        touchProjection.Update(data, transform);
        transform.position = touchProjection.Current;
    }

    void OnProjectionEnd(qorSelectionManager.SelectionData data)
    {
    }

    void OnRecognizerBegin(qorSelectionManager.SelectionData data)
    {
        gestureCallbacks.Begin(data);
    }

    void OnRecognizerEvaluate(qorSelectionManager.SelectionData data)
    {
        gestureCallbacks.Evaluate(data);
    }

    void OnRecognizerUpdate(qorSelectionManager.SelectionData data)
    {
        gestureCallbacks.Update(data);
    }

    void OnGesture(qorGestureCallbacks recognizer, qorGestureCallbacks.EGesture gesture)
    {
        if (gestureRecognized != null)
            gestureRecognized(recognizer, gesture);
    }

    static qorSelectionManager.SelectionHandler Combine(qorSelectionManager.SelectionHandler current,
                                                        qorSelectionManager.SelectionHandler handler)
    {
        return (qorSelectionManager.SelectionHandler)System.Delegate.Combine(current, handler);
    }

    static qorSelectionManager.SelectionHandler Remove(qorSelectionManager.SelectionHandler current,
                                                       qorSelectionManager.SelectionHandler handler)
    {
        return (qorSelectionManager.SelectionHandler)System.Delegate.Remove(current, handler);
    }
}

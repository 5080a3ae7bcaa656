using qor.Varav;
using VaravEngine;

/// <summary>
/// The scroll list's component. Unlike the other kinds it owns the item, builds the content that
/// the rows hang from and the highlight, and hands the item's events to the controller. Touches on
/// any row reach the list's gestures through the content, as if they were on the list.
/// </summary>
public class qorGui3dScrollListWidget : MonoBehaviour
{
    const string ContentName = "Content";

    readonly qorGui3dItemBase item;
    readonly qorGui3dScrollListLogic controller;
    qorGui3dPanelWidget highlight;
    GameObject content;

    public qorGui3dScrollListWidget()
    {
        item = new qorGui3dItemBase();
        controller = new qorGui3dScrollListLogic();
    }

    public qorGui3dScrollListLogic GetController() { return controller; }
    public qorGui3dItemBase GetItem() { return item; }

    void Awake()
    {
        useGUILayout = false;
        item.Init(gameObject, GetComponent<BoxCollider>(), controller);
        item.AddHandlers(OnScreenResized, OnLayerChanged, null);
        qorGestureState gestures = item.GetGestureState();
        gestures.SetOnPressBegin(Combine(gestures.GetOnPressBegin(), OnPressed));
        gestures.SetOnPressEnd(Combine(gestures.GetOnPressEnd(), OnReleased));
        gestures.SetOnDragBegin(Combine(gestures.GetOnDragBegin(), OnDragStarted));
        gestures.SetOnDragMove(Combine(gestures.GetOnDragMove(), OnDragged));
        gestures.SetOnDragEnd(Combine(gestures.GetOnDragEnd(), OnDragEnded));

        content = new GameObject(ContentName);
        content.layer = item.GetLayer();
        content.transform.parent = transform;
        content.transform.localPosition = new Vector3(0f, 0f, 0f);
        qorGestureDetector detector = content.AddComponent<qorGestureDetector>();
        detector.forwardToParent = true;
        detector.onChildSelection = Combine(detector.onChildSelection, OnRowSelection);

        highlight = qorGui3dFactory.CreatePanel();
        highlight.transform.parent = content.transform;
        qorIGui3dItem highlightItem = highlight.GetController().GetItem();
        highlightItem.SetLayer(item.GetLayer());

        controller.Init(item, content, highlightItem);
    }

    void Start()
    {
        controller.Layout(qorSystem.GetScreenWidth(), qorSystem.GetScreenHeight());
    }

    void OnEnable()
    {
        controller.ShowClipCamera(true);
    }

    void OnDisable()
    {
        controller.ShowClipCamera(false);
    }

    // The clip camera follows last frame's moves before this frame's motion moves the content.
    void Update()
    {
        controller.ClipStep();
        controller.MotionStep();
    }

    void OnDestroy()
    {
        item.Release();
    }

    void OnScreenResized(float width, float height)
    {
        controller.Layout(width, height);
    }

    void OnLayerChanged(GameObject changed, int previousLayer)
    {
        int layer = changed.layer;
        content.layer = layer;
        highlight.GetController().GetItem().SetLayer(layer);
        foreach (qorIGui3dItem row in controller.GetRows())
            row.SetLayer(layer);
    }

    void OnPressed(qorSelectionManager.SelectionData data) { controller.OnPress(); }
    void OnReleased(qorSelectionManager.SelectionData data) { controller.OnRelease(); }

    void OnDragStarted(qorSelectionManager.SelectionData data)
    {
        controller.GetProjection().Begin(data, content.transform);
    }

    void OnDragged(qorSelectionManager.SelectionData data)
    {
        qorTouchProjection projection = controller.GetProjection();
        projection.Update(data, content.transform);
        content.transform.position = projection.Current;
        controller.OnDrag();
    }

    void OnDragEnded(qorSelectionManager.SelectionData data) { controller.OnDragEnd(); }

    void OnRowSelection(qorSelectionManager.SelectionData data)
    {
        item.GetGestureState().Update(data, gameObject);
    }

    static qorSelectionManager.SelectionHandler Combine(qorSelectionManager.SelectionHandler current,
                                                        qorSelectionManager.SelectionHandler handler)
    {
        return (qorSelectionManager.SelectionHandler)System.Delegate.Combine(current, handler);
    }
}

using qor.Varav;
using VaravEngine;

/// <summary>
/// The tab list's component: it owns the item, builds the page container and the tab bar (a
/// scroll list sharing the GUI layer) and hands the item's and the bar's events to the controller.
/// </summary>
public class qorGui3dTabListWidget : MonoBehaviour
{
    const string PagesName = "Pages";
    const string TabBarName = "TabBar";

    readonly qorGui3dItemBase item;
    readonly qorGui3dTabListLogic controller;
    qorGui3dScrollListWidget tabBar;
    GameObject pages;

    public qorGui3dTabListWidget()
    {
        item = new qorGui3dItemBase();
        controller = new qorGui3dTabListLogic();
    }

    public qorGui3dTabListLogic GetController() { return controller; }
    public qorGui3dItemBase GetItem() { return item; }

    void Awake()
    {
        useGUILayout = false;
        item.Init(gameObject, GetComponent<BoxCollider>(), controller);
        item.AddHandlers(OnScreenResized, OnLayerChanged, null);

        pages = new GameObject(PagesName);
        pages.layer = item.GetLayer();
        pages.transform.parent = transform;

        tabBar = qorGui3dFactory.CreateScrollList(false);
        tabBar.gameObject.name = TabBarName;
        tabBar.transform.parent = transform;
        tabBar.transform.localPosition = new Vector3(0f, 0f, 0f);
        qorGui3dScrollListLogic bar = tabBar.GetController();
        bar.SelectionChanged = (qorGui3dSelectionChangedHandler)System.Delegate.Combine(
            bar.SelectionChanged, new qorGui3dSelectionChangedHandler(OnTabSelected));

        controller.Init(item, pages, bar);
        controller.SetTabSize(new Vector3(1.0f, 0.1f, 0.0f));
        controller.Arrange();
    }

    void Start()
    {
        controller.ScreenLayout(qorSystem.GetScreenWidth(), qorSystem.GetScreenHeight());
    }

    void OnDestroy()
    {
        item.Release();
    }

    void OnScreenResized(float width, float height)
    {
        controller.ScreenLayout(width, height);
    }

    void OnLayerChanged(GameObject changed, int previousLayer)
    {
        tabBar.GetItem().SetLayer(changed.layer);
    }

    void OnTabSelected(qorIGui3dItem selected, qorIGui3dItem previous)
    {
        controller.OnTabSelected(selected, previous);
    }
}

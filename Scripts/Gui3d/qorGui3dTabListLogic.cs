using System.Collections.Generic;
using VaravEngine;

/// <summary>
/// The tab list's controller: the tabs are the rows of a scroll list across the top, and the page
/// mapped to the selected tab is the one shown below it.
/// </summary>
public class qorGui3dTabListLogic : qorIGui3dTabListController
{
    const string UnknownModeMessage = "A tab list sizes its bar and stretches itself only in mode and anchor 5, not ";
    const float PageDepth = -0.1f;

    qorIGui3dItem item;
    qorGui3dTextRenderer caption;
    GameObject pages;
    readonly Dictionary<qorIGui3dItem, qorIGui3dItem> pageOfTab = new Dictionary<qorIGui3dItem, qorIGui3dItem>();
    Camera viewCamera;
    qorIGui3dScrollListLogic tabBar;
    qorGui3dTabListHandler pageChanged;
    Vector2 pageSize;
    int anchor = 4;
    bool stretch;
    int tabBarMode = 5;
    Vector3 tabSize = new Vector3(1f, 1f, 1f);

    public qorGui3dTabListLogic()
    {
    }

    public void Init(qorIGui3dItem item, GameObject pages, qorIGui3dScrollListLogic tabBar)
    {
        this.item = item;
        this.pages = pages;
        this.tabBar = tabBar;
        caption = new qorGui3dTextRenderer();
        caption.Init();
        caption.SetTextColor(qorGui3dFactory.TextColor);
        Transform captionTransform = caption.GetTransform();
        captionTransform.parent = item.GetTransform();
        captionTransform.localPosition = new Vector3(0f, 0f, -0.01f);
    }

    public qorIGui3dItem GetItem() { return item; }
    public qorIGui3dTextRenderer GetTextRenderer() { return caption; }
    public qorIGui3dPanelLogic AsPanel() { return null; }
    public qorIGui3dMeterLogic AsMeter() { return null; }
    public qorIGui3dGroupLogic AsGroup() { return null; }
    public qorIGui3dLineLogic AsLine() { return null; }
    public qorIGui3dButtonController AsButton() { return null; }
    public qorIGui3dTextController AsText() { return null; }
    public qorIGui3dLoginController AsLogin() { return null; }
    public qorIGui3dSliderLogic AsSlider() { return null; }
    public qorIGui3dStepperLogic AsStepper() { return null; }
    public qorIGui3dButtonPanelLogic AsButtonPanel() { return null; }
    public qorIGui3dChoiceLogic AsChoice() { return null; }
    public qorIGui3dDimmerLogic AsDimmer() { return null; }
    public qorIGui3dDialogLogic AsDialog() { return null; }
    public qorIGui3dSpareLogic AsSpare() { return null; }
    public qorIGui3dColorPickerLogic AsColorPicker() { return null; }
    public qorIGui3dScrollListLogic AsScrollList() { return null; }
    public qorIGui3dTabListController AsTabList() { return this; }
    public qorIGui3dVideoStreamController AsVideoStream() { return null; }

    public qorIGui3dScrollListLogic GetTabBar() { return tabBar; }
    public Vector3 GetTabSize() { return tabSize; }

    public void SetTabSize(Vector3 size)
    {
        tabSize = size;
        pages.transform.localPosition = new Vector3(0f, -size.y, 0f);
    }

    public Vector2 GetPageSize() { return pageSize; }
    public void SetPageSize(Vector2 size) { pageSize = size; }
    public int GetTabBarMode() { return tabBarMode; }
    public void SetTabBarMode(int mode) { tabBarMode = mode; }
    public Vector3 GetSize() { return item.GetSize(); }
    public void SetSize(Vector3 size) { item.SetSize(size); }

    public qorGui3dTabListHandler PageChanged
    {
        get { return pageChanged; }
        set { pageChanged = value; }
    }

    public void AddTab(qorIGui3dItem tab, float scale)
    {
        tab.SetSize(tab.GetSize() * scale);
        Vector3 extent = tabBar.GetExtent();
        tabBar.AddRow(tab, new Vector3(extent.x, 0f, 0f), tab.GetSize());
    }

    public void AddTab(qorIGui3dItem tab, Vector3 slot, float scale)
    {
        float height = tab.GetSize().y;
        tab.SetSize(tab.GetSize() * (tabSize.y * scale));
        float width = tab.GetSize().x;
        float gap = (slot.x - width) * 0.5f;
        Vector3 extent = tabBar.GetExtent();
        // The bar's extent grows by exactly the slot's width.
        tabBar.AddRow(tab, new Vector3(extent.x + gap, 0f, 0f), new Vector3(slot.x - gap, height * tabSize.y, 0f));
    }

    public void AddPage(qorIGui3dItem page, qorIGui3dItem tab)
    {
        Transform pageTransform = page.GetTransform();
        pageTransform.parent = pages.transform;
        pageTransform.localPosition = new Vector3(0f, 0f, PageDepth);
        if (tab == null || pageOfTab.ContainsKey(tab))
            return;
        pageOfTab[tab] = page;
        page.GetGameObject().SetActive(false);
    }

    public void RemovePage(qorIGui3dItem tab)
    {
        if (tab != null)
            pageOfTab.Remove(tab);
    }

    public void SetViewCamera(Camera camera, int anchor, bool stretch)
    {
        viewCamera = camera;
        this.anchor = anchor;
        this.stretch = stretch;
        if (camera != null)
            ScreenLayout(camera.pixelWidth, camera.pixelHeight);
    }

    public Camera TakeViewCamera()
    {
        Camera camera = viewCamera;
        viewCamera = null;
        return camera;
    }

    public void Arrange()
    {
        Vector3 size = tabSize;
        size.z = 0f;
        if (tabBarMode == 5)
            size.x = item.GetSize().x;
        else
            Debug.LogError(UnknownModeMessage + tabBarMode);
        tabBar.SetViewSize(size);
    }

    /// <summary>The tab bar's selection handler: hides the previous tab's page and shows the selected one's.</summary>
    public void OnTabSelected(qorIGui3dItem selected, qorIGui3dItem previous)
    {
        qorIGui3dItem hidden = PageOf(previous);
        if (hidden != null)
            hidden.GetGameObject().SetActive(false);
        qorIGui3dItem shown = PageOf(selected);
        if (shown != null)
        {
            shown.GetGameObject().SetActive(true);
            FitPage(shown);
        }
        if (pageChanged != null)
            pageChanged(this, shown, hidden);
    }

    qorIGui3dItem PageOf(qorIGui3dItem tab)
    {
        qorIGui3dItem page;
        if (tab != null && pageOfTab.TryGetValue(tab, out page))
            return page;
        return null;
    }

    /// <summary>The page takes the page size, or without one the widget's size below the bar.</summary>
    public void FitPage(qorIGui3dItem page)
    {
        if (pageSize.x != 0f && pageSize.y != 0f)
            page.SetSize(new Vector3(pageSize.x, pageSize.y, 0f));
        else
        {
            Vector3 size = item.GetSize();
            page.SetSize(new Vector3(size.x, size.y - tabSize.y, 0f));
        }
    }

    /// <summary>Anchors the widget on the view camera's screen and, when stretched, gives it the camera's visible height.</summary>
    public void ScreenLayout(float width, float height)
    {
        if (viewCamera == null)
            return;
        Transform itemTransform = item.GetTransform();
        itemTransform.position = qorScreenProjection.ScreenAnchor((qorScreenProjection.EAnchor)anchor, viewCamera,
                                                                  itemTransform.position, item.GetBounds());
        if (!stretch)
            return;
        Vector3 visible = viewCamera.ViewportToWorldPoint(new Vector3(1f, 1f, 0f)) -
                          viewCamera.ViewportToWorldPoint(new Vector3(0f, 0f, 0f));
        if (anchor == 5)
        {
            qorIGui3dMaterialRenderer surface = item.GetMaterialRenderer();
            Vector3 size = surface.GetSize();
            item.SetSize(new Vector3(size.x, visible.y, size.z));
            surface.Rebuild();
        }
        else
            Debug.LogError(UnknownModeMessage + anchor);
    }
}

using VaravEngine;

/// <summary>Raised by a tab list with the page it showed and the one it hid; either may be null.</summary>
public delegate void qorGui3dTabListHandler(qorIGui3dTabListController sender, qorIGui3dItem shownPage, qorIGui3dItem hiddenPage);

/// <summary>
/// A bar of tabs above a stack of pages of which the selected tab's page is shown. Tabs and pages
/// are any GUI items; the bar is a scroll list.
/// </summary>
public interface qorIGui3dTabListController : qorIGui3dController
{
    qorIGui3dScrollListLogic GetTabBar();
    Vector3 GetTabSize();
    /// <summary>The bar's size; the pages start below its height.</summary>
    void SetTabSize(Vector3 size);
    Vector2 GetPageSize();
    /// <summary>The size a page is given when it is shown; a zero in either part gives it the widget's size below the bar.</summary>
    void SetPageSize(Vector2 size);
    int GetTabBarMode();
    /// <summary>How the bar is sized; only 5, the widget's width, is known.</summary>
    void SetTabBarMode(int mode);
    Vector3 GetSize();
    void SetSize(Vector3 size);
    qorGui3dTabListHandler PageChanged { get; set; }
    /// <summary>Appends the tab, scaled, after the bar's last one.</summary>
    void AddTab(qorIGui3dItem tab, float scale);
    /// <summary>Appends the tab scaled to the bar's height, centred in a slot slot.x wide.</summary>
    void AddTab(qorIGui3dItem tab, Vector3 slot, float scale);
    /// <summary>Puts the page among the pages, hidden, for a tab that has none yet; a tab keeps its first page.</summary>
    void AddPage(qorIGui3dItem page, qorIGui3dItem tab);
    /// <summary>Forgets the tab's page; the page itself stays where it is.</summary>
    void RemovePage(qorIGui3dItem tab);
    void SetViewCamera(Camera camera, int anchor, bool stretch);
    /// <summary>The view camera, which the widget then no longer has.</summary>
    Camera TakeViewCamera();
    /// <summary>Sizes the tab bar.</summary>
    void Arrange();
}

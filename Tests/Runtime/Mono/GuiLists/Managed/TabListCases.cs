using System.Globalization;
using VaravEngine;

namespace InteractionCases
{
    // One tab list from the factory, its top-left corner at (-0.5, 0.5): three button tabs 0.4 x 0.1
    // (tab0 ... tab2) and the panel pages pageA (tab0), pageB (tab1) and pageC, a second page
    // offered to tab0. Page changes are traced as "shown <page> hidden <page>".
    public static class TabListCases
    {
        static qorGui3dTabListWidget widget;
        static qorGui3dTabListLogic tabs;
        static qorIGui3dItem[] tabItems;
        static qorIGui3dItem[] pages;

        static string V(Vector3 value) { return ListScene.V(value); }

        static string Name(qorIGui3dItem item)
        {
            return item == null ? "none" : item.GetGameObject().name;
        }

        static qorIGui3dItem Button(string name)
        {
            qorGui3dButtonWidget button = qorGui3dFactory.CreateButton();
            button.gameObject.name = name;
            qorIGui3dItem item = button.GetController().GetItem();
            item.SetSize(new Vector3(0.4f, 0.1f, 0f));
            return item;
        }

        static qorIGui3dItem Page(string name)
        {
            qorGui3dPanelWidget panel = qorGui3dFactory.CreatePanel();
            panel.gameObject.name = name;
            return panel.GetController().GetItem();
        }

        public static string Make()
        {
            ListScene.Build();
            widget = qorGui3dFactory.CreateTabList(false);
            tabs = widget.GetController();
            widget.transform.position = new Vector3(-0.5f, 0.5f, 0f);
            tabs.PageChanged = (sender, shown, hidden) =>
                Trace.Add("shown " + Name(shown) + " hidden " + Name(hidden) + (sender == tabs ? "" : " from another"));
            tabItems = new qorIGui3dItem[3];
            for (int i = 0; i < 3; i++)
            {
                tabItems[i] = Button("tab" + i.ToString(CultureInfo.InvariantCulture));
                tabs.AddTab(tabItems[i], 1f);
            }
            pages = new[] {Page("pageA"), Page("pageB"), Page("pageC")};
            tabs.AddPage(pages[0], tabItems[0]);
            tabs.AddPage(pages[1], tabItems[1]);
            tabs.AddPage(pages[2], tabItems[0]);
            Transform c = pages[2].GetTransform();
            return "bar " + V(tabs.GetTabBar().GetViewSize()) + " extent " + V(tabs.GetTabBar().GetExtent()) + " pages at " +
                   V(c.parent.localPosition) + " | pageC under " + c.parent.gameObject.name + " at " + V(c.localPosition) + " | " +
                   Pages();
        }

        static string Pages()
        {
            string text = "";
            foreach (qorIGui3dItem page in pages)
                text += (text.Length == 0 ? "" : " ") + Name(page) + " " + page.IsActive() + " " + V(page.GetSize());
            return text;
        }

        public static string Select(string index)
        {
            tabs.GetTabBar().SelectIndex((int)Rig.Number(index));
            return Pages();
        }

        public static string State() { return Pages(); }

        public static string PageSize(string spec)
        {
            string[] f = spec.Split(' ');
            tabs.SetPageSize(new Vector2(Rig.Number(f[0]), Rig.Number(f[1])));
            return null;
        }

        public static string Unmap(string index)
        {
            tabs.RemovePage(index == "none" ? null : tabItems[(int)Rig.Number(index)]);
            return null;
        }

        // A fourth tab in a slot 0.5 wide at ten times the bar's height scale: where it went and the
        // bar's new extent.
        public static string SlotTab()
        {
            qorIGui3dItem tab = Button("tab3");
            tabs.AddTab(tab, new Vector3(0.5f, 7f, 7f), 10f);
            return "at " + V(tab.GetTransform().localPosition) + " size " + V(tab.GetSize()) + " extent " +
                   V(tabs.GetTabBar().GetExtent());
        }

        // "anchor stretch|keep": the GUI camera as the view camera; the widget's place and size, then
        // the camera taken twice.
        public static string View(string spec)
        {
            string[] f = spec.Split(' ');
            tabs.SetViewCamera(qorGui3dFactory.GuiCamera.GetCamera(), (int)Rig.Number(f[0]), f[1] == "stretch");
            return "at " + V(widget.transform.position) + " size " + V(tabs.GetSize()) + " taken " +
                   (tabs.TakeViewCamera() == qorGui3dFactory.GuiCamera.GetCamera()) + " " + (tabs.TakeViewCamera() == null);
        }
    }
}

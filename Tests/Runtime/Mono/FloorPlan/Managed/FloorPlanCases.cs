using System;
using System.Collections.Generic;
using System.Globalization;
using qor.Zorva;
using VaravEngine;

namespace InteractionCases
{
    // The floor plan on an object of its own: loaded from a configuration database the host wrote,
    // stepped as the engine steps it, its events traced, and its scene read back by object name.
    public static class FloorPlanCases
    {
        static qorZorvaFloorPlan component;
        static readonly List<string> events = new List<string>();

        static qorZorvaFloorPlanController Plan { get { return (qorZorvaFloorPlanController)component.Controller; } }

        static string N(float v) { return HomeRig.N(v); }
        static string V(Vector2 v) { return "(" + N(v.x) + "," + N(v.y) + ")"; }
        static string V(Vector3 v) { return "(" + N(v.x) + "," + N(v.y) + "," + N(v.z) + ")"; }

        static string Events()
        {
            string text = string.Join(" ", events.ToArray());
            events.Clear();
            return text;
        }

        public static string Create()
        {
            // The calls a plan takes do not hang on how fast the machine builds: a level a call.
            qorZorvaFloorPlanLoadRoutine.BuildBudgetMilliseconds = int.MaxValue;
            component = new GameObject("FloorPlan").AddComponent<qorZorvaFloorPlan>();
            qorIZorvaScenePlantController plan = component.Controller;
            plan.LayoutReady = (ScenePlanCallback)Delegate.Combine(plan.LayoutReady, new ScenePlanCallback(p => events.Add("layout")));
            plan.PlanReady = (ScenePlanCallback)Delegate.Combine(plan.PlanReady, new ScenePlanCallback(p => events.Add("ready")));
            plan.PlanFailed = (ScenePlanCallback)Delegate.Combine(plan.PlanFailed, new ScenePlanCallback(p => events.Add("failed")));
            plan.CellChanged = (ScenePlanCellCallback)Delegate.Combine(plan.CellChanged,
                new ScenePlanCellCallback((p, notify, area, level) => events.Add("cell " + notify + " " + area + " " + level)));
            return null;
        }

        static int lastWaits;

        // The calls of the last Load that found a picture still decoding and made nothing.
        public static string PictureWaits() { return lastWaits.ToString(CultureInfo.InvariantCulture); }

        // "database path|plan name|session": session 1 loads with the session component's
        // controller; the number of calls loading took (Load's own included) and the events. The
        // pictures decode beside the calls: a call that found its picture still decoding and made
        // nothing is not one of the build's, and the next comes a moment later.
        public static string Load(string spec)
        {
            string[] f = spec.Split('|');
            qorIZorvaSessionController session = f.Length > 2 && f[2] == "1" ? SessionCases.Session.Controller : null;
            Plan.Load(session, f[0], f[1]);
            qorZorvaFloorPlanLoadRoutine routine = Plan.LoadRoutine;
            int calls = 1;
            int waits = 0;
            while (Plan.LoadRoutine != null && calls < 10000)
            {
                Plan.Step();
                calls++;
                if (routine != null && routine.PictureWaits > waits)
                {
                    waits = routine.PictureWaits;
                    System.Threading.Thread.Sleep(1);
                }
            }
            lastWaits = waits;
            return (calls - waits) + " " + Events();
        }

        // "database path|plan name|session|element": as Load, and while it loads how the element
        // stands after each call: "calls held longest-call-ms shown", held the calls after which it
        // was made but not on, shown whether it is on at the end.
        public static string LoadWatching(string spec)
        {
            string[] f = spec.Split('|');
            qorIZorvaSessionController session = f[2] == "1" ? SessionCases.Session.Controller : null;
            System.Diagnostics.Stopwatch watch = System.Diagnostics.Stopwatch.StartNew();
            Plan.Load(session, f[0], f[1]);
            qorZorvaFloorPlanLoadRoutine routine = Plan.LoadRoutine;
            long longest = watch.ElapsedMilliseconds;
            int calls = 1;
            int held = 0;
            int waits = 0;
            while (Plan.LoadRoutine != null && calls < 10000)
            {
                GameObject before = Named(f[3]);
                if (before != null && !before.activeSelf)
                    held++;
                watch = System.Diagnostics.Stopwatch.StartNew();
                Plan.Step();
                longest = Math.Max(longest, watch.ElapsedMilliseconds);
                calls++;
                // As in Load: a call that found its picture still decoding is not one of the build's.
                if (routine != null && routine.PictureWaits > waits)
                {
                    waits = routine.PictureWaits;
                    System.Threading.Thread.Sleep(1);
                }
            }
            events.Clear();
            GameObject element = Named(f[3]);
            return (calls - waits) + " " + held + " " + longest + " " + (element != null && element.activeInHierarchy);
        }

        // "count": that many of the plan's calls, as the engine's frames make them.
        // That many of the build's calls; as in Load, a call that found its picture still decoding
        // is not one of them, and the next comes a moment later.
        public static string Steps(string count)
        {
            int waitsLeft = 10000;
            for (int i = int.Parse(count, CultureInfo.InvariantCulture); i > 0; i--)
            {
                qorZorvaFloorPlanLoadRoutine routine = Plan.LoadRoutine;
                int waits = routine != null ? routine.PictureWaits : 0;
                Plan.Step();
                if (routine != null && routine.PictureWaits > waits && waitsLeft-- > 0)
                {
                    System.Threading.Thread.Sleep(1);
                    i++;
                }
            }
            return null;
        }

        // "prefix|page": of the elements whose names start with the prefix, "page-on shown/on/all":
        // whether the area's page stands on, how many are seen (on with their page) and how many
        // are on themselves.
        public static string ElementsOn(string spec)
        {
            string[] f = spec.Split('|');
            int all = 0, on = 0, shown = 0;
            bool pageOn = false;
            foreach (GameObject o in All())
            {
                if (o.name == f[1] && o.GetComponent<qorGui3dPanelWidget>() != null)
                    pageOn = o.activeSelf;
                if (!o.name.StartsWith(f[0], StringComparison.Ordinal) || o.GetComponent<qorGui3dButtonWidget>() == null)
                    continue;
                all++;
                on += o.activeSelf ? 1 : 0;
                shown += o.activeInHierarchy ? 1 : 0;
            }
            return pageOn + " " + shown + "/" + on + "/" + all;
        }

        // "name": "looks entries" of the element's widget: the looks captured and its list's entries.
        public static string Looks(string name)
        {
            GameObject o = Named(name);
            if (o == null)
                return "none";
            foreach (MonoBehaviour b in o.GetComponents<MonoBehaviour>())
            {
                System.Reflection.PropertyInfo support = b.GetType().GetProperty("Support");
                if (support == null)
                    continue;
                qorZorvaParameterWidgetSupport looks = support.GetValue(b, null) as qorZorvaParameterWidgetSupport;
                System.Reflection.PropertyInfo list = b.GetType().GetProperty("List");
                qorIGui3dChoiceLogic choice = list != null ? list.GetValue(b, null) as qorIGui3dChoiceLogic : null;
                string entries = (looks != null ? looks.StateCount : 0) + " " + (choice != null ? choice.GetButtonCount() : 0);
                if (choice == null)
                    return entries;
                // The list's size, and where each entry's name stands below its picture and how long it is.
                entries += " " + V(choice.GetPreferredSize());
                System.Reflection.FieldInfo field = choice.GetType().GetField("buttons",
                    System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance);
                List<qorIGui3dButtonController> buttons = field != null ? field.GetValue(choice) as List<qorIGui3dButtonController> : null;
                if (buttons != null)
                    foreach (qorIGui3dButtonController entry in buttons)
                    {
                        qorIGui3dTextRenderer text = entry.GetTextRenderer();
                        entries += " " + text.GetText().Length + "@" + N(text.GetOffset().y);
                    }
                return entries;
            }
            return "no widget";
        }

        // Only the first call: the loading runs on with the engine's frames.
        public static string Begin(string spec)
        {
            string[] f = spec.Split('|');
            qorIZorvaSessionController session = f.Length > 2 && f[2] == "1" ? SessionCases.Session.Controller : null;
            Plan.Load(session, f[0], f[1]);
            return Events();
        }

        // The build's time budget a call, in milliseconds: 0 builds one piece a call.
        public static string Budget(string ms)
        {
            qorZorvaFloorPlanLoadRoutine.BuildBudgetMilliseconds = int.Parse(ms, CultureInfo.InvariantCulture);
            return null;
        }

        public static string Progress() { return N(Plan.BuildProgress); }

        public static string Loading() { return (Plan.LoadRoutine != null).ToString(); }
        public static string TakeEvents() { return Events(); }
        public static string Description() { return Plan.PlanDescription; }
        public static string Unload() { Plan.Unload(); return Events(); }
        public static string RequestValues() { Plan.RequestValues(); return null; }

        // "aspect content | cell | value ids | position ids"
        public static string State()
        {
            List<string> values = Plan.ValueIds.ConvertAll(i => i.ToString(CultureInfo.InvariantCulture));
            List<string> positions = Plan.PositionIds.ConvertAll(i => i.ToString(CultureInfo.InvariantCulture));
            return N(Plan.Aspect) + " " + V(Plan.ContentSize) + " | " + N(Plan.Cell.x) + " " + N(Plan.Cell.y) + " | " +
                   string.Join(",", values.ToArray()) + " | " + string.Join(",", positions.ToArray());
        }

        // Every object below the transform, itself first.
        static void Collect(Transform t, List<GameObject> into)
        {
            into.Add(t.gameObject);
            for (int i = 0; i < t.childCount; i++)
                Collect(t.GetChild(i), into);
        }

        static List<GameObject> All()
        {
            List<GameObject> all = new List<GameObject>();
            Collect(component.transform, all);
            Collect(qorGui3dFactory.GuiRoot.transform, all);
            return all;
        }

        static GameObject Named(string name)
        {
            foreach (GameObject o in All())
                if (o.name == name)
                    return o;
            return null;
        }

        static qorIGui3dItem ItemNamed(string name)
        {
            GameObject o = Named(name);
            if (o == null)
                return null;
            qorGui3dButtonWidget button = o.GetComponent<qorGui3dButtonWidget>();
            if (button != null)
                return button.GetController().GetItem();
            qorGui3dPanelWidget panel = o.GetComponent<qorGui3dPanelWidget>();
            return panel != null ? panel.GetController().GetItem() : null;
        }

        // "name": "local position | size | enabled | text | colour" of the element, "none" without it.
        public static string Element(string name)
        {
            qorIGui3dItem item = ItemNamed(name);
            if (item == null)
                return "none";
            string text = "";
            Color textColor = Color.Black;
            qorGui3dButtonWidget button = item.GetGameObject().GetComponent<qorGui3dButtonWidget>();
            if (button != null)
            {
                text = button.GetController().GetTextRenderer().GetText();
                textColor = button.GetController().GetTextRenderer().GetTextColor();
            }
            return V(item.GetTransform().localPosition) + " | " + V(item.GetSize()) + " | " + item.IsEnabled() + " | " + text + " | " +
                   HomeRig.C(textColor);
        }

        // "name": whether an area's page of that name is built (its tab has the same name).
        public static string Page(string name)
        {
            foreach (GameObject o in All())
                if (o.name == name && o.GetComponent<qorGui3dPanelWidget>() != null)
                    return "built";
            return "none";
        }

        // How many tabs the current tab list has made.
        public static string TabCount()
        {
            return Plan.CurrentTabs == null ? "none" : Plan.TabsOf(Plan.CurrentTabs).Count.ToString(CultureInfo.InvariantCulture);
        }

        // "x": the current tab bar's content moved x units to the left, as a drag along it does.
        public static string ScrollTabs(string x)
        {
            Transform content = Plan.CurrentTabs.GetTabBar().GetContent().transform;
            Vector3 at = content.localPosition;
            content.localPosition = new Vector3(at.x - float.Parse(x, CultureInfo.InvariantCulture), at.y, at.z);
            return null;
        }

        // "name": texture scale and offset of the object's surface.
        public static string Surface(string name)
        {
            qorIGui3dMaterialRenderer surface = ItemNamed(name).GetMaterialRenderer();
            return V(surface.GetTextureScale()) + " " + V(surface.GetTextureOffset()) + " " + HomeRig.C(surface.GetColor());
        }

        // "name": the name of the shader the object's surface is drawn with.
        public static string ShaderOf(string name)
        {
            Shader shader = Named(name).GetComponent<MeshRenderer>().material.shader;
            return shader == null ? "none" : shader.name;
        }

        // "name": the size the object's texture is kept at, and the size its picture was stored at.
        public static string TextureSize(string name)
        {
            Texture2D texture = ItemNamed(name).GetMaterialRenderer().GetTexture();
            Vector2 stored = Plan.ImageSize(texture);
            return texture.width + "x" + texture.height + " of " + stored.x + "x" + stored.y;
        }

        // "name": the engine's id of the texture the object draws.
        public static string TextureId(string name)
        {
            return ItemNamed(name).GetMaterialRenderer().GetTexture().GetInstanceID().ToString(CultureInfo.InvariantCulture);
        }

        // The game objects there are.
        public static string Objects()
        {
            return VaravEngine.Object.FindObjectsOfType(typeof(GameObject)).Length.ToString(CultureInfo.InvariantCulture);
        }

        // "name": the widget components on the object.
        public static string Widgets(string name)
        {
            GameObject o = Named(name);
            if (o == null)
                return "none";
            List<string> names = new List<string>();
            foreach (MonoBehaviour b in o.GetComponents<MonoBehaviour>())
                if (b.GetType().Name.StartsWith("qorZorvaParameterWidget"))
                    names.Add(b.GetType().Name.Substring("qorZorvaParameterWidget".Length));
            return string.Join(",", names.ToArray());
        }

        // "id": the element names whose widgets hold the id's bindings, in the plan's order of them.
        public static string BindingOwners(string id)
        {
            List<string> owners = new List<string>();
            foreach (qorIZorvaParameterController binding in Plan.BindingsOf(int.Parse(id, CultureInfo.InvariantCulture)))
            {
                string owner = "?";
                foreach (GameObject o in All())
                    foreach (MonoBehaviour b in o.GetComponents<MonoBehaviour>())
                    {
                        System.Reflection.PropertyInfo p = b.GetType().GetProperty("Binding");
                        if (p != null && ReferenceEquals(p.GetValue(b, null), binding))
                            owner = o.name;
                    }
                owners.Add(owner);
            }
            return string.Join(",", owners.ToArray());
        }

        // "id": each binding of the id traces the frames it gets; "id throw" makes the first one's chain throw first.
        public static string Trace(string spec)
        {
            string[] f = spec.Split(' ');
            List<qorIZorvaParameterController> bindings = Plan.BindingsOf(int.Parse(f[0], CultureInfo.InvariantCulture));
            for (int i = 0; i < bindings.Count; i++)
            {
                int index = i;
                qorIZorvaParameterController binding = bindings[i];
                if (i == 0 && f.Length > 1)
                    binding.FrameHandler = (ParameterFrameHandler)Delegate.Combine(
                        new ParameterFrameHandler(frame => { throw new InvalidOperationException("widget fault"); }), binding.FrameHandler);
                binding.FrameHandler = (ParameterFrameHandler)Delegate.Combine(binding.FrameHandler,
                    new ParameterFrameHandler(frame => global::InteractionCases.Trace.Add("binding" + index + " " + frame.GetKind())));
            }
            return null;
        }

        // "id kind type value": a received frame, as the home hands it on.
        public static string Feed(string spec)
        {
            string[] f = spec.Split(new[] {' '}, 4);
            WireFrame frame = WidgetCases.MakeFrame(int.Parse(f[1], CultureInfo.InvariantCulture), int.Parse(f[2], CultureInfo.InvariantCulture),
                                                    f.Length > 3 ? f[3] : "");
            frame.SetId(int.Parse(f[0], CultureInfo.InvariantCulture));
            Plan.HandleFrame(frame);
            return Events();
        }

        // "index": a click on that row of the level column, as the column's touch raises it.
        public static string TapLevel(string index)
        {
            qorIGui3dItem row = Plan.LevelList.GetRows()[int.Parse(index, CultureInfo.InvariantCulture)];
            row.GetGestureState().GetOnClick()(null);
            return Events();
        }

        // "index": a click on that tab of the current tab list.
        public static string TapTab(string index)
        {
            qorIGui3dItem tab = Plan.CurrentTabs.GetTabBar().GetRows()[int.Parse(index, CultureInfo.InvariantCulture)];
            tab.GetGestureState().GetOnClick()(null);
            return Events();
        }

        // "code": a recognised swipe.
        public static string Swipe(string code)
        {
            Plan.OnGesture(Plan.Gestures, (qorGestureCallbacks.EGesture)int.Parse(code, CultureInfo.InvariantCulture));
            return Events();
        }

        // "name": a click on the element's button, through its button events.
        public static string Click(string name)
        {
            qorGui3dButtonWidget button = Named(name).GetComponent<qorGui3dButtonWidget>();
            qorIGui3dButtonController c = button.GetController();
            if (c.OnPressed != null) c.OnPressed(c);
            if (c.OnReleased != null) c.OnReleased(c);
            if (c.OnClicked != null) c.OnClicked(c);
            return null;
        }

        // The session is down, as the home tells the plan.
        public static string Stale()
        {
            Plan.ShowValuesStale();
            return Events();
        }

        // "name": "drawn stale? greyed surfaces/surfaces shaded texts/texts" of the element and
        // everything below it, hidden pop-ups too.
        public static string StaleLook(string name)
        {
            GameObject o = Named(name);
            int surfaces = 0, greyed = 0, texts = 0, shaded = 0;
            foreach (Renderer drawn in o.GetComponentsDownwards<Renderer>(true))
            {
                Material m = drawn.material;
                if (m.HasProperty("_TintColor"))
                {
                    surfaces++;
                    greyed += m.GetColor("_TintColor") == qorZorvaParameterStaleLook.SurfaceTint ? 1 : 0;
                }
                else if (m.HasProperty("_Color"))
                {
                    texts++;
                    shaded += m.GetColor("_Color") == qorZorvaParameterStaleLook.TextShade ? 1 : 0;
                }
            }
            return Plan.ShowsStale(o) + " " + greyed + "/" + surfaces + " " + shaded + "/" + texts;
        }

        // "name": "value pending" of the element's widget: the state it holds and whether its binding waits.
        public static string WidgetValue(string name)
        {
            foreach (MonoBehaviour b in Named(name).GetComponents<MonoBehaviour>())
            {
                System.Reflection.PropertyInfo p = b.GetType().GetProperty("Binding");
                if (p == null)
                    continue;
                object value = null;
                for (Type t = b.GetType(); t != null && value == null; t = t.BaseType)
                {
                    System.Reflection.FieldInfo f = t.GetField("value", System.Reflection.BindingFlags.NonPublic |
                                                                         System.Reflection.BindingFlags.Instance |
                                                                         System.Reflection.BindingFlags.DeclaredOnly);
                    if (f != null)
                        value = f.GetValue(b);
                }
                return value + " " + ((qorIZorvaParameterController)p.GetValue(b, null)).Pending;
            }
            return "none";
        }

        public static string OverlayShown()
        {
            GameObject overlay = Named("MessageOverlay");
            return (overlay != null && overlay.activeSelf).ToString();
        }

        // Which area tab lists are shown, by name.
        public static string VisibleTabLists()
        {
            List<string> names = new List<string>();
            foreach (KeyValuePair<GameObject, qorIGui3dTabListController> pair in Plan.TabsByLevel)
                if (pair.Value.GetItem().GetGameObject().activeInHierarchy)
                    names.Add(pair.Value.GetItem().GetGameObject().name);
            return string.Join(",", names.ToArray());
        }

        // "ranging uuid major minor accuracy rssi": one ranging report through the receiver's handler.
        public static string Range(string spec)
        {
            string[] f = spec.Split(' ');
            qorIIBeaconReceiverController receiver = Plan.BeaconReceiver;
            if (receiver == null)
                return "no receiver";
            List<Beacon> beacons = new List<Beacon>();
            beacons.Add(new Beacon(f[0], int.Parse(f[1]), int.Parse(f[2]), BeaconProximity.Near, int.Parse(f[4]),
                                   double.Parse(f[3], CultureInfo.InvariantCulture)));
            receiver.RangedHandler(receiver, beacons);
            return null;
        }

        // The current tab list: "name world position | size | its page's local position and whether it shows".
        public static string CurrentTabs()
        {
            qorIGui3dTabListController tabs = Plan.CurrentTabs;
            if (tabs == null)
                return "none";
            qorIGui3dItem page = Plan.PageOf(tabs.GetTabBar().GetSelectedRow());
            return tabs.GetItem().GetGameObject().name + " " + V(tabs.GetItem().GetTransform().position) + " | " + V(tabs.GetSize()) + " | " +
                   (page == null ? "no page" : V(page.GetTransform().localPosition) + " " + page.GetGameObject().activeInHierarchy);
        }

        // "name": the object's world position.
        public static string WorldPosition(string name)
        {
            GameObject o = Named(name);
            return o == null ? "none" : V(o.transform.position);
        }

        public static string ReceiverObject()
        {
            return (GameObject.Find(qorVaravUtility.BeaconObjectName) != null).ToString();
        }

        public static string Shutdown()
        {
            if (component != null)
                VaravEngine.Object.Destroy(component.gameObject);
            component = null;
            return null;
        }
    }
}

using System;
using System.Globalization;
using qor.Varav;
using VaravEngine;

namespace InteractionCases
{
    // GUI items on their own box colliders, with the toolkit's surface material from the player's
    // data folder.
    public static class ItemCases
    {
        static readonly object owner = new object();
        static qorGui3dItemBase item;
        static qorGui3dItemBase second;

        static string V(Vector3 value) { return Scene.Text(value); }

        static int Count(Delegate handlers) { return handlers == null ? 0 : handlers.GetInvocationList().Length; }

        public static string UseSurfaceShader(string source)
        {
            qorGui3dFactory.DefaultMaterial = new Material(source);
            return null;
        }

        static qorGui3dItemBase NewItem(string name, Vector3 size, Vector3 position)
        {
            GameObject gameObject = new GameObject(name);
            gameObject.transform.position = position;
            BoxCollider box = gameObject.AddComponent<BoxCollider>();
            box.size = size;
            qorGui3dItemBase made = new qorGui3dItemBase();
            made.Init(gameObject, box, owner);
            return made;
        }

        static BoxCollider Box(qorGui3dItemBase of) { return of.GetGameObject().GetComponent<BoxCollider>(); }

        static string Box(BoxCollider box)
        {
            return "size " + V(box.size) + " centre " + V(box.center);
        }

        // What Init leaves on the game object.
        public static string Built()
        {
            item = NewItem("Item", new Vector3(2f, 1f, 0.1f), Vector3.Zero);
            BoxCollider box = Box(item);
            qorIMoveAnimator mover = item.GetAnimator().GetMover();
            return Box(box) + " trigger " + box.isTrigger + " | surface " + V(item.GetMaterialRenderer().GetSize()) +
                   " vertices " + item.GetMaterialRenderer().GetMesh().vertexCount + " | owner " + (item.GetController() == owner) +
                   " transform " + (item.GetTransform() == item.GetGameObject().transform) + " | detector " +
                   (item.GetGestureDetector() == item.GetGameObject().GetComponent<qorGestureDetector>()) + " forwards " +
                   item.GetGestureDetector().forwardToParent + " handlers " + Count(item.GetGestureDetector().onSelection) +
                   " | state " + (item.GetGestureState().GetOwner() == item.GetGameObject()) + " drag cancels click " +
                   item.GetGestureState().GetDragCancelsClick() + " | mover " + (mover.GetTarget() == item.GetTransform()) + " " +
                   mover.GetDuration() + " | flag " + item.GetUserFlag() + " projection " + item.HasTouchProjection() +
                   " gestures " + item.HasGestureCallbacks();
        }

        // "x y z" sizes in turn; the handler reads the collider while it is told.
        public static string Resize(string sizes)
        {
            item = NewItem("Item", new Vector3(2f, 1f, 0.1f), Vector3.Zero);
            item.SizeChanged = (changed, size, previous) =>
                Trace.Add("[" + (changed == item) + " " + V(size) + " from " + V(previous) + " now " + Box(Box(item)) + " surface " +
                          V(item.GetMaterialRenderer().GetSize()) + "]");
            foreach (string entry in sizes.Split(';'))
            {
                string[] f = entry.Trim().Split(' ');
                item.SetSize(new Vector3(Rig.Number(f[0]), Rig.Number(f[1]), Rig.Number(f[2])));
                Trace.Add(V(item.GetSize()));
            }
            return Trace.Take();
        }

        public static string Relayer()
        {
            item = NewItem("Item", new Vector3(1f, 1f, 0f), Vector3.Zero);
            item.LayerChanged = (gameObject, previous) =>
                Trace.Add("[" + gameObject.name + " " + gameObject.layer + " from " + previous + "]");
            foreach (int layer in new[] {0, 31, 31, 5})
            {
                item.SetLayer(layer);
                Trace.Add(item.GetLayer().ToString(CultureInfo.InvariantCulture));
            }
            return Trace.Take();
        }

        static string Corners(Bounds bounds) { return V(bounds.MinCorner) + ".." + V(bounds.MaxCorner); }

        // The box hangs from the item's origin; switching the item off takes its collider out of the world.
        public static string Enabling()
        {
            item = NewItem("Item", new Vector3(2f, 1f, 0.1f), new Vector3(1f, 2f, 3f));
            BoxCollider box = Box(item);
            string text = "on " + item.IsEnabled() + " " + Corners(item.GetBounds());
            item.SetEnabled(false);
            text += " | off " + item.IsEnabled() + " collider " + box.enabled + " detector " + item.GetGestureDetector().enabled +
                    " read " + Corners(item.GetBounds()) + " still " + box.enabled + " direct " + Corners(box.bounds);
            item.SetEnabled(true);
            text += " | on " + item.IsEnabled();
            item.GetGestureDetector().enabled = false;
            text += " | detector off " + item.IsEnabled();
            return text;
        }

        // The GUI camera's rig: an orthographic camera of half-height 0.5 looking along +z.
        public static string BuildRig()
        {
            GameObject gameObject = new GameObject("GuiCamera");
            gameObject.transform.position = new Vector3(0f, 0f, -10f);
            Camera camera = gameObject.AddComponent<Camera>();
            camera.orthographic = true;
            camera.orthographicSize = 0.5f;
            qorGui3dFactory.GuiCamera = gameObject.AddComponent<qorGui3dAnchor>();
            return V(qorGui3dFactory.GuiCamera.GetVisibleMin()) + ".." + V(qorGui3dFactory.GuiCamera.GetVisibleMax());
        }

        // "w h x y": an item at depth 5 pulled into the visible area; its position and box after.
        public static string Keep(string spec)
        {
            string[] f = spec.Split(' ');
            qorGui3dItemBase kept = NewItem("Kept", new Vector3(Rig.Number(f[0]), Rig.Number(f[1]), 0.1f),
                                            new Vector3(Rig.Number(f[2]), Rig.Number(f[3]), 5f));
            kept.KeepOnScreen();
            Bounds bounds = Box(kept).bounds;
            string text = V(kept.GetTransform().position) + " x " + Scene.Text(bounds.MinCorner.x) + ".." +
                          Scene.Text(bounds.MaxCorner.x) + " y " + Scene.Text(bounds.MinCorner.y) + ".." + Scene.Text(bounds.MaxCorner.y);
            Discard(kept);
            return text;
        }

        // "anchor w h x y"
        public static string Anchor(string spec)
        {
            string[] f = spec.Split(' ');
            qorGui3dItemBase anchored = NewItem("Anchored", new Vector3(Rig.Number(f[1]), Rig.Number(f[2]), 0.1f),
                                                new Vector3(Rig.Number(f[3]), Rig.Number(f[4]), 5f));
            anchored.AnchorToScreen((int)Rig.Number(f[0]));
            string text = V(anchored.GetTransform().position);
            Discard(anchored);
            return text;
        }

        static void Discard(qorGui3dItemBase of)
        {
            VaravEngine.Object.DestroyImmediate(of.GetGameObject());
        }

        // One item sets its screen-size delegate twice, another once; both trace what reaches them.
        public static string WatchScreen()
        {
            Scene.Root();
            item = NewItem("Twice", new Vector3(1f, 1f, 0f), Vector3.Zero);
            second = NewItem("Once", new Vector3(1f, 1f, 0f), Vector3.Zero);
            qorGui3dScreenResizedHandler twice = (width, height) => Trace.Add("twice " + width + "x" + height);
            item.ScreenResized = twice;
            item.ScreenResized = twice;
            second.ScreenResized = (width, height) => Trace.Add("once " + width + "x" + height);
            return "subscriptions " + Count(qorSystem.OnScreenChanged);
        }

        public static string ReleaseWatchers()
        {
            item.Release();
            second.Release();
            return "subscriptions " + Count(qorSystem.OnScreenChanged) + " delegates " + (item.ScreenResized == null) + " " +
                   (second.ScreenResized == null);
        }

        static string StateHandlers(qorGestureState state)
        {
            return Count(state.GetOnDragBegin()) + "" + Count(state.GetOnDragMove()) + Count(state.GetOnDragEnd()) + "/" +
                   Count(state.GetOnPressBegin()) + Count(state.GetOnPressMove()) + Count(state.GetOnPressEnd());
        }

        // Projection and recognition switched on, on again, off, off again and on, with the
        // gesture state's drag/press handler counts after each switch.
        public static string Switching()
        {
            item = NewItem("Item", new Vector3(1f, 1f, 0f), Vector3.Zero);
            qorGestureState state = item.GetGestureState();
            qorTouchProjection p1 = item.EnableTouchProjection(true);
            qorTouchProjection p2 = item.EnableTouchProjection(true);
            string text = "projection " + (p1 != null) + " same " + (p1 == p2) + " locks " + p1.ConstrainX + p1.ConstrainY +
                          p1.ConstrainZ + " " + StateHandlers(state);
            qorTouchProjection off = item.EnableTouchProjection(false);
            text += " | off " + (off == null) + " " + item.HasTouchProjection() + " " + StateHandlers(state);
            item.EnableTouchProjection(false);
            qorTouchProjection p3 = item.EnableTouchProjection(true);
            text += " | again new " + (p3 != null && p3 != p1) + " " + item.HasTouchProjection() + " " + StateHandlers(state);

            qorGestureCallbacks g1 = item.EnableGestureCallbacks(true);
            qorGestureCallbacks g2 = item.EnableGestureCallbacks(true);
            text += " || gestures " + (g1 != null) + " same " + (g1 == g2) + " " + StateHandlers(state);
            item.EnableGestureCallbacks(false);
            text += " | off " + item.HasGestureCallbacks() + " " + StateHandlers(state) + " dropped keeps its handler " +
                    Count(g1.OnGesture);
            item.EnableGestureCallbacks(false);
            qorGestureCallbacks g3 = item.EnableGestureCallbacks(true);
            text += " | again new " + (g3 != g1) + " " + StateHandlers(state);
            return text;
        }

        // An item of 100 x 50 pixels under the selection rig's GUI camera, its top-left corner at
        // screen pixel (300, 260), dragged with projection and gestures on.
        public static string TouchItem()
        {
            Rig.Build();
            item = NewItem("Dragged", new Vector3(100f, 50f, 1f), new Vector3(-20f, 20f, 10f));
            item.GetGameObject().layer = Rig.GuiLayer;
            qorGestureState state = item.GetGestureState();
            state.SetOnPressBegin(data => Trace.Add("pressed"));
            state.SetOnDragBegin(data => Trace.Add("drag"));
            state.SetOnClick(data => Trace.Add("clicked"));
            state.SetOnPressEnd(data => Trace.Add("released"));
            item.EnableTouchProjection(true);
            item.EnableGestureCallbacks(true);
            item.GestureRecognized = (recognizer, gesture) =>
                Trace.Add("gesture " + gesture + " " + (recognizer == item.EnableGestureCallbacks(true)));
            return null;
        }

        public static string Where()
        {
            return Trace.Take() + " at " + V(item.GetTransform().position);
        }

        public static string ProjectionOff()
        {
            item.EnableTouchProjection(false);
            item.EnableGestureCallbacks(false);
            return null;
        }
    }
}

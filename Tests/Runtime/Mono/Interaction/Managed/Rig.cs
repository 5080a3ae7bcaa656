using System.Collections.Generic;
using System.Globalization;
using VaravEngine;

namespace InteractionCases
{
    // A scene of orthographic cameras and trigger boxes for the selection cases. Every camera
    // looks along +z with half a screen height (240 pixels on the 640 x 480 screen) of world units,
    // so that a world unit is a pixel; each camera sits at its own x, far from the others, and its
    // items are placed by screen pixel in its world. The GUI camera, with the selection manager,
    // sits at x 0 on layer 5 with depth 1.
    public static class Rig
    {
        public const int GuiLayer = 5;
        static readonly Dictionary<string, Camera> cameras = new Dictionary<string, Camera>();
        static readonly Dictionary<string, GameObject> items = new Dictionary<string, GameObject>();
        static qorSelectionManager manager;

        public static qorSelectionManager Manager { get { return manager; } }

        public static string Build()
        {
            cameras.Clear();
            items.Clear();
            Scene.Root();
            Camera gui = NewCamera("gui", 0f, 1f, GuiLayer);
            manager = gui.gameObject.AddComponent<qorSelectionManager>();
            manager.SetOnSelection(data => Trace.Add("all:" + data.Flags + ":" + Name(data.Target)));
            return null;
        }

        static Camera NewCamera(string name, float x, float depth, int layer)
        {
            GameObject gameObject = new GameObject(name);
            gameObject.layer = layer;
            gameObject.transform.position = new Vector3(x, 0f, 0f);
            Camera camera = gameObject.AddComponent<Camera>();
            camera.orthographic = true;
            camera.orthographicSize = 240f;
            camera.depth = depth;
            camera.cullingMask = 1 << layer;
            cameras[name] = camera;
            return camera;
        }

        // "name x depth layer": a view camera, registered with the manager.
        public static string View(string spec)
        {
            string[] f = spec.Split(' ');
            Camera camera = NewCamera(f[0], Number(f[1]), Number(f[2]), (int)Number(f[3]));
            manager.AddCamera(camera);
            return null;
        }

        // "name x px py w h layer z [bare]": a trigger box centred on the screen pixel in the world of
        // the camera at that x, its detector tracing "name:flags" for every event it receives; a
        // bare box has no detector.
        public static string Item(string spec)
        {
            string[] f = spec.Split(' ');
            GameObject item = new GameObject(f[0]);
            item.layer = (int)Number(f[6]);
            item.transform.position = new Vector3(Number(f[1]) + Number(f[2]) - 320f, Number(f[3]) - 240f, Number(f[7]));
            BoxCollider box = item.AddComponent<BoxCollider>();
            box.size = new Vector3(Number(f[4]), Number(f[5]), 1f);
            box.isTrigger = true;
            string name = f[0];
            if (f.Length < 9)
                item.AddComponent<qorGestureDetector>().onSelection = data => Trace.Add(name + ":" + data.Flags);
            items[name] = item;
            return null;
        }

        // "name": the item's box stops taking rays, as an element that moved away from under the
        // finger (a page sliding in) no longer stands there.
        public static string Vacate(string name)
        {
            items[name].GetComponent<BoxCollider>().enabled = false;
            return null;
        }

        public static GameObject ItemNamed(string name) { return items[name]; }
        public static Camera CameraNamed(string name) { return cameras[name]; }

        // "touchCount phase x y"
        public static string Queue(string spec)
        {
            string[] f = spec.Split(' ');
            manager.Register((int)Number(f[0]), (int)Number(f[1]), new Vector2(Number(f[2]), Number(f[3])));
            return null;
        }

        // "name count": the item queues a tap at the point it was tapped at after each of its first
        // count releases, as a field that taps itself open again does.
        public static string Echo(string spec)
        {
            string[] f = spec.Split(' ');
            string name = f[0];
            int left = (int)Number(f[1]);
            GameObject item = items[name];
            Vector3 centre = item.transform.position;
            Vector2 point = new Vector2(centre.x + 320f, centre.y + 240f);
            item.GetComponent<qorGestureDetector>().onSelection = data =>
            {
                Trace.Add(name + ":" + data.Flags);
                if (data.Flags == 4 && left-- > 0)
                {
                    manager.Register(1, 2, point);
                    manager.Register(0, 2, point);
                }
            };
            return null;
        }

        // "touchCount phase x y count": the same sample queued count times.
        public static string QueueMany(string spec)
        {
            string[] f = spec.Split(' ');
            int count = (int)Number(f[4]);
            for (int i = 0; i < count; ++i)
                manager.Register((int)Number(f[0]), (int)Number(f[1]), new Vector2(Number(f[2]), Number(f[3])));
            return null;
        }

        public static string Pending()
        {
            return manager.PendingCount.ToString(CultureInfo.InvariantCulture);
        }

        // The camera stays active but draws nothing.
        public static string Disable(string name)
        {
            cameras[name].enabled = false;
            return null;
        }

        public static string Deactivate(string name)
        {
            cameras[name].gameObject.SetActive(false);
            return null;
        }

        // "name x y w h": the camera's normalised viewport rectangle.
        public static string Viewport(string spec)
        {
            string[] f = spec.Split(' ');
            cameras[f[0]].rect = new Rect(Number(f[1]), Number(f[2]), Number(f[3]), Number(f[4]));
            return null;
        }

        public static string Mark(string name)
        {
            // Only the mark is wanted: the camera keeps still instead of starting its intro turn.
            cameras[name].gameObject.AddComponent<qorGui3dCameraFit>().StopAllCoroutines();
            return null;
        }

        public static string Destroy(string name)
        {
            Object.Destroy(items[name]);
            return null;
        }

        public static string State()
        {
            return "selected " + Name(manager.Selected()) + " last " + Name(manager.LastSelected()) + " pressed " + manager.IsPressed();
        }

        public static string Name(GameObject gameObject)
        {
            return gameObject == null ? "none" : gameObject.name;
        }

        public static float Number(string text)
        {
            return float.Parse(text, CultureInfo.InvariantCulture);
        }
    }
}

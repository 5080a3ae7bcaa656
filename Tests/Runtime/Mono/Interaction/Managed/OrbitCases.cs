using VaravEngine;

namespace InteractionCases
{
    // A perspective view camera driven by a manipulator whose owner is a surface filling the GUI
    // camera's screen, as a 3D view's touch panel.
    public static class OrbitCases
    {
        static qorCamera3dManipulatorCallbacks manipulator;
        static Camera view;

        // "x y z": the view camera's place, looking at the pivot at the origin.
        public static string Build(string place)
        {
            Rig.Build();
            Rig.Item("surface 0 320 240 640 480 " + Rig.GuiLayer + " 100");
            GameObject gameObject = new GameObject("view");
            view = gameObject.AddComponent<Camera>();
            Place(place);
            GameObject surface = Rig.ItemNamed("surface");
            manipulator = new qorCamera3dManipulatorCallbacks(surface, view);
            manipulator.SetOnTouchBegan(() => Trace.Add("began"));
            manipulator.SetOnTap(taps => Trace.Add("tap " + taps));
            manipulator.SetOnSwipe((direction, vector) => Trace.Add("swipe " + direction + " " + Scene.Text(vector)));
            surface.GetComponent<qorGestureDetector>().onSelection = data => manipulator.Update(data);
            return null;
        }

        public static string Place(string place)
        {
            string[] f = place.Split(' ');
            view.transform.position = new Vector3(Rig.Number(f[0]), Rig.Number(f[1]), Rig.Number(f[2]));
            view.transform.LookAt(Vector3.Zero, Vector3.Up);
            return null;
        }

        public static string Camera()
        {
            Transform t = view.transform;
            return "at " + Scene.Text(t.position) + " forward " + Scene.Text(t.GetForwardAxis()) + " pivot " +
                   Scene.Text(manipulator.GetPivot()) + " angles " + Scene.Text(manipulator.GetOrbitAngles()) + " distance " +
                   Scene.Text(manipulator.GetDistance());
        }

        // The camera's distance to the pivot, computed afresh.
        public static string Distance()
        {
            return Scene.Text((view.transform.position - manipulator.GetPivot()).Magnitude);
        }

        public static string Capture()
        {
            manipulator.CaptureTarget();
            return null;
        }

        public static string Restore()
        {
            manipulator.RestoreTarget();
            return null;
        }

        public static string StopClock()
        {
            Time.timeScale = 0f;
            return null;
        }

        public static string Directions()
        {
            string text = "";
            Vector2[] vectors = { new Vector2(0f, 1f), new Vector2(0f, -1f), new Vector2(1f, 0f), new Vector2(-1f, 0f),
                                  new Vector2(0.7071068f, 0.7071068f), new Vector2(0.7071068f, -0.7071068f), Vector2.Zero,
                                  new Vector2(float.NaN, 0f) };
            foreach (Vector2 v in vectors)
                text += (text.Length == 0 ? "" : " ") + manipulator.DirectionOf(v);
            return text;
        }
    }
}

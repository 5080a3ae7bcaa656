using System.Globalization;
using VaravEngine;

namespace InteractionCases
{
    // A 3D view's camera fit whose own object is its surface: a trigger box filling the GUI
    // camera's screen (Rig) at z 100, with a gesture state whose release reaches the fit. The
    // camera turns about a pivot at its own place, so the box keeps covering the screen's middle.
    public static class CameraFitCases
    {
        static qorGui3dCameraFit fit;

        static string V(Vector3 value) { return Scene.Text(value); }

        public static string Build()
        {
            Rig.Build();
            GameObject view = new GameObject("View");
            view.layer = Rig.GuiLayer;
            view.transform.position = new Vector3(0f, 0f, 100f);
            Camera camera = view.AddComponent<Camera>();
            camera.cullingMask = 0;
            BoxCollider box = view.AddComponent<BoxCollider>();
            box.size = new Vector3(640f, 480f, 1f);
            box.isTrigger = true;
            fit = view.AddComponent<qorGui3dCameraFit>();
            qorCamera3dManipulatorCallbacks manipulator = fit.GetManipulator();
            manipulator.SetPivot(view.transform.position);
            manipulator.CaptureTarget();
            qorGestureState gestures = new qorGestureState(view, false);
            gestures.SetOnPressEnd(fit.OnReleased);
            view.AddComponent<qorGestureDetector>().onSelection = data =>
            {
                gestures.Update(data, null);
                fit.OnTouch(data);
            };
            return null;
        }

        static float YawOf(Vector3 forward)
        {
            return Mathf.Atan2(forward.x, forward.z) * 57.29578f;
        }

        public static string View()
        {
            Transform t = fit.transform;
            return "at " + V(t.position) + " forward " + V(t.GetForwardAxis()) + " yaw " + Scene.Text(YawOf(t.GetForwardAxis())) +
                   " pivot " + V(fit.GetManipulator().GetPivot());
        }

        // Finer than the text form: frame-to-frame turns are read from it.
        public static string Yaw()
        {
            return YawOf(fit.transform.GetForwardAxis()).ToString("0.######", CultureInfo.InvariantCulture);
        }

        // The view camera's angle above the horizontal, in degrees.
        public static string Pitch()
        {
            Vector3 f = fit.transform.GetForwardAxis();
            return (Mathf.Atan2(f.y, Mathf.Sqrt(f.x * f.x + f.z * f.z)) * 57.29578f).ToString("0.######", CultureInfo.InvariantCulture);
        }

        // "x y": every motion stopped, the camera facing +z, then a glide by that orbit step.
        public static string Glide(string spec)
        {
            string[] f = spec.Split(' ');
            fit.OnManipulatorStopped();
            Face();
            fit.StartGlide(new Vector2(Rig.Number(f[0]), Rig.Number(f[1])));
            return null;
        }

        // Every motion stopped, the camera facing +z on its saved pose's line of sight at that z,
        // then the settle back to the saved pose.
        public static string SettleFrom(string z)
        {
            fit.OnManipulatorStopped();
            Face();
            fit.transform.position = new Vector3(0f, 0f, Rig.Number(z));
            fit.StartSettle();
            return null;
        }

        public static string Face()
        {
            fit.transform.rotation = Quaternion.Identity;
            return null;
        }

        // The surface moved to layer 12: the view draws it alone and the main camera no longer does.
        public static string Relayer()
        {
            GameObject main = new GameObject("Main");
            main.tag = "MainCamera";
            Camera mainCamera = main.AddComponent<Camera>();
            mainCamera.cullingMask = -1;
            GameObject surface = new GameObject("Surface");
            surface.layer = 12;
            fit.OnLayerChanged(surface, Rig.GuiLayer);
            return "layer " + fit.gameObject.layer + " mask " + fit.GetComponent<Camera>().cullingMask + " main " +
                   mainCamera.cullingMask.ToString("X8", CultureInfo.InvariantCulture);
        }
    }
}

using System;
using System.Globalization;
using qor.Varav;
using VaravEngine;

namespace InteractionCases
{
    // Swipes and drags fed from the touch sample that the sampler on the root takes each frame.
    public static class StrokeCases
    {
        static string N(float value)
        {
            double rounded = Math.Round(value, 3);
            if (rounded == 0.0)
                rounded = 0.0;
            return rounded.ToString("0.###", CultureInfo.InvariantCulture);
        }

        static string V(Vector3 v) { return "(" + N(v.x) + "," + N(v.y) + "," + N(v.z) + ")"; }

        static qorGestureCallbacks gestures;
        static string reported = "";
        static Camera camera;
        static qorTouchProjection drag;
        static Transform target;

        static qorSelectionManager.SelectionData Data()
        {
            return new qorSelectionManager.SelectionData(null, camera, 8, target != null ? target.gameObject : null);
        }

        // The root with the sampler, and the GUI camera: orthographic, at (0, 0, -10), looking along +z.
        public static string StartSwipes()
        {
            Scene.Root();
            camera = qorSceneObjects.CreateGuiCamera(-1, 1f).GetCamera();
            gestures = new qorGestureCallbacks();
            reported = "";
            gestures.OnGesture = (sender, gesture) =>
                reported += (reported.Length == 0 ? "" : " ") + gesture + (sender == gestures ? "" : " from another");
            return null;
        }

        public static string Begin()
        {
            gestures.Begin(Data());
            return null;
        }

        public static string Move()
        {
            gestures.Update(Data());
            return null;
        }

        public static string End()
        {
            gestures.Evaluate(Data());
            string text = reported.Length == 0 ? "nothing" : reported + " overall " + V(gestures.Overall);
            reported = "";
            return text;
        }

        // A perspective camera turned down and aside; the target stands in front of it, turned too.
        public static string StartDrag(string flags)
        {
            Scene.Root();
            camera = new GameObject("Eye").AddComponent<Camera>();
            camera.transform.position = new Vector3(2f, 6f, -8f);
            camera.transform.rotation = Quaternion.Euler(new Vector3(35f, -20f, 5f));
            target = new GameObject("Dragged").transform;
            target.position = new Vector3(-1.25f, 1.5f, 3.75f);
            target.rotation = Quaternion.Euler(new Vector3(10f, 40f, 0f));
            drag = new qorTouchProjection();
            drag.ConstrainZ = flags.IndexOf('z') >= 0;
            drag.ProjectOnPlanes = flags.IndexOf('p') >= 0;
            return V(camera.WorldToScreenPoint(target.position));
        }

        public static string BeginDrag()
        {
            drag.Begin(Data(), target);
            Vector3 grab = (Vector3)typeof(qorTouchProjection)
                .GetField("grabOffset", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance)
                .GetValue(drag);
            Vector3 delta = drag.GetDelta();
            Vector3 expected = drag.Current - grab;
            return "previous is the grab " + (drag.Previous == grab) + " delta " + (delta.x == expected.x && delta.y == expected.y &&
                   delta.z == expected.z);
        }

        // Moves the target where the drag says, as an item does, and tells what held.
        public static string MoveDrag()
        {
            float startZ = target.position.z;
            Vector3 forward = target.GetForwardAxis();
            float startForward = Vector3.Dot(forward, target.position);
            drag.Update(Data(), target);
            Vector3 current = drag.Current;
            Vector3 delta = drag.GetDelta();
            target.position = current;
            Vector3 screen = camera.WorldToScreenPoint(current);
            return "z kept " + (current.z == startZ) + " forward kept " +
                   (Math.Abs(Vector3.Dot(forward, current) - startForward) < 1e-4f) + " delta " + V(delta) + " on screen " +
                   N(screen.x) + "," + N(screen.y);
        }
    }
}

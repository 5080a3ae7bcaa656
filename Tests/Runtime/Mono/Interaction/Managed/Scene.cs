using System.Globalization;
using System.Reflection;
using qor.Varav;
using VaravEngine;

namespace InteractionCases
{
    public static class Trace
    {
        public static string Text = "";
        public static void Add(string entry) { Text = Text.Length == 0 ? entry : Text + " " + entry; }
        public static string Take() { string text = Text; Text = ""; return text; }
    }

    // What the cases build their scenes from, and the text forms they read values back in.
    public static class Scene
    {
        // The runtime keeps statics for the whole process: each case starts from the values they
        // have when the assembly loads.
        public static string Reset()
        {
            qorSystem.OnScreenChanged = null;
            qorSystem.instance = null;
            qorSystem.screenSizeChanged = false;
            qorSystem.isTouchDevice = false;
            qorSystem.screenWidth = 0f;
            qorSystem.screenHeight = 0f;

            qorCamera3dManipulator.previousFingerIds = null;
            qorCamera3dManipulator.fingerIds = null;
            qorCamera3dManipulator.maxTouches = 10;
            qorCamera3dManipulator.touchCount = -1;
            qorCamera3dManipulator.phase = 4;
            qorCamera3dManipulator.previousPosition = Vector2.Zero;
            qorCamera3dManipulator.position = Vector2.Zero;
            qorCamera3dManipulator.deltaPosition = Vector2.Zero;
            qorCamera3dManipulator.velocity = Vector2.Zero;
            qorCamera3dManipulator.deltaTime = 0f;
            qorCamera3dManipulator.wheel = 0f;
            qorCamera3dManipulator.tapCount = 0;
            qorCamera3dManipulator.pressDuration = 0f;
            qorCamera3dManipulator.pressTime = 0f;
            qorCamera3dManipulator.releaseTime = 0f;
            qorCamera3dManipulator.clickTimer = 0f;
            qorCamera3dManipulator.multiClickInterval = 0.5f;
            // The factory's root died with the last case's world, and the next world may give its
            // instance ID to another object, so a stale root would pass for a live one.
            typeof(qorGui3dFactory).GetField("guiRoot", BindingFlags.Static | BindingFlags.NonPublic).SetValue(null, null);
            Trace.Take();
            return null;
        }

        // The object with the system glue and the touch sampler, as the application's root has them.
        public static GameObject Root()
        {
            GameObject root = new GameObject("Root");
            root.AddComponent<qorSystem>();
            root.AddComponent<qorCamera3dManipulator>();
            return root;
        }

        public static string Text(float value)
        {
            string text = value.ToString("0.###", CultureInfo.InvariantCulture);
            return text == "-0" ? "0" : text;
        }

        public static string Text(Vector2 value)
        {
            return "(" + Text(value.x) + "," + Text(value.y) + ")";
        }

        public static string Text(Vector3 value)
        {
            return "(" + Text(value.x) + "," + Text(value.y) + "," + Text(value.z) + ")";
        }

        public static string Text(Color c)
        {
            return "(" + Text(c.r) + "," + Text(c.g) + "," + Text(c.b) + "," + Text(c.a) + ")";
        }

        public static string Text(int[] values)
        {
            if (values == null)
                return "null";
            return string.Join(",", System.Array.ConvertAll(values, v => v.ToString(CultureInfo.InvariantCulture)));
        }
    }
}

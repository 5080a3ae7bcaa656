using System.Collections;
using qor.Tween;
using VaravEngine;

namespace TweenScripts
{
    // A tween component with its table prepared by hand, as its preparation would leave it; the
    // component is disabled so that only the case's own calls step it.
    static class Prepared
    {
        public static TweenDriver On(GameObject target)
        {
            Fresh.Registry();
            TweenDriver driver = target.AddComponent<TweenDriver>();
            driver.enabled = false;
            driver.arguments = new Hashtable();
            driver.easingFunction = driver.Linear;
            driver.space = CoordinateSpace.World;
            return driver;
        }

        public static GameObject At(string name, Vector3 position)
        {
            GameObject gameObject = new GameObject(name);
            gameObject.transform.position = position;
            return gameObject;
        }

        // Curves that do not end on their end value: the end snap has to put the last frame there.
        public static float Overshooting(float start, float end, float value)
        {
            return start + (end - start) * value * 1.3f;
        }

        public static float StoppingShort(float start, float end, float value)
        {
            return start + (end - start) * value * 0.5f;
        }

        public static bool Same(Vector3 a, Vector3 b)
        {
            return a.x == b.x && a.y == b.y && a.z == b.z;
        }

        public static bool Near(Vector3 a, Vector3 b, float tolerance = 1e-4f)
        {
            return System.Math.Abs(a.x - b.x) <= tolerance && System.Math.Abs(a.y - b.y) <= tolerance &&
                   System.Math.Abs(a.z - b.z) <= tolerance;
        }

        public static bool Near(Color a, Color b, float tolerance = 1e-5f)
        {
            return System.Math.Abs(a.r - b.r) <= tolerance && System.Math.Abs(a.g - b.g) <= tolerance &&
                   System.Math.Abs(a.b - b.b) <= tolerance && System.Math.Abs(a.a - b.a) <= tolerance;
        }

        // The same turn, whichever sign the quaternion has.
        public static bool SameTurn(Quaternion a, Quaternion b, float tolerance = 1e-5f)
        {
            return System.Math.Abs(System.Math.Abs(Quaternion.Dot(a, b)) - 1) <= tolerance;
        }

        public static string Text(Vector3 v)
        {
            return "(" + v.x.ToString("R") + ", " + v.y.ToString("R") + ", " + v.z.ToString("R") + ")";
        }
    }
}

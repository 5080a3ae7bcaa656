using VaravEngine;

namespace ObjectsScripts
{
    // Every receiver writes "<label>:<message>" into the trace.
    public static class Trace
    {
        public static string Text = "";

        public static void Add(string entry)
        {
            Text += (Text.Length == 0 ? "" : " ") + entry;
        }
    }

    public class Receiver : MonoBehaviour
    {
        public string label = "r";

        void OnPing(object value)
        {
            Trace.Add(label + ":" + (value == null ? "null" : value.ToString()));
        }
    }

    // Destroys its own game object from the message.
    public class Killer : MonoBehaviour
    {
        void OnPing(object value)
        {
            Trace.Add("killer");
            DestroyImmediate(gameObject);
        }
    }

    [RequiredComponents(typeof(Receiver))]
    public class NeedsReceiver : MonoBehaviour
    {
    }
}

namespace ObjectsScripts
{
    [SingleInstanceComponent]
    public class Single : MonoBehaviour
    {
    }

    public class SingleChild : Single
    {
    }
}

namespace ObjectsScripts
{
    public class Settings : ScriptableObject
    {
    }

    // Carries the name of an engine class, and is still a script behaviour.
    public class Camera : MonoBehaviour
    {
    }
}

namespace ObjectsScripts
{
    // Serialized fields of each kind a copy must carry, two of them pointing at the object's own child.
    public class Holder : MonoBehaviour
    {
        public int count;
        public string label;
        public Transform child;
        public GameObject childObject;
        public VaravEngine.Events.VaravEvent onPing = new VaravEngine.Events.VaravEvent();
        public int pings;

        public void Ping() { pings++; }
    }
}

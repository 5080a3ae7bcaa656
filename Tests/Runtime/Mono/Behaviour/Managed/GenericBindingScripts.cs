using VaravEngine;

namespace BehaviourScripts
{
    // The fields animator curves bind on scripts.
    public class BoundFields : MonoBehaviour
    {
        public float glow;
        public bool lit;
        public int count;

        void Update() { Trace.Add("BoundFields.Update"); }
    }

    public class OtherBoundFields : MonoBehaviour
    {
        public float reach;
    }
}

using VaravEngine;

namespace BehaviourScripts
{
    // Takes over an animator's root motion: each call traces and puts the object at a fixed place.
    public class RootMover : MonoBehaviour
    {
        void OnAnimatorMove()
        {
            Trace.Add("Move");
            transform.position = new Vector3(-3.0f, 0.0f, 0.0f);
        }
    }

    // Traces the animator's IK calls with their layer.
    public class IKListener : MonoBehaviour
    {
        void OnAnimatorIK(int layer) { Trace.Add("IK:" + layer); }
    }
}

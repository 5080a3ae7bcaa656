using VaravEngine;

namespace BehaviourScripts
{
    // Poses its game object by a clip from script, and carries the fields clips animate.
    public class ClipPoser : MonoBehaviour
    {
        public static AnimationClip Clip;
        public static float At;

        public float glow;
        public int count;

        void PoseNow() { gameObject.SampleAnimation(Clip, At); }
        void Update() { Trace.Add("Update"); }
    }
}

using System.Globalization;
using VaravEngine;

// Watches the scene's animated cube: after each frame's animation update it logs the time of the
// cube's state and where the cube sits, so a run of the player shows the clip moving it.
public class DemoCube : MonoBehaviour
{
    const string kCubeName = "Cube";
    const string kClipName = "Rise";

    Transform m_Cube;
    Animation m_Animation;
    int m_Frames;

    void Start()
    {
        GameObject cube = GameObject.Find(kCubeName);
        if (cube == null)
        {
            Debug.Log("DemoCube found no " + kCubeName);
            return;
        }
        m_Cube = cube.transform;
        m_Animation = cube.animation;
    }

    // LateUpdate follows the frame's animation update, so the pose logged is this frame's.
    void LateUpdate()
    {
        if (m_Cube == null || m_Animation == null)
            return;
        m_Frames++;
        AnimationState state = m_Animation[kClipName];
        float time = state != null ? state.time : -1f;
        Vector3 position = m_Cube.localPosition;
        CultureInfo invariant = CultureInfo.InvariantCulture;
        Debug.Log("DemoCube frame " + m_Frames + " time " + time.ToString("F4", invariant) + " at (" +
                  position.x.ToString("F4", invariant) + ", " + position.y.ToString("F4", invariant) + ", " +
                  position.z.ToString("F4", invariant) + ")");
    }
}

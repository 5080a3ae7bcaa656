using System.Collections;
using System.Globalization;
using VaravEngine;

// Builds a small hierarchy from script and moves its innermost object one fixed step a frame, so a
// run of the player shows parenting, coroutines and messages working together. The motion counts
// frames, never time, so every run logs the same positions.
public class DemoScene : MonoBehaviour
{
    static readonly Vector3 kStep = new Vector3(0.5f, 0f, 0f);

    Transform m_Moon;

    void Start()
    {
        GameObject sun = new GameObject("Sun");
        GameObject earth = new GameObject("Earth");
        GameObject moon = new GameObject("Moon");
        earth.transform.parent = sun.transform;
        moon.transform.parent = earth.transform;
        sun.transform.localPosition = new Vector3(10f, 0f, 0f);
        earth.transform.localPosition = new Vector3(3f, 0f, 0f);
        moon.transform.localPosition = new Vector3(0f, 1f, 0f);
        m_Moon = moon.transform;

        moon.AddComponent<DemoSceneReceiver>();
        moon.SendMessage("OnSceneBuilt", PathOf(m_Moon));

        StartCoroutine(MoveMoon());
    }

    IEnumerator MoveMoon()
    {
        for (int frame = 0; ; frame++)
        {
            if (frame > 0)
                m_Moon.localPosition = m_Moon.localPosition + kStep;
            Debug.Log("DemoScene frame " + frame + " Moon " + Format(m_Moon.position));
            yield return null;
        }
    }

    static string PathOf(Transform transform)
    {
        string path = transform.name;
        for (Transform parent = transform.parent; parent != null; parent = parent.parent)
            path = parent.name + "/" + path;
        return path;
    }

    // The log is compared as text, so the numbers must not follow the machine's locale.
    static string Format(Vector3 value)
    {
        CultureInfo invariant = CultureInfo.InvariantCulture;
        return "(" + value.x.ToString("F2", invariant) + ", " + value.y.ToString("F2", invariant) + ", " +
               value.z.ToString("F2", invariant) + ")";
    }
}

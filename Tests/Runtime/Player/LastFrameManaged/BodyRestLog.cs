using System.Globalization;
using VaravEngine;

// Logs where the damaged-level test's two crates stand once they have had time to fall and come to
// rest: "BodyRest <name> <y>" for each, from the 50th Update, or "BodyRest <name> missing".
public class BodyRestLog : MonoBehaviour
{
    static readonly string[] kNames = { "Lower Crate", "Upper Crate" };
    int m_Updates;

    void Update()
    {
        m_Updates++;
        if (m_Updates != 50)
            return;
        foreach (string name in kNames)
        {
            GameObject crate = GameObject.Find(name);
            Debug.Log("BodyRest " + name + " " +
                      (crate != null ? crate.transform.position.y.ToString("0.000", CultureInfo.InvariantCulture) : "missing"));
        }
    }
}

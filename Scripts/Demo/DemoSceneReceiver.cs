using VaravEngine;

// Added by DemoScene to the object it messages; the log line shows the message arrived with its
// argument.
public class DemoSceneReceiver : MonoBehaviour
{
    void OnSceneBuilt(string path)
    {
        Debug.Log("DemoScene message OnSceneBuilt received by " + name + ": " + path);
    }
}

using VaravEngine;

// Asks to quit from its third Update and tries to take the request back when told of the quit.
public class QuitOnThirdUpdate : MonoBehaviour
{
    int m_Updates;

    void Update()
    {
        m_Updates++;
        Debug.Log("update " + m_Updates);
        if (m_Updates == 3)
            Application.Quit();
    }

    void OnApplicationQuit()
    {
        Debug.Log("quit requested");
        Application.CancelQuit();
    }
}

// Says when the frames run and when the application pauses.
public class PauseLogger : MonoBehaviour
{
    bool m_Said;

    void Update()
    {
        if (m_Said)
            return;
        m_Said = true;
        Debug.Log("frames running");
    }

    void OnApplicationPause(bool paused) { Debug.Log("OnApplicationPause " + paused); }
}

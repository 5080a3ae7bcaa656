using VaravEngine;

// The demo behaviour of the player's data folder: it says when it starts and logs every frame it
// is updated in, so a run of the player shows the scripting layer at work.
public class DemoLogger : MonoBehaviour
{
    int m_Frames;

    void Start()
    {
        Debug.Log("DemoLogger started");
    }

    void Update()
    {
        m_Frames++;
        Debug.Log("DemoLogger Update " + m_Frames);
    }
}

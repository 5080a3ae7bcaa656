using VaravEngine;

// The overlay: an immediate-mode window with the walker's speed and the frame count, and the level's
// name read back from its GUI text.
public class TourOverlay : MonoBehaviour
{
    int m_Frames;
    bool m_WindowDrawn;
    Rect m_Window = new Rect(10f, 10f, 220f, 70f);

    void Start()
    {
        GameObject label = GameObject.Find("Effects Text");
        GUIText text = label != null ? label.GetComponent<GUIText>() : null;
        Debug.Log("Tour: the GUI text reads " + (text != null ? text.text : "nothing"));
    }

    void Update()
    {
        m_Frames++;
    }

    void OnGUI()
    {
        m_Window = GUI.Window(1, m_Window, DrawWindow, "Tour");
    }

    void DrawWindow(int id)
    {
        GUI.Label(new Rect(10f, 20f, 200f, 20f), "speed " + TourGuide.Format(TourWalker.speed) + " m/s");
        GUI.Label(new Rect(10f, 40f, 200f, 20f), "frame " + m_Frames);
        if (!m_WindowDrawn)
        {
            m_WindowDrawn = true;
            Debug.Log("Tour: the window shows the walker's speed and the frame count");
        }
    }
}

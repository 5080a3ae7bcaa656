using VaravEngine;

// Stores the frame it is in and asks for that frame's screenshot from every Update, so that what
// the player's last frame leaves behind shows whether the shutdown kept it.
public class LastFrameKeeper : MonoBehaviour
{
    int m_Frame;

    void Update()
    {
        m_Frame++;
        PlayerPrefs.SetInt("frame", m_Frame);
        PlayerPrefs.SetString("last", "frame " + m_Frame);
        Application.CaptureScreenshot("frame" + m_Frame + ".png");
    }
}

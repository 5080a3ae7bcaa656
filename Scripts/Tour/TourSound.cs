using VaravEngine;

// The walker's sound: the level's audio source on the walker plays its stored clip of a 440 Hz
// tone on a loop through the level's low-pass filter, heard by the listener on the camera. The
// clip has played once the source's place in it has moved on from its first sample.
public class TourSound : MonoBehaviour
{
    AudioSource m_Source;
    bool m_Logged;

    void Start()
    {
        m_Source = GetComponent<AudioSource>();
        if (m_Source == null || m_Source.clip == null || GetComponent<AudioLowPassFilter>() == null)
            Debug.Log("Tour: no stored tone on the walker");
    }

    void Update()
    {
        if (!m_Logged && m_Source != null && m_Source.isPlaying && m_Source.timeSamples > 0)
        {
            m_Logged = true;
            Debug.Log("Tour: the clip played its first sample of " + m_Source.clip.name + ", " +
                      TourGuide.Format(m_Source.clip.length) + " s at " + m_Source.clip.frequency + " Hz");
        }
    }
}

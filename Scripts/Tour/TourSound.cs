using VaravEngine;

// The walker's sound: a clip of a 440 Hz tone made from script, played by a source on the walker
// through a low-pass filter, heard by the listener on the camera. The clip's reader runs on the
// mixer's thread, so it only notes that it ran; the line is logged from the main thread.
public class TourSound : MonoBehaviour
{
    const int kFrequency = 44100;
    volatile int m_SamplesRead;
    int m_Position;
    bool m_Logged;

    void Start()
    {
        AudioClip clip = AudioClip.Create("Tour Tone", kFrequency, 1, kFrequency, true, true, OnRead);
        AudioSource source = gameObject.AddComponent<AudioSource>();
        source.clip = clip;
        source.loop = true;
        gameObject.AddComponent<AudioLowPassFilter>().cutoffFrequency = 2000f;
        source.Play();
    }

    void OnRead(float[] data)
    {
        for (int i = 0; i < data.Length; i++, m_Position++)
            data[i] = 0.25f * Mathf.Sin(2f * 3.14159265f * 440f * m_Position / kFrequency);
        m_SamplesRead += data.Length;
    }

    void Update()
    {
        if (!m_Logged && m_SamplesRead > 0)
        {
            m_Logged = true;
            Debug.Log("Tour: the clip played its first sample");
        }
    }
}

using VaravEngine;

namespace AudioBench
{
    // The cheapest useful filter: the cost measured is the engine's, not the script's.
    public class GainFilter : MonoBehaviour
    {
        void OnAudioFilterRead(float[] data, int channels)
        {
            for (int i = 0; i < data.Length; ++i)
                data[i] *= 0.5f;
        }
    }
}

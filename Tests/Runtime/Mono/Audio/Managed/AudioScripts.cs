using System;
using VaravEngine;

namespace AudioScripts
{
    // A behaviour with no audio callback: it never gets a filter.
    public class NoFilterBehaviour : MonoBehaviour
    {
        void Update()
        {
        }
    }

    // Silences everything after it.
    public class ZeroFilter : MonoBehaviour
    {
        void OnAudioFilterRead(float[] data, int channels)
        {
            for (int i = 0; i < data.Length; ++i)
                data[i] = 0;
        }
    }

    // Writes a steady level over whatever it is handed: a sound of its own.
    public class ToneFilter : MonoBehaviour
    {
        void OnAudioFilterRead(float[] data, int channels)
        {
            for (int i = 0; i < data.Length; ++i)
                data[i] = 0.25f;
        }
    }

    // Halves its block and records what it was handed.
    public class HalvingFilter : MonoBehaviour
    {
        static int calls, channelsSeen, lengthSeen, largest;
        static float first, second;

        public static void Reset()
        {
            calls = channelsSeen = lengthSeen = largest = 0;
            first = second = 0;
        }

        public static string Report()
        {
            return "calls " + calls + " channels " + channelsSeen + " length " + lengthSeen + " largest " + largest + " first " +
                   first + " second " + second;
        }

        public static int Calls()
        {
            return calls;
        }

        void OnAudioFilterRead(float[] data, int channels)
        {
            ++calls;
            channelsSeen = channels;
            lengthSeen = data.Length;
            largest = Math.Max(largest, data.Length);
            first = data.Length > 0 ? data[0] : 0;
            second = data.Length > 1 ? data[1] : 0;
            for (int i = 0; i < data.Length; ++i)
                data[i] *= 0.5f;
        }
    }

    public class ThrowingFilter : MonoBehaviour
    {
        void OnAudioFilterRead(float[] data, int channels)
        {
            for (int i = 0; i < data.Length; ++i)
                data[i] = 7;
            throw new InvalidOperationException("the filter gave up");
        }
    }

    // Makes garbage and collects it inside every block, then negates the block.
    public class CollectingFilter : MonoBehaviour
    {
        void OnAudioFilterRead(float[] data, int channels)
        {
            for (int i = 0; i < 50; ++i)
            {
                float[] garbage = new float[2048];
                garbage[0] = i;
            }
            GC.Collect();
            for (int i = 0; i < data.Length; ++i)
                data[i] = -data[i];
        }
    }

    // Clips whose reader writes a ramp: sample n of the clip (channels interleaved) is n / 65536.
    public static class ScriptClips
    {
        static int next, calls, largest, seeks, lastSeek;

        public static string Report()
        {
            return "calls " + calls + " largest " + largest + " seeks " + seeks + " last " + lastSeek;
        }

        public static AudioClip Ramp(int frames, int channels, int frequency, bool stream)
        {
            next = calls = largest = seeks = lastSeek = 0;
            return AudioClip.Create("ramp", frames, channels, frequency, false, stream, Fill, Seek);
        }

        public static AudioClip WithoutReader(int frames, int frequency)
        {
            return AudioClip.Create("quiet", frames, 1, frequency, false, false);
        }

        public static AudioClip Throwing(int frames, int frequency)
        {
            return AudioClip.Create("throwing", frames, 1, frequency, false, false, delegate(float[] data) {
                throw new InvalidOperationException("the reader gave up");
            });
        }

        // A streamed ramp whose reader fills its third buffer and then throws.
        public static AudioClip RampThrowingOnTheThirdCall(int frames, int channels, int frequency)
        {
            next = calls = largest = seeks = lastSeek = 0;
            return AudioClip.Create("third", frames, channels, frequency, false, true, delegate(float[] data) {
                Fill(data);
                if (calls == 3)
                    throw new InvalidOperationException("the reader gave up on its third call");
            });
        }

        public static string BadArguments()
        {
            string result = "";
            try { AudioClip.Create(null, 10, 1, 44100, false, false); result += "null name passed; "; }
            catch (NullReferenceException) {}
            foreach (int[] values in new int[][] { new int[] {0, 1, 44100}, new int[] {10, 0, 44100}, new int[] {10, 1, -1} })
            {
                try { AudioClip.Create("bad", values[0], values[1], values[2], false, false); result += "passed " + values[0] + "; "; }
                catch (ArgumentException) {}
            }
            return result;
        }

        static void Fill(float[] data)
        {
            ++calls;
            largest = Math.Max(largest, data.Length);
            for (int i = 0; i < data.Length; ++i)
                data[i] = (next++) / 65536f;
        }

        static void Seek(int position)
        {
            ++seeks;
            lastSeek = position;
        }
    }
}

using System.Runtime.CompilerServices;

namespace VaravEngine
{
    // Recording from the devices the user lets the application hear. A device is named as
    // devices lists it; a name not listed, null or empty, records from the first device.
    public sealed class Microphone
    {
        public Microphone()
        {
        }

        // A new clip named "Microphone" that fills as it records; null when recording cannot start.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AudioClip Start(string deviceName, bool loop, int lengthSec, int frequency);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void End(string deviceName);

        // Empty without the user's leave to use the microphone.
        public static extern string[] devices { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool IsRecording(string deviceName);

        // The sample the recording writes next.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetPosition(string deviceName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void GetDeviceCaps(string deviceName, out int minFreq, out int maxFreq);
    }
}

using System.Runtime.CompilerServices;

namespace VaravEngine
{
    // The audio system's settings; every change but reading restarts the system, which stops
    // what plays.
    public sealed class AudioSettings
    {
        public AudioSettings()
        {
        }

        // The speaker mode the output driver reported when the audio system started.
        public static extern AudioSpeakerMode driverCaps { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // The mode asked for; the driver's own when it offers less (MatrixStereo is always taken).
        public static extern AudioSpeakerMode speakerMode { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Seconds of the audio clock, standing still while the listener is paused.
        public static extern double dspTime { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Setting the rate already in use restarts nothing.
        public static extern int outputSampleRate { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // The length is held to 64..4096 samples.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetDSPBufferSize(int bufferLength, int numBuffers);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void GetDSPBufferSize(out int bufferLength, out int numBuffers);
    }
}

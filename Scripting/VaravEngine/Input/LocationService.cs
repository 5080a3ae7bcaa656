using System.Runtime.CompilerServices;

namespace VaravEngine
{
    // Starts and stops the shell's location updates and reads its last fix.
    public sealed class LocationService
    {
        public extern bool isEnabledByUser { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern LocationServiceStatus status { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern LocationInfo lastData { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Accuracy and update distance in metres; 10 each when left out.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Start(float desiredAccuracyInMeters, float updateDistanceInMeters);

        public void Start(float desiredAccuracyInMeters) { Start(desiredAccuracyInMeters, 10f); }

        public void Start() { Start(10f, 10f); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Stop();
    }
}

using System.Runtime.CompilerServices;

namespace VaravEngine
{
    // The device's gyroscope. Every call passes the index, which the shell ignores: it keeps one
    // set of motion values.
    public sealed class Gyroscope
    {
        int gyroIndex;

        public Gyroscope(int index)
        {
            gyroIndex = index;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Vector3 rotationRate_Internal(int idx);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Vector3 rotationRateUnbiased_Internal(int idx);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Vector3 gravity_Internal(int idx);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Vector3 userAcceleration_Internal(int idx);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Quaternion attitude_Internal(int idx);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool getEnabled_Internal(int idx);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void setEnabled_Internal(int idx, bool enabled);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float getUpdateInterval_Internal(int idx);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void setUpdateInterval_Internal(int idx, float interval);

        public Vector3 rotationRate { get { return rotationRate_Internal(gyroIndex); } }
        public Vector3 rotationRateUnbiased { get { return rotationRateUnbiased_Internal(gyroIndex); } }
        public Vector3 gravity { get { return gravity_Internal(gyroIndex); } }
        public Vector3 userAcceleration { get { return userAcceleration_Internal(gyroIndex); } }
        public Quaternion attitude { get { return attitude_Internal(gyroIndex); } }

        public bool enabled
        {
            get { return getEnabled_Internal(gyroIndex); }
            set { setEnabled_Internal(gyroIndex, value); }
        }

        public float updateInterval
        {
            get { return getUpdateInterval_Internal(gyroIndex); }
            set { setUpdateInterval_Internal(gyroIndex, value); }
        }
    }
}

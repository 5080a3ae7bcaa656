using System.Runtime.CompilerServices;

namespace VaravEngine
{
    // The older names of touches, the accelerometer, the orientation and the last location.
    public sealed class iPhoneInput
    {
        public static iPhoneAccelerationEvent[] GetAllAccelerationEvents()
        {
            int count = accelerationEventCount;
            iPhoneAccelerationEvent[] events = new iPhoneAccelerationEvent[count];
            for (int i = 0; i < count; ++i)
                events[i] = GetAccelerationEvent(i);
            return events;
        }

        public static iPhoneTouch[] GetAllTouches()
        {
            int count = touchCount;
            iPhoneTouch[] all = new iPhoneTouch[count];
            for (int i = 0; i < count; ++i)
                all[i] = GetTouch(i);
            return all;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern iPhoneTouch GetTouch(int index);

        public static extern int touchCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool multiTouchEnabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern iPhoneAccelerationEvent GetAccelerationEvent(int index);

        public static extern int accelerationEventCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern Vector3 acceleration
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern DeviceOrientation orientation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern LocationInfo lastLocation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}

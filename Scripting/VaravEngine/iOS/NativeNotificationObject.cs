using System;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // A system notification handed over by native code, kept alive while this wrapper lives:
    // retained once here, released once by the finaliser.
    public sealed class NativeNotificationObject
    {
        private IntPtr m_Notification;

        public NativeNotificationObject(IntPtr notification)
        {
            m_Notification = notification;
            VaravNSObject_RetainObject(notification);
        }

        ~NativeNotificationObject()
        {
            VaravNSObject_ReleaseObject(m_Notification);
        }

        // Null for no notification, so that nothing is retained.
        public static NativeNotificationObject CreateFromPointer(IntPtr notification)
        {
            return notification == IntPtr.Zero ? null : new NativeNotificationObject(notification);
        }

        public string name { get { return Marshal.PtrToStringAnsi(VaravNSNotification_Name(m_Notification)); } }

        [DllImport("__Internal")] static extern IntPtr VaravNSObject_RetainObject(IntPtr obj);
        [DllImport("__Internal")] static extern void VaravNSObject_ReleaseObject(IntPtr obj);
        [DllImport("__Internal")] static extern IntPtr VaravNSNotification_Name(IntPtr notification);
    }
}

using System;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // A notification the shell hands to scripts: kept alive while the wrapper lives.
    public sealed class NativeNotificationObject
    {
        IntPtr m_Notification;

        public NativeNotificationObject(IntPtr notification)
        {
            m_Notification = notification;
            NativeObjectCalls.VaravNSObject_RetainObject(notification);
        }

        ~NativeNotificationObject()
        {
            NativeObjectCalls.VaravNSObject_ReleaseObject(m_Notification);
        }

        public static NativeNotificationObject CreateFromPointer(IntPtr notification)
        {
            return notification == IntPtr.Zero ? null : new NativeNotificationObject(notification);
        }

        public string name { get { return Marshal.PtrToStringAnsi(NativeObjectCalls.VaravNSNotification_Name(m_Notification)); } }
    }
}

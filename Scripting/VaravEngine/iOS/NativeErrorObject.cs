using System;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // A system error handed over by native code (a plugin's callback), kept alive while this
    // wrapper lives: retained once here, released once by the finaliser. The values are read
    // from the error on each access.
    public sealed class NativeErrorObject
    {
        private IntPtr m_Error;

        public NativeErrorObject(IntPtr error)
        {
            m_Error = error;
            VaravNSObject_RetainObject(error);
        }

        ~NativeErrorObject()
        {
            VaravNSObject_ReleaseObject(m_Error);
        }

        // Null for no error, so that nothing is retained.
        public static NativeErrorObject CreateFromPointer(IntPtr error)
        {
            return error == IntPtr.Zero ? null : new NativeErrorObject(error);
        }

        public int code { get { return (int)VaravNSError_Code(m_Error); } }
        public string description { get { return Marshal.PtrToStringAnsi(VaravNSError_Description(m_Error)); } }
        public string reason { get { return Marshal.PtrToStringAnsi(VaravNSError_Reason(m_Error)); } }

        [DllImport("__Internal")] static extern IntPtr VaravNSObject_RetainObject(IntPtr obj);
        [DllImport("__Internal")] static extern void VaravNSObject_ReleaseObject(IntPtr obj);
        [DllImport("__Internal")] static extern IntPtr VaravNSError_Code(IntPtr error);
        [DllImport("__Internal")] static extern IntPtr VaravNSError_Description(IntPtr error);
        [DllImport("__Internal")] static extern IntPtr VaravNSError_Reason(IntPtr error);
    }
}

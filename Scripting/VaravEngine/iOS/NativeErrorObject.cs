using System;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // An error the shell hands to scripts: kept alive while the wrapper lives, read anew on each
    // access.
    public sealed class NativeErrorObject
    {
        IntPtr m_Error;

        public NativeErrorObject(IntPtr error)
        {
            m_Error = error;
            NativeObjectCalls.VaravNSObject_RetainObject(error);
        }

        ~NativeErrorObject()
        {
            NativeObjectCalls.VaravNSObject_ReleaseObject(m_Error);
        }

        public static NativeErrorObject CreateFromPointer(IntPtr error)
        {
            return error == IntPtr.Zero ? null : new NativeErrorObject(error);
        }

        // The host's code is pointer-wide; error codes fit the low word.
        public int code { get { return unchecked((int)NativeObjectCalls.VaravNSError_Code(m_Error).ToInt64()); } }

        public string description { get { return Marshal.PtrToStringAnsi(NativeObjectCalls.VaravNSError_Description(m_Error)); } }

        public string reason { get { return Marshal.PtrToStringAnsi(NativeObjectCalls.VaravNSError_Reason(m_Error)); } }
    }
}

using System;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // The program's own entry points over the host's counted objects; texts come back as C strings
    // owned by the object.
    internal static class NativeObjectCalls
    {
        [DllImport("__Internal")] internal static extern IntPtr VaravNSObject_RetainObject(IntPtr obj);
        [DllImport("__Internal")] internal static extern void VaravNSObject_ReleaseObject(IntPtr obj);
        [DllImport("__Internal")] internal static extern IntPtr VaravNSError_Code(IntPtr error);
        [DllImport("__Internal")] internal static extern IntPtr VaravNSError_Description(IntPtr error);
        [DllImport("__Internal")] internal static extern IntPtr VaravNSError_Reason(IntPtr error);
        [DllImport("__Internal")] internal static extern IntPtr VaravNSNotification_Name(IntPtr notification);
    }
}

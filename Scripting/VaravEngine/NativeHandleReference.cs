using System;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // The base of managed objects that hold a raw native pointer rather than an engine object. A
    // reference whose pointer is zero compares equal to null and converts to false.
    [StructLayout(LayoutKind.Sequential)]
    public class NativeHandleReference
    {
        // Written by the engine: keep it the first field.
        internal IntPtr m_Ptr;

        public override bool Equals(object o)
        {
            return IsEqual(o as NativeHandleReference, this);
        }

        // Pointers above 2^31 must not overflow the conversion, so the low 32 bits are taken.
        public override int GetHashCode()
        {
            return unchecked((int)m_Ptr.ToInt64());
        }

        static bool IsEqual(NativeHandleReference a, NativeHandleReference b)
        {
            bool aIsNull = (object)a == null;
            bool bIsNull = (object)b == null;
            if (aIsNull && bIsNull)
                return true;
            if (aIsNull)
                return b.m_Ptr == IntPtr.Zero;
            if (bIsNull)
                return a.m_Ptr == IntPtr.Zero;
            return a.m_Ptr == b.m_Ptr;
        }

        public static bool operator ==(NativeHandleReference x, NativeHandleReference y)
        {
            return IsEqual(x, y);
        }

        public static bool operator !=(NativeHandleReference x, NativeHandleReference y)
        {
            return !IsEqual(x, y);
        }

        public static implicit operator bool(NativeHandleReference exists)
        {
            return exists != null;
        }
    }
}

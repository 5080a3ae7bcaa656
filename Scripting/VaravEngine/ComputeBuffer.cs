using System;
using System.Reflection;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    public enum ComputeBufferType
    {
        Default = 0,
        Raw = 1,
        Append = 2,
        Counter = 4,
        DrawIndirect = 256
    }

    // A block of device memory of count elements of stride bytes. Release, Dispose and the
    // finaliser all free the native buffer once; the finaliser's release is handed to the main
    // thread by the native side.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class ComputeBuffer : IDisposable
    {
        internal IntPtr m_NativeBuffer;

        public ComputeBuffer(int count, int stride) : this(count, stride, ComputeBufferType.Default)
        {
        }

        public ComputeBuffer(int count, int stride, ComputeBufferType type)
        {
            m_NativeBuffer = IntPtr.Zero;
            InitBuffer(this, count, stride, type);
        }

        ~ComputeBuffer()
        {
            Dispose(false);
        }

        public void Dispose()
        {
            Dispose(true);
            GC.SuppressFinalize(this);
        }

        void Dispose(bool disposing)
        {
            DestroyBuffer(this);
            m_NativeBuffer = IntPtr.Zero;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void InitBuffer(ComputeBuffer buf, int count, int stride, ComputeBufferType type);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void DestroyBuffer(ComputeBuffer buf);

        public void Release()
        {
            Dispose();
        }

        public extern int count { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int stride { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public void SetData(Array data)
        {
            InternalSetData(data, ElementSize(data));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InternalSetData(Array data, int elementSize);

        public void GetData(Array data)
        {
            InternalGetData(data, ElementSize(data));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InternalGetData(Array data, int elementSize);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CopyCount(ComputeBuffer src, ComputeBuffer dst, int dstOffset);

        // The element's size as the array stores it, which the marshalled size is not for bool,
        // char or structs holding them. Elements that hold references are refused: the device
        // would receive, or overwrite, object addresses.
        static int ElementSize(Array data)
        {
            Type element = data.GetType().GetElementType();
            if (!IsBlittable(element))
                throw new ArgumentException("Array passed to ComputeBuffer.SetData(array) or GetData(array) must be an array of blittable types; " +
                                            element.FullName + " is not.");
            Array pair = data.Length >= 2 ? data : Array.CreateInstance(element, 2);
            return (int)((long)Marshal.UnsafeAddrOfPinnedArrayElement(pair, 1) - (long)Marshal.UnsafeAddrOfPinnedArrayElement(pair, 0));
        }

        static bool IsBlittable(Type type)
        {
            if (type.IsPrimitive || type.IsEnum || type.IsPointer)
                return true;
            if (!type.IsValueType)
                return false;
            foreach (FieldInfo field in type.GetFields(BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic))
                if (field.FieldType == type || !IsBlittable(field.FieldType))
                    return false;
            return true;
        }
    }
}

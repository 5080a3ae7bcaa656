using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // Four integer edge offsets (left, right, top, bottom). The record either belongs to this handle
    // or is a slot of a style's record, which the handle then keeps alive. Script fields of this
    // type are serialized through the record.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class RectOffset
    {
        // The engine reads the record's address from the first field: keep it first.
        internal IntPtr m_Ptr;
        // The style whose record holds these offsets; null when the handle owns its record.
        readonly GUIStyle m_SourceStyle;

        public RectOffset()
        {
            Init();
        }

        public RectOffset(int left, int right, int top, int bottom)
        {
            Init();
            this.left = left;
            this.right = right;
            this.top = top;
            this.bottom = bottom;
        }

        internal RectOffset(GUIStyle sourceStyle, IntPtr source)
        {
            m_SourceStyle = sourceStyle;
            m_Ptr = source;
        }

        ~RectOffset()
        {
            // A borrowed slot goes with its style's record.
            if (m_SourceStyle == null)
                Cleanup();
        }

        public extern int left { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int right { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int top { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int bottom { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // The record's four ints in place, in the native record's order (left, right, top, bottom):
        // the automatic layout reads margins and paddings several thousand times a frame, each a
        // native call through the properties. A handle without a record raises as the properties do.
        internal unsafe int* values
        {
            [MethodImpl(MethodImplOptions.AggressiveInlining)]
            get
            {
                IntPtr address = m_Ptr;
                int* record = *(int**)&address;
                if (record == null)
                    LeftThroughCall();
                return record;
            }
        }

        int LeftThroughCall() { return left; }

        // left + right
        public extern int horizontal { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // top + bottom
        public extern int vertical { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // The rect grown outwards by the offsets.
        public Rect Add(Rect rect)
        {
            return INTERNAL_CALL_Add(this, ref rect);
        }

        // The rect shrunk inwards by the offsets.
        public Rect Remove(Rect rect)
        {
            return INTERNAL_CALL_Remove(this, ref rect);
        }

        public override string ToString()
        {
            return StringFormatHelper.Format("RectOffset (l:{0} r:{1} t:{2} b:{3})", left, right, top, bottom);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Cleanup();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Rect INTERNAL_CALL_Add(RectOffset self, ref Rect rect);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Rect INTERNAL_CALL_Remove(RectOffset self, ref Rect rect);
    }
}

using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // How a style looks in one state: a background and a text colour. The record either belongs to
    // this handle or is a slot of a style's record, which the handle then keeps alive.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class GUIStyleState
    {
        // The engine reads the record's address from the first field: keep it first.
        internal IntPtr m_Ptr;
        // The style whose record holds this state; null when the handle owns its record.
        readonly GUIStyle m_SourceStyle;
        // Keeps the texture object referenced while the native record names it.
        Texture2D m_Background;

        public GUIStyleState()
        {
            Init();
        }

        internal GUIStyleState(GUIStyle sourceStyle, IntPtr source)
        {
            m_SourceStyle = sourceStyle;
            m_Ptr = source;
            RefreshBackgroundReference();
        }

        ~GUIStyleState()
        {
            // A borrowed slot goes with its style's record.
            if (m_SourceStyle == null)
                Cleanup();
        }

        public Texture2D background
        {
            get { return GetBackgroundInternal(); }
            set
            {
                SetBackgroundInternal(value);
                m_Background = value;
            }
        }

        public Color textColor
        {
            get
            {
                Color value;
                INTERNAL_get_textColor(out value);
                return value;
            }
            set { INTERNAL_set_textColor(ref value); }
        }

        internal void RefreshBackgroundReference()
        {
            m_Background = GetBackgroundInternal();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Cleanup();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void SetBackgroundInternal(Texture2D value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Texture2D GetBackgroundInternal();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_textColor(out Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_textColor(ref Color value);
    }
}

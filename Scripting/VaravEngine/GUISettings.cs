using System;
using System.Runtime.CompilerServices;

namespace VaravEngine
{
    // The text-editing settings of a skin: what double and triple clicks select, and the cursor's
    // and selection's look.
    [Serializable]
    public sealed class GUISettings
    {
        [SerializeField]
        bool m_SelectWordOnDoubleClick = true;
        [SerializeField]
        bool m_SelectLineOnTripleClick = true;
        [SerializeField]
        Color m_CursorColor = new Color(1f, 1f, 1f, 1f);
        // Negative (or not a number) for the platform's period.
        [SerializeField]
        float m_CursorFlashSpeed = -1f;
        [SerializeField]
        Color m_SelectionColor = new Color(0.5f, 0.5f, 1f, 1f);

        public bool selectWordOnDoubleClick
        {
            get { return m_SelectWordOnDoubleClick; }
            set { m_SelectWordOnDoubleClick = value; }
        }

        public bool selectLineOnTripleClick
        {
            get { return m_SelectLineOnTripleClick; }
            set { m_SelectLineOnTripleClick = value; }
        }

        public Color cursorColor
        {
            get { return m_CursorColor; }
            set { m_CursorColor = value; }
        }

        // The cursor's flash period in seconds.
        public float cursorFlashSpeed
        {
            get { return m_CursorFlashSpeed >= 0f ? m_CursorFlashSpeed : Internal_GetCursorFlashSpeed(); }
            set { m_CursorFlashSpeed = value; }
        }

        public Color selectionColor
        {
            get { return m_SelectionColor; }
            set { m_SelectionColor = value; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float Internal_GetCursorFlashSpeed();
    }
}

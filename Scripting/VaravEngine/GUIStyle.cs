using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // Where a control's image goes beside its text.
    public enum ImagePosition
    {
        ImageLeft = 0,
        ImageAbove = 1,
        ImageOnly = 2,
        TextOnly = 3
    }

    // What text that does not fit does.
    public enum TextClipping
    {
        Overflow = 0,
        Clip = 1
    }

    // What the drawing call reads, field for field as the native side declares it.
    [StructLayout(LayoutKind.Sequential)]
    internal struct Internal_DrawArguments
    {
        public IntPtr target;
        public Rect position;
        public int isHover;
        public int isActive;
        public int on;
        public int hasKeyboardFocus;
    }

    [StructLayout(LayoutKind.Sequential)]
    internal struct Internal_DrawWithTextSelectionArguments
    {
        public IntPtr target;
        public Rect position;
        public int firstPos;
        public int lastPos;
        public Color cursorColor;
        public Color selectionColor;
        public int isHover;
        public int isActive;
        public int on;
        public int hasKeyboardFocus;
        public int drawSelectionAsComposition;
    }

    // How a kind of control looks and measures: the states, offsets and text settings of a native
    // style record that this object owns. Script fields of this type are serialized through the
    // record.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class GUIStyle
    {
        // The engine reads the record's address from the first field: keep it first.
        internal IntPtr m_Ptr;

        // Handles on the record's slots, made on first read and kept.
        GUIStyleState m_Normal;
        GUIStyleState m_Hover;
        GUIStyleState m_Active;
        GUIStyleState m_Focused;
        GUIStyleState m_OnNormal;
        GUIStyleState m_OnHover;
        GUIStyleState m_OnActive;
        GUIStyleState m_OnFocused;
        RectOffset m_Border;
        RectOffset m_Padding;
        RectOffset m_Margin;
        RectOffset m_Overflow;
        // Keeps the font object referenced while the native record names it.
        Font m_FontInternal;

        // Slot indexes of the native record.
        const int kNormal = 0, kHover = 1, kActive = 2, kFocused = 3, kOnNormal = 4, kOnHover = 5, kOnActive = 6, kOnFocused = 7;
        const int kBorder = 0, kMargin = 1, kPadding = 2, kOverflow = 3;

        internal static bool showKeyboardFocus = true;
        static GUIStyle s_None;

        public GUIStyle()
        {
            Init();
        }

        public GUIStyle(GUIStyle other)
        {
            InitCopy(other);
        }

        ~GUIStyle()
        {
            Cleanup();
        }

        public static GUIStyle none
        {
            [MethodImpl(MethodImplOptions.AggressiveInlining)]
            get
            {
                if (s_None == null)
                    s_None = new GUIStyle();
                return s_None;
            }
        }

        public extern string name { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // ---- states and offsets ----

        GUIStyleState State(ref GUIStyleState cached, int index)
        {
            if (cached == null)
                cached = new GUIStyleState(this, GetStyleStatePtr(index));
            return cached;
        }

        RectOffset Offset(ref RectOffset cached, int index)
        {
            if (cached == null)
                cached = new RectOffset(this, GetRectOffsetPtr(index));
            return cached;
        }

        public GUIStyleState normal { get { return State(ref m_Normal, kNormal); } set { AssignStyleState(kNormal, value.m_Ptr); } }
        public GUIStyleState hover { get { return State(ref m_Hover, kHover); } set { AssignStyleState(kHover, value.m_Ptr); } }
        public GUIStyleState active { get { return State(ref m_Active, kActive); } set { AssignStyleState(kActive, value.m_Ptr); } }
        public GUIStyleState onNormal { get { return State(ref m_OnNormal, kOnNormal); } set { AssignStyleState(kOnNormal, value.m_Ptr); } }
        public GUIStyleState onHover { get { return State(ref m_OnHover, kOnHover); } set { AssignStyleState(kOnHover, value.m_Ptr); } }
        public GUIStyleState onActive { get { return State(ref m_OnActive, kOnActive); } set { AssignStyleState(kOnActive, value.m_Ptr); } }
        public GUIStyleState focused { get { return State(ref m_Focused, kFocused); } set { AssignStyleState(kFocused, value.m_Ptr); } }
        public GUIStyleState onFocused { get { return State(ref m_OnFocused, kOnFocused); } set { AssignStyleState(kOnFocused, value.m_Ptr); } }

        public RectOffset border { get { return Offset(ref m_Border, kBorder); } set { AssignRectOffset(kBorder, value.m_Ptr); } }
        // The layout reads these two for every entry it measures: the kept handle, inlined.
        public RectOffset margin { [MethodImpl(MethodImplOptions.AggressiveInlining)] get { return m_Margin ?? Offset(ref m_Margin, kMargin); } set { AssignRectOffset(kMargin, value.m_Ptr); } }
        public RectOffset padding { [MethodImpl(MethodImplOptions.AggressiveInlining)] get { return m_Padding ?? Offset(ref m_Padding, kPadding); } set { AssignRectOffset(kPadding, value.m_Ptr); } }
        public RectOffset overflow { get { return Offset(ref m_Overflow, kOverflow); } set { AssignRectOffset(kOverflow, value.m_Ptr); } }

        // ---- settings ----

        public extern ImagePosition imagePosition { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern TextAnchor alignment { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool wordWrap { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern TextClipping clipping { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public Vector2 contentOffset
        {
            get
            {
                Vector2 value;
                INTERNAL_get_contentOffset(out value);
                return value;
            }
            set { INTERNAL_set_contentOffset(ref value); }
        }

        // The scroll of the text inside a text field.
        public Vector2 Internal_clipOffset
        {
            get
            {
                Vector2 value;
                INTERNAL_get_Internal_clipOffset(out value);
                return value;
            }
            set { INTERNAL_set_Internal_clipOffset(ref value); }
        }

        public Vector2 clipOffset
        {
            get { return Internal_clipOffset; }
            set { Internal_clipOffset = value; }
        }

        // Where the automatic layout's settings sit in the record, counted from the margin's four
        // ints: the fixed width and height, then the two stretch flags (the native side asserts these
        // distances). The margin's own place is asked of the record once.
        const int kFixedWidthAfterMargin = 84, kFixedHeightAfterMargin = 88, kStretchWidthAfterMargin = 92, kStretchHeightAfterMargin = 93;
        static int s_MarginInRecord = -1;

        // The fixed sizes and stretch flags, which the automatic layout takes for every entry it
        // records: read in place rather than through four native calls. A style without a record
        // raises through the properties, as they do.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        internal unsafe void ReadLayoutSettings(out float fixedWidth, out float fixedHeight, out bool stretchWidth, out bool stretchHeight)
        {
            IntPtr address = m_Ptr;
            byte* record = *(byte**)&address;
            if (record == null)
            {
                fixedWidth = this.fixedWidth;
                fixedHeight = this.fixedHeight;
                stretchWidth = this.stretchWidth;
                stretchHeight = this.stretchHeight;
                return;
            }
            if (s_MarginInRecord < 0)
            {
                IntPtr margin = GetRectOffsetPtr(kMargin);
                s_MarginInRecord = (int)(*(byte**)&margin - record);
            }
            byte* settings = record + s_MarginInRecord;
            fixedWidth = *(float*)(settings + kFixedWidthAfterMargin);
            fixedHeight = *(float*)(settings + kFixedHeightAfterMargin);
            stretchWidth = settings[kStretchWidthAfterMargin] != 0;
            stretchHeight = settings[kStretchHeightAfterMargin] != 0;
        }

        public extern float fixedWidth { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float fixedHeight { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool stretchWidth { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool stretchHeight { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int fontSize { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern FontStyle fontStyle { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool richText { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public Font font
        {
            get { return GetFontInternal(); }
            set
            {
                SetFontInternal(value);
                m_FontInternal = value;
            }
        }

        // The font of styles without one of their own.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetDefaultFont(Font font);

        // After loading, the managed font and background objects are held again from the record.
        internal void RefreshObjectReferences()
        {
            m_FontInternal = GetFontInternal();
            normal.RefreshBackgroundReference();
            hover.RefreshBackgroundReference();
            active.RefreshBackgroundReference();
            focused.RefreshBackgroundReference();
            onNormal.RefreshBackgroundReference();
            onHover.RefreshBackgroundReference();
            onActive.RefreshBackgroundReference();
            onFocused.RefreshBackgroundReference();
        }

        public float lineHeight
        {
            get { return Mathf.Round(Internal_GetLineHeight(m_Ptr)); }
        }

        // ---- drawing ----

        static void Internal_Draw(IntPtr target, Rect position, GUIContent content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            Internal_DrawArguments arguments = new Internal_DrawArguments();
            arguments.target = target;
            arguments.position = position;
            arguments.isHover = isHover ? 1 : 0;
            arguments.isActive = isActive ? 1 : 0;
            arguments.on = on ? 1 : 0;
            arguments.hasKeyboardFocus = hasKeyboardFocus ? 1 : 0;
            Internal_Draw(content, ref arguments);
        }

        public void Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            Internal_Draw(m_Ptr, position, GUIContent.none, isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, string text, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            Internal_Draw(m_Ptr, position, GUIContent.Shared(text), isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, Texture image, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            Internal_Draw(m_Ptr, position, GUIContent.Shared(image), isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, GUIContent content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            Internal_Draw(m_Ptr, position, content, isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, GUIContent content, int controlID)
        {
            Draw(position, content, controlID, false);
        }

        public void Draw(Rect position, GUIContent content, int controlID, bool on)
        {
            if (content == null)
            {
                Debug.LogError("GUIStyle.Draw: the content is null; pass GUIContent.none to draw nothing.");
                return;
            }
            INTERNAL_CALL_Internal_Draw2(m_Ptr, ref position, content, controlID, on);
        }

        public void DrawPrefixLabel(Rect position, GUIContent content, int controlID)
        {
            if (content == null)
            {
                Debug.LogError("GUIStyle.DrawPrefixLabel: the label content is null; pass GUIContent.none for no label.");
                return;
            }
            INTERNAL_CALL_Internal_DrawPrefixLabel(m_Ptr, ref position, content, controlID, false);
        }

        // The cursor's colour now: visible in the first half of each flash period counted from the
        // last input, always with a period of 0.
        static Color CursorFlashColor(GUISettings settings)
        {
            Color color = new Color(0f, 0f, 0f, 0f);
            float speed = settings.cursorFlashSpeed;
            float now = Time.realtimeSinceStartup;
            float offset = Internal_GetCursorFlashOffset();
            double t = ((double)now - (double)offset) % (double)speed / (double)speed;
            if (speed == 0f || t < 0.5)
                color = settings.cursorColor;
            return color;
        }

        public void DrawCursor(Rect position, GUIContent content, int controlID, int character)
        {
            Event current = Event.current;
            if (current.type != EventType.Repaint)
                return;
            Color cursorColor = CursorFlashColor(GUISkin.current.settings);
            INTERNAL_CALL_Internal_DrawCursor(m_Ptr, ref position, content, character, ref cursorColor);
        }

        public void DrawWithTextSelection(Rect position, GUIContent content, int controlID, int firstSelectedCharacter, int lastSelectedCharacter)
        {
            DrawWithTextSelection(position, content, controlID, firstSelectedCharacter, lastSelectedCharacter, false);
        }

        public void DrawWithTextSelection(Rect position, GUIContent content, int controlID, int firstSelectedCharacter, int lastSelectedCharacter,
                                          bool drawSelectionAsComposition)
        {
            Event current = Event.current;
            GUISettings settings = GUISkin.current.settings;
            Color cursorColor = CursorFlashColor(settings);
            Internal_DrawWithTextSelectionArguments arguments = new Internal_DrawWithTextSelectionArguments();
            arguments.target = m_Ptr;
            arguments.position = position;
            arguments.firstPos = firstSelectedCharacter;
            arguments.lastPos = lastSelectedCharacter;
            arguments.cursorColor = cursorColor;
            arguments.selectionColor = settings.selectionColor;
            arguments.isHover = position.Contains(current.mousePosition) ? 1 : 0;
            arguments.isActive = controlID == GUIUtility.Internal_GetHotControl() ? 1 : 0;
            arguments.on = 0;
            arguments.hasKeyboardFocus = controlID == GUIUtility.keyboardControl && showKeyboardFocus ? 1 : 0;
            arguments.drawSelectionAsComposition = drawSelectionAsComposition ? 1 : 0;
            Internal_DrawWithTextSelection(content, ref arguments);
        }

        // ---- measuring ----

        public Vector2 GetCursorPixelPosition(Rect position, GUIContent content, int cursorStringIndex)
        {
            Vector2 result;
            INTERNAL_CALL_Internal_GetCursorPixelPosition(m_Ptr, ref position, content, cursorStringIndex, out result);
            return result;
        }

        public int GetCursorStringIndex(Rect position, GUIContent content, Vector2 cursorPixelPosition)
        {
            return INTERNAL_CALL_Internal_GetCursorStringIndex(m_Ptr, ref position, content, ref cursorPixelPosition);
        }

        public int GetNumCharactersThatFitWithinWidth(string text, float width)
        {
            return Internal_GetNumCharactersThatFitWithinWidth(m_Ptr, text, width);
        }

        public Vector2 CalcSize(GUIContent content)
        {
            Vector2 result;
            Internal_CalcSize(m_Ptr, content, out result);
            return result;
        }

        public float CalcHeight(GUIContent content, float width)
        {
            return Internal_CalcHeight(m_Ptr, content, width);
        }

        public void CalcMinMaxWidth(GUIContent content, out float minWidth, out float maxWidth)
        {
            Internal_CalcMinMaxWidth(m_Ptr, content, out minWidth, out maxWidth);
        }

        // The size on screen of content of that size: the fixed sizes, else the content and the
        // padding, up to whole pixels.
        public Vector2 CalcScreenSize(Vector2 contentSize)
        {
            RectOffset pad = padding;
            float width = fixedWidth != 0f ? fixedWidth : Mathf.Ceil((float)((double)contentSize.x + (double)pad.left + (double)pad.right));
            float height = fixedHeight != 0f ? fixedHeight : Mathf.Ceil((float)((double)contentSize.y + (double)pad.top + (double)pad.bottom));
            return new Vector2(width, height);
        }

        public bool isHeightDependantOnWidth
        {
            get { return fixedHeight == 0f && wordWrap && imagePosition != ImagePosition.ImageOnly; }
        }

        // ---- conversions ----

        public static implicit operator GUIStyle(string str)
        {
            if (GUISkin.current == null)
            {
                Debug.LogError("Unable to use a named GUIStyle without a current skin. Most likely you need to move your GUIStyle initialization code to OnGUI");
                return GUISkin.error;
            }
            return GUISkin.current.GetStyleByName(str);
        }

        public override string ToString()
        {
            return StringFormatHelper.Format("GUIStyle '{0}'", name);
        }

        // ---- internal calls ----

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InitCopy(GUIStyle other);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Cleanup();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern IntPtr GetStyleStatePtr(int idx);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void AssignStyleState(int idx, IntPtr srcStyleState);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern IntPtr GetRectOffsetPtr(int idx);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void AssignRectOffset(int idx, IntPtr srcRectOffset);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_contentOffset(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_contentOffset(ref Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_Internal_clipOffset(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_Internal_clipOffset(ref Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void SetFontInternal(Font value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Font GetFontInternal();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_Draw(GUIContent content, ref Internal_DrawArguments arguments);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_Draw2(IntPtr target, ref Rect position, GUIContent content, int controlID, bool on);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_DrawPrefixLabel(IntPtr target, ref Rect position, GUIContent content, int controlID, bool on);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern float Internal_GetCursorFlashOffset();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_DrawCursor(IntPtr target, ref Rect position, GUIContent content, int pos, ref Color cursorColor);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_DrawWithTextSelection(GUIContent content, ref Internal_DrawWithTextSelectionArguments arguments);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_GetCursorPixelPosition(IntPtr target, ref Rect position, GUIContent content, int cursorStringIndex,
                                                                         out Vector2 ret);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_Internal_GetCursorStringIndex(IntPtr target, ref Rect position, GUIContent content,
                                                                      ref Vector2 cursorPixelPosition);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int Internal_GetNumCharactersThatFitWithinWidth(IntPtr target, string text, float width);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CalcSize(IntPtr target, GUIContent content, out Vector2 ret);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float Internal_CalcHeight(IntPtr target, GUIContent content, float width);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CalcMinMaxWidth(IntPtr target, GUIContent content, out float minWidth, out float maxWidth);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float Internal_GetLineHeight(IntPtr target);
    }
}

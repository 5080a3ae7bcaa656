using System;
using System.Collections.Generic;
using System.Globalization;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    public enum EventType
    {
        MouseDown = 0,
        MouseUp = 1,
        MouseMove = 2,
        MouseDrag = 3,
        KeyDown = 4,
        KeyUp = 5,
        ScrollWheel = 6,
        Repaint = 7,
        Layout = 8,
        DragUpdated = 9,
        DragPerform = 10,
        Ignore = 11,
        Used = 12,
        ValidateCommand = 13,
        ExecuteCommand = 14,
        DragExited = 15,
        ContextClick = 16
    }

    [Flags]
    public enum EventModifiers
    {
        None = 0,
        Shift = 1,
        Control = 2,
        Alt = 4,
        Command = 8,
        Numeric = 16,
        CapsLock = 32,
        FunctionKey = 64
    }

    // An event of the immediate-mode GUI over a native input event record, which the event owns
    // unless it was made from a record's address.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Event
    {
        // The native record, read at the first field after the header: keep it first.
        internal IntPtr m_Ptr;
        // A record taken by address belongs to its maker, who frees it.
        bool m_Borrowed;

        static Event s_Current;
        // The event the native GUI copies each dispatched event into.
        static Event s_MasterEvent;
        // Key names of KeyboardEvent to their entries, built on first use.
        static Dictionary<string, int> s_KeyNames;

        public Event()
        {
            Init();
        }

        public Event(Event other)
        {
            if (other == null)
                throw new ArgumentException("Event to copy from is null.");
            InitCopy(other);
        }

        internal Event(IntPtr record)
        {
            m_Borrowed = true;
            InitPtr(record);
        }

        ~Event()
        {
            if (!m_Borrowed)
                Cleanup();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InitCopy(Event other);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InitPtr(IntPtr record);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Cleanup();

        public extern EventType rawType
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern EventType type
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern EventType GetTypeForControl(int controlID);

        public Vector2 mousePosition
        {
            get
            {
                Vector2 value;
                Internal_GetMousePosition(out value);
                return value;
            }
            set { INTERNAL_CALL_Internal_SetMousePosition(this, ref value); }
        }

        public Vector2 delta
        {
            get
            {
                Vector2 value;
                Internal_GetMouseDelta(out value);
                return value;
            }
            set { INTERNAL_CALL_Internal_SetMouseDelta(this, ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_GetMousePosition(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_SetMousePosition(Event self, ref Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_GetMouseDelta(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_SetMouseDelta(Event self, ref Vector2 value);

        public extern int button
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern EventModifiers modifiers
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float pressure
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int clickCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern char character
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern KeyCode keyCode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern string commandName
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Use();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool PopEvent(Event outEvent);

        // The event the GUI handles now; setting null makes the master event current.
        public static Event current
        {
            get { return s_Current; }
            set
            {
                if (value == null)
                    value = s_MasterEvent;
                s_Current = value;
                Internal_SetNativeEvent(value != null ? value.m_Ptr : IntPtr.Zero);
            }
        }

        // Before each dispatched event: the master event (made on first use) becomes current.
        static void Internal_MakeMasterEventCurrent()
        {
            if (s_MasterEvent == null)
                s_MasterEvent = new Event();
            s_Current = s_MasterEvent;
            Internal_SetNativeEvent(s_MasterEvent.m_Ptr);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SetNativeEvent(IntPtr ptr);

        // Touch screens have no pointer ray: a fixed one, whatever was written.
        public Ray mouseRay
        {
            get { return new Ray(Vector3.Up, Vector3.Up); }
            set { }
        }

        bool HasModifier(EventModifiers bit) { return (modifiers & bit) != 0; }
        void SetModifier(EventModifiers bit, bool on) { modifiers = on ? modifiers | bit : modifiers & ~bit; }

        public bool shift { get { return HasModifier(EventModifiers.Shift); } set { SetModifier(EventModifiers.Shift, value); } }
        public bool control { get { return HasModifier(EventModifiers.Control); } set { SetModifier(EventModifiers.Control, value); } }
        public bool alt { get { return HasModifier(EventModifiers.Alt); } set { SetModifier(EventModifiers.Alt, value); } }
        public bool command { get { return HasModifier(EventModifiers.Command); } set { SetModifier(EventModifiers.Command, value); } }
        public bool numeric { get { return HasModifier(EventModifiers.Numeric); } set { SetModifier(EventModifiers.Numeric, value); } }
        public bool capsLock { get { return HasModifier(EventModifiers.CapsLock); } set { SetModifier(EventModifiers.CapsLock, value); } }
        public bool functionKey { get { return HasModifier(EventModifiers.FunctionKey); } }

        // As the GUI sees the event now: a disabled GUI reads every key as Ignore.
        public bool isKey
        {
            get
            {
                EventType t = type;
                return t == EventType.KeyDown || t == EventType.KeyUp;
            }
        }

        public bool isMouse
        {
            get
            {
                EventType t = type;
                return t == EventType.MouseMove || t == EventType.MouseDown || t == EventType.MouseUp || t == EventType.MouseDrag;
            }
        }

        // Value identity classifies by the stored type: a key table built while the GUI was
        // disabled must still match the same keys later.
        bool rawIsKey
        {
            get
            {
                EventType t = rawType;
                return t == EventType.KeyDown || t == EventType.KeyUp;
            }
        }

        bool rawIsMouse
        {
            get
            {
                EventType t = rawType;
                return t == EventType.MouseMove || t == EventType.MouseDown || t == EventType.MouseUp || t == EventType.MouseDrag;
            }
        }

        // Entry i: the character (0 leaves it), the key code, and what it does to FunctionKey
        // (1 sets, -1 clears, 0 leaves).
        static readonly string[] s_KeyNameList = {
            "[0]", "[1]", "[2]", "[3]", "[4]", "[5]", "[6]", "[7]", "[8]", "[9]", "[.]", "[/]", "[-]", "[+]",
            "[=]", "[equals]", "[enter]", "up", "down", "left", "right", "insert", "home", "end", "pgdown", "page up",
            "pgup", "page down", "backspace", "delete", "tab", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9",
            "f10", "f11", "f12", "f13", "f14", "f15", "escape", "return", "space"
        };

        static void ApplyKeyEntry(Event e, int entry)
        {
            if (entry <= 9)
            {
                e.character = (char)('0' + entry);
                e.keyCode = (KeyCode)(256 + entry);
                return;
            }
            switch (entry)
            {
                case 10: e.character = '.'; e.keyCode = (KeyCode)266; return;
                case 11: e.character = '/'; e.keyCode = (KeyCode)267; return;
                case 12: e.character = '-'; e.keyCode = (KeyCode)269; return;
                case 13: e.character = '+'; e.keyCode = (KeyCode)270; return;
                case 14:
                case 15: e.character = '='; e.keyCode = (KeyCode)272; return;
                case 16: e.character = '\n'; e.keyCode = (KeyCode)271; return;
                case 30: e.keyCode = (KeyCode)9; return;
                case 46: e.keyCode = (KeyCode)27; return;
                case 47: e.character = '\n'; e.keyCode = (KeyCode)13; e.modifiers &= ~EventModifiers.FunctionKey; return;
                case 48: e.character = ' '; e.keyCode = (KeyCode)32; e.modifiers &= ~EventModifiers.FunctionKey; return;
            }
            int code;
            switch (entry)
            {
                case 17: code = 273; break;
                case 18: code = 274; break;
                case 19: code = 276; break;
                case 20: code = 275; break;
                case 21: code = 277; break;
                case 22: code = 278; break;
                case 23: code = 279; break;
                case 24:
                case 27: code = 281; break;
                case 25:
                case 26: code = 280; break;
                case 28: code = 8; break;
                case 29: code = 127; break;
                default: code = 282 + (entry - 31); break;
            }
            e.keyCode = (KeyCode)code;
            e.modifiers |= EventModifiers.FunctionKey;
        }

        // A key-down event from a description: modifier prefixes ('&' Alt, '^' Control, '%'
        // Command, '#' Shift), then a key name, one character, or a KeyCode name.
        public static Event KeyboardEvent(string key)
        {
            Event e = new Event();
            e.type = EventType.KeyDown;
            if (string.IsNullOrEmpty(key))
                return e;
            int start = 0;
            EventModifiers mods = 0;
            for (; start < key.Length; ++start)
            {
                char c = key[start];
                if (c == '&') mods |= EventModifiers.Alt;
                else if (c == '^') mods |= EventModifiers.Control;
                else if (c == '%') mods |= EventModifiers.Command;
                else if (c == '#') mods |= EventModifiers.Shift;
                else break;
            }
            e.modifiers = mods;
            string rest = key.Substring(start).ToLower(CultureInfo.CurrentCulture);
            if (s_KeyNames == null)
            {
                Dictionary<string, int> names = new Dictionary<string, int>(49);
                for (int i = 0; i < s_KeyNameList.Length; ++i)
                    names[s_KeyNameList[i]] = i;
                s_KeyNames = names;
            }
            int entry;
            if (s_KeyNames.TryGetValue(rest, out entry))
            {
                ApplyKeyEntry(e, entry);
                return e;
            }
            if (rest.Length == 1)
            {
                e.character = rest[0];
                e.keyCode = (KeyCode)rest[0];
                if (e.modifiers != 0)
                    e.character = (char)0;
                return e;
            }
            try
            {
                e.keyCode = (KeyCode)Enum.Parse(typeof(KeyCode), rest, true);
            }
            catch (ArgumentException)
            {
                Debug.LogError(StringFormatHelper.Format("Unable to find key name that matches '{0}'", rest));
            }
            return e;
        }

        public override int GetHashCode()
        {
            int hash = 1;
            if (rawIsKey)
                hash = (ushort)keyCode;
            if (rawIsMouse)
                hash = mousePosition.GetHashCode();
            return (hash * 37) | (int)modifiers;
        }

        public override bool Equals(object obj)
        {
            if (obj == null)
                return false;
            if (ReferenceEquals(this, obj))
                return true;
            if (obj.GetType() != GetType())
                return false;
            Event other = (Event)obj;
            if (rawType != other.rawType || modifiers != other.modifiers)
                return false;
            if (rawIsKey)
                return keyCode == other.keyCode && modifiers == other.modifiers;
            if (rawIsMouse)
                return mousePosition == other.mousePosition;
            return false;
        }

        public override string ToString()
        {
            if (isKey)
            {
                if (character == 0)
                    return StringFormatHelper.Format("Event:{0}   Character:\\0   Modifiers:{1}   KeyCode:{2}", type, modifiers, keyCode);
                return StringFormatHelper.Format("Event:{0}   Character:{1}   Modifiers:{2}   KeyCode:{3}", type, (int)character, modifiers, keyCode);
            }
            if (isMouse)
                return StringFormatHelper.Format("Event: {0}   Position: {1} Modifiers: {2}", type, mousePosition, modifiers);
            if (type == EventType.ValidateCommand || type == EventType.ExecuteCommand)
                return StringFormatHelper.Format("Event: {0}  \"{1}\"", type, commandName);
            return "" + type;
        }
    }
}

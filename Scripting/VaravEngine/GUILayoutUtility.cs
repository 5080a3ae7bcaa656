using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace VaravEngine
{
    // The automatic layout's passes: the Layout event records one entry per control in the open
    // groups; its end measures and places them; the later events of the frame hand the rectangles
    // back in the same order. One cache per behaviour and one per window, kept for the whole run.
    public partial class GUILayoutUtility
    {
        public sealed class LayoutCache
        {
            internal GUIAutoLayoutGroup topLevelGroup = new GUIAutoLayoutGroup();
            internal GUIStateStack openGroups = new GUIStateStack();
            internal GUIAutoLayoutGroup floatingGroups = new GUIAutoLayoutGroup();
            // Where the entries and groups of this cache's tree come from; the active cache points at
            // the selected cache's.
            internal EntryRecycler recycler = new EntryRecycler();

            internal LayoutCache()
            {
                openGroups.Push(topLevelGroup);
            }

            internal LayoutCache(LayoutCache other) : this()
            {
                topLevelGroup = other.topLevelGroup;
                openGroups = other.openGroups;
                floatingGroups = other.floatingGroups;
                recycler = other.recycler;
            }

            internal void CopyFrom(LayoutCache other)
            {
                topLevelGroup = other.topLevelGroup;
                openGroups = other.openGroups;
                floatingGroups = other.floatingGroups;
                recycler = other.recycler;
            }
        }

        // Every repaint records its whole tree again, and under the runtime's collector making the
        // several hundred objects of a tree each time costs more than measuring and placing them.
        // The plain entries and groups a Layout event makes are handed out again, made as new, by
        // the Layout event after the next: two sets in turn, so that the tree the last Layout event
        // recorded stays whole while the next one records (its later events, or a failed start of
        // the next one, still read it). Only the exact plain classes are reused; every other kind
        // is made new.
        internal sealed class EntryRecycler
        {
            sealed class Set
            {
                public readonly List<GUIAutoLayoutEntry> entries = new List<GUIAutoLayoutEntry>();
                public readonly List<GUIAutoLayoutGroup> groups = new List<GUIAutoLayoutGroup>();
                public int usedEntries;
                public int usedGroups;
            }

            readonly Set m_First = new Set();
            readonly Set m_Second = new Set();
            Set m_Current;

            public EntryRecycler()
            {
                m_Current = m_First;
            }

            // A new tree starts: the set the tree before last came from is handed out again.
            public void StartTree()
            {
                m_Current = ReferenceEquals(m_Current, m_First) ? m_Second : m_First;
                m_Current.usedEntries = 0;
                m_Current.usedGroups = 0;
            }

            // As a new GUIAutoLayoutEntry (minWidth, maxWidth, minHeight, maxHeight, style, options).
            // An entry whose settings raise is not handed out, and is made again next time.
            public GUIAutoLayoutEntry Entry(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style,
                                            GUIAutoLayoutOption[] options)
            {
                Set set = m_Current;
                if (set.usedEntries == set.entries.Count)
                {
                    GUIAutoLayoutEntry made = new GUIAutoLayoutEntry(minWidth, maxWidth, minHeight, maxHeight, style, options);
                    set.entries.Add(made);
                    ++set.usedEntries;
                    return made;
                }
                GUIAutoLayoutEntry entry = set.entries[set.usedEntries];
                entry.Remake(minWidth, maxWidth, minHeight, maxHeight, style, options);
                ++set.usedEntries;
                return entry;
            }

            // As a new GUIAutoLayoutGroup () whose style is then set to the given one.
            public GUIAutoLayoutGroup Group(GUIStyle style)
            {
                Set set = m_Current;
                if (set.usedGroups == set.groups.Count)
                {
                    GUIAutoLayoutGroup made = new GUIAutoLayoutGroup();
                    made.style = style;
                    set.groups.Add(made);
                    ++set.usedGroups;
                    return made;
                }
                GUIAutoLayoutGroup group = set.groups[set.usedGroups];
                group.Remake(style);
                ++set.usedGroups;
                return group;
            }
        }

        static readonly Dictionary<int, LayoutCache> scriptCaches = new Dictionary<int, LayoutCache>();
        static readonly Dictionary<int, LayoutCache> windowCaches = new Dictionary<int, LayoutCache>();
        static readonly LayoutCache activeCache = new LayoutCache();
        static readonly Rect placeholderRect = new Rect(0, 0, 1, 1);
        static GUIStyle s_SpacerStyle;

        // The style that marks spacer entries (compared by reference); nothing may make it stretch.
        public static GUIStyle spacerStyle
        {
            get
            {
                if (s_SpacerStyle == null)
                    s_SpacerStyle = new GUIStyle();
                s_SpacerStyle.stretchWidth = false;
                return s_SpacerStyle;
            }
        }

        internal static GUIAutoLayoutGroup topLevelGroup { get { return activeCache.topLevelGroup; } }

        // The cache the layout calls work in now; the window passes keep and restore its references.
        internal static LayoutCache current { get { return activeCache; } }

        internal static LayoutCache SelectLayoutCache(int instanceID, bool isWindow)
        {
            Dictionary<int, LayoutCache> caches = isWindow ? windowCaches : scriptCaches;
            LayoutCache cache;
            if (!caches.TryGetValue(instanceID, out cache))
            {
                cache = new LayoutCache();
                caches[instanceID] = cache;
            }
            activeCache.CopyFrom(cache);
            return cache;
        }

        internal static void BeginLayoutPass(int instanceID)
        {
            LayoutCache cache = SelectLayoutCache(instanceID, false);
            if (Event.current.type == EventType.Layout)
            {
                cache.recycler.StartTree();
                StartRoot(cache, cache.recycler.Group(GUIStyle.none));
            }
            else
            {
                activeCache.CopyFrom(cache);
            }
        }

        internal static void BeginWindowLayoutPass(int windowID, GUIStyle style, GUIAutoLayoutOption[] options)
        {
            LayoutCache cache = SelectLayoutCache(windowID, true);
            if (Event.current.type == EventType.Layout)
            {
                cache.recycler.StartTree();
                GUIAutoLayoutGroup root = cache.recycler.Group(style);
                root.windowId = windowID;
                if (options != null)
                    root.ApplyLayoutOptions(options);
                StartRoot(cache, root);
            }
            else
            {
                activeCache.CopyFrom(cache);
            }
        }

        static void StartRoot(LayoutCache cache, GUIAutoLayoutGroup root)
        {
            cache.topLevelGroup = root;
            activeCache.topLevelGroup = root;
            while (cache.openGroups.Count > 0)
                cache.openGroups.Pop();
            cache.openGroups.Push(root);
            activeCache.openGroups = cache.openGroups;
            cache.floatingGroups = cache.recycler.Group(GUIStyle.none);
            activeCache.floatingGroups = cache.floatingGroups;
            activeCache.recycler = cache.recycler;
        }

        static bool RecordingEvent
        {
            get
            {
                EventType type = Event.current.type;
                return type == EventType.Layout || type == EventType.Used;
            }
        }

        internal static GUIAutoLayoutGroup OpenLayoutGroup(GUIStyle style, GUIAutoLayoutOption[] options, Type groupType)
        {
            GUIAutoLayoutGroup group;
            if (RecordingEvent)
            {
                group = NewLayoutGroup(style, groupType);
                if (options != null)
                    group.ApplyLayoutOptions(options);
                activeCache.topLevelGroup.AddChild(group);
            }
            else
            {
                group = TakeGroup(activeCache.topLevelGroup);
            }
            activeCache.openGroups.Push(group);
            activeCache.topLevelGroup = group;
            return group;
        }

        internal static GUIAutoLayoutGroup OpenLayoutArea(GUIStyle style, Type groupType)
        {
            GUIAutoLayoutGroup group;
            if (RecordingEvent)
            {
                group = NewLayoutGroup(style, groupType);
                activeCache.floatingGroups.AddChild(group);
            }
            else
            {
                group = TakeGroup(activeCache.floatingGroups);
            }
            activeCache.openGroups.Push(group);
            activeCache.topLevelGroup = group;
            return group;
        }

        // A group of the type with the style set, as CreateLayoutGroup and the style's setter make it.
        static GUIAutoLayoutGroup NewLayoutGroup(GUIStyle style, Type groupType)
        {
            if (ReferenceEquals(groupType, typeof(GUIAutoLayoutGroup)))
                return activeCache.recycler.Group(style);
            GUIAutoLayoutGroup group = CreateLayoutGroup(groupType);
            group.style = style;
            return group;
        }

        static GUIAutoLayoutGroup TakeGroup(GUIAutoLayoutGroup parent)
        {
            GUIAutoLayoutGroup group = parent.NextChild() as GUIAutoLayoutGroup;
            if (group == null)
                throw new ArgumentException("A layout group was asked for where the Layout event recorded a control, in event " +
                                            Event.current.type + ". The controls of a GUI call must be the same in every event of a frame.");
            group.ResetCursor();
            return group;
        }

        // With only the root open the pop empties the stack, and looking at it raises; the active
        // top group stays.
        internal static void CloseLayoutGroup()
        {
            activeCache.openGroups.Pop();
            activeCache.topLevelGroup = (GUIAutoLayoutGroup)activeCache.openGroups.Peek();
        }

        internal static GUIAutoLayoutGroup CreateLayoutGroup(Type groupType)
        {
            if (!typeof(GUIAutoLayoutGroup).IsAssignableFrom(groupType))
                throw new ArgumentException("A layout group's type must be GUIAutoLayoutGroup or derive from it");
            return (GUIAutoLayoutGroup)Activator.CreateInstance(groupType);
        }

        public static void OpenNamedGroup(string name) { }
        public static void CloseNamedGroup(string name) { }

        public static Rect ReserveRect(GUIContent content, GUIStyle style) { return ReserveRectForContent(content, style, null); }
        public static Rect ReserveRect(GUIContent content, GUIStyle style, params GUIAutoLayoutOption[] options) { return ReserveRectForContent(content, style, options); }
        public static Rect ReserveRect(float width, float height) { return ReserveRectForSizes(width, width, height, height, GUIStyle.none, null); }
        public static Rect ReserveRect(float width, float height, GUIStyle style) { return ReserveRectForSizes(width, width, height, height, style, null); }
        public static Rect ReserveRect(float width, float height, params GUIAutoLayoutOption[] options) { return ReserveRectForSizes(width, width, height, height, GUIStyle.none, options); }
        public static Rect ReserveRect(float width, float height, GUIStyle style, params GUIAutoLayoutOption[] options) { return ReserveRectForSizes(width, width, height, height, style, options); }
        public static Rect ReserveRect(float minWidth, float maxWidth, float minHeight, float maxHeight) { return ReserveRectForSizes(minWidth, maxWidth, minHeight, maxHeight, GUIStyle.none, null); }
        public static Rect ReserveRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style) { return ReserveRectForSizes(minWidth, maxWidth, minHeight, maxHeight, style, null); }
        public static Rect ReserveRect(float minWidth, float maxWidth, float minHeight, float maxHeight, params GUIAutoLayoutOption[] options) { return ReserveRectForSizes(minWidth, maxWidth, minHeight, maxHeight, GUIStyle.none, options); }
        public static Rect ReserveRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style, params GUIAutoLayoutOption[] options) { return ReserveRectForSizes(minWidth, maxWidth, minHeight, maxHeight, style, options); }

        public static Rect ReserveAspectRect(float aspect) { return ReserveRectForAspect(aspect, GUIStyle.none, null); }
        public static Rect ReserveAspectRect(float aspect, GUIStyle style) { return ReserveRectForAspect(aspect, style, null); }
        public static Rect ReserveAspectRect(float aspect, params GUIAutoLayoutOption[] options) { return ReserveRectForAspect(aspect, GUIStyle.none, options); }
        // The style is not passed on.
        public static Rect ReserveAspectRect(float aspect, GUIStyle style, params GUIAutoLayoutOption[] options) { return ReserveRectForAspect(aspect, GUIStyle.none, options); }

        // Unlike the other reserving calls, the Layout event answers (0, 0, 0, 0).
        public static Rect ReserveGridRect(GUIContent[] contents, int columns, GUIStyle style, GUIAutoLayoutOption[] options)
        {
            EventType type = Event.current.type;
            if (type == EventType.Layout)
            {
                activeCache.topLevelGroup.AddChild(new GUIGridEntry(contents, columns, style, options));
                return new Rect(0, 0, 0, 0);
            }
            if (type == EventType.Used)
                return placeholderRect;
            return activeCache.topLevelGroup.NextChild().rect;
        }

        static Rect ReserveRectForContent(GUIContent content, GUIStyle style, GUIAutoLayoutOption[] options)
        {
            GUIUtility.EnsureInsideOnGUI();
            EventType type = Event.current.type;
            if (type == EventType.Layout)
            {
                if (style.isHeightDependantOnWidth)
                {
                    activeCache.topLevelGroup.AddChild(new GUIWordWrapEntry(style, content, options));
                }
                else
                {
                    Vector2 size = style.CalcSize(content);
                    activeCache.topLevelGroup.AddChild(activeCache.recycler.Entry(size.x, size.x, size.y, size.y, style, options));
                }
                return placeholderRect;
            }
            if (type == EventType.Used)
                return placeholderRect;
            return activeCache.topLevelGroup.NextChild().rect;
        }

        // Every reserving call of a control with sizes lands here, twice a frame per control.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        static Rect ReserveRectForSizes(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style, GUIAutoLayoutOption[] options)
        {
            EventType type = Event.current.type;
            if (type == EventType.Layout)
            {
                activeCache.topLevelGroup.AddChild(activeCache.recycler.Entry(minWidth, maxWidth, minHeight, maxHeight, style, options));
                return placeholderRect;
            }
            if (type == EventType.Used)
                return placeholderRect;
            return activeCache.topLevelGroup.NextChild().rect;
        }

        static Rect ReserveRectForAspect(float aspect, GUIStyle style, GUIAutoLayoutOption[] options)
        {
            EventType type = Event.current.type;
            if (type == EventType.Layout)
            {
                activeCache.topLevelGroup.AddChild(new GUIAspectEntry(aspect, options));
                return placeholderRect;
            }
            if (type == EventType.Used)
                return placeholderRect;
            return activeCache.topLevelGroup.NextChild().rect;
        }

        public static Rect LastReservedRect()
        {
            if (RecordingEvent)
                return placeholderRect;
            return activeCache.topLevelGroup.LastRect();
        }

        internal static void LayoutScreenPass()
        {
            GUIAutoLayoutGroup root = activeCache.topLevelGroup;
            if (root.windowId == -1)
            {
                root.MeasureWidth();
                root.PlaceHorizontally(0f, Mathf.Min((float)Screen.width, root.maxWidth));
                root.MeasureHeight();
                root.PlaceVertically(0f, Mathf.Min((float)Screen.height, root.maxHeight));
            }
            else
            {
                LayoutFloatingGroup(root);
            }
            LayoutFloatingGroups(activeCache.floatingGroups);
        }

        internal static void LayoutFullScreenPass()
        {
            GUIAutoLayoutGroup root = activeCache.topLevelGroup;
            root.MeasureWidth();
            root.PlaceHorizontally(0f, (float)Screen.width);
            root.MeasureHeight();
            root.PlaceVertically(0f, (float)Screen.height);
            LayoutFloatingGroups(activeCache.floatingGroups);
        }

        internal static float LayoutForWidth(float width)
        {
            GUIAutoLayoutGroup root = activeCache.topLevelGroup;
            if (root == null)
                return 0f;
            if (root.windowId != -1)
            {
                LayoutFloatingGroup(root);
                return 0f;
            }
            root.MeasureWidth();
            root.PlaceHorizontally(0f, width);
            root.MeasureHeight();
            root.PlaceVertically(0f, Mathf.Min((float)Screen.height, root.maxHeight));
            float height = root.minHeight;
            LayoutFloatingGroups(activeCache.floatingGroups);
            return height;
        }

        internal static void LayoutFloatingGroups(GUIAutoLayoutGroup holder)
        {
            List<GUIAutoLayoutEntry> children = holder.children;
            for (int i = 0; i < children.Count; ++i)
                LayoutFloatingGroup((GUIAutoLayoutGroup)children[i]);
            holder.ResetCursor();
        }

        static float ClampSize(float v, float a, float b)
        {
            if (v < a)
                return a;
            if (v > b)
                return b;
            return v;
        }

        // An area keeps the sizes its caller gave it; a window's group is laid out in the window's
        // rectangle and gives the window the rectangle it came to.
        internal static void LayoutFloatingGroup(GUIAutoLayoutGroup group)
        {
            if (!group.windowGroup)
            {
                float minWidth = group.minWidth, maxWidth = group.maxWidth;
                group.MeasureWidth();
                group.PlaceHorizontally(group.rect.X, ClampSize(group.maxWidth, minWidth, maxWidth));
                float minHeight = group.minHeight, maxHeight = group.maxHeight;
                group.MeasureHeight();
                group.PlaceVertically(group.rect.Y, ClampSize(group.maxHeight, minHeight, maxHeight));
                return;
            }
            group.MeasureWidth();
            Rect window = Internal_GetWindowRect(group.windowId);
            group.PlaceHorizontally(window.X, ClampSize(window.Width, group.minWidth, group.maxWidth));
            group.MeasureHeight();
            group.PlaceVertically(window.Y, ClampSize(window.Height, group.minHeight, group.maxHeight));
            Internal_MoveWindow(group.windowId, group.rect);
        }

        // (0, 0, 0, 0) for an unknown window.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Rect Internal_GetWindowRect(int windowID);

        public static void Internal_MoveWindow(int windowID, Rect r) { INTERNAL_CALL_Internal_MoveWindow(windowID, ref r); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_MoveWindow(int windowID, ref Rect r);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Rect GetWindowsBounds();
    }
}

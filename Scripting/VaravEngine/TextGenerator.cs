using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // Lays a string out with a font into vertices, character records and line records. The same
    // text with equal settings is not laid out again, and the lists are copied from the native
    // generator only when first asked for after a generation.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class TextGenerator : IDisposable
    {
        // The engine reads the native generator's address from the first field: keep it first.
        internal IntPtr m_Ptr;
        string lastString;
        TextGenerationSettings lastSettings;
        bool hasGenerated;
        readonly ResizableList<UIVertex> vertexList;
        readonly ResizableList<UICharInfo> characterList;
        readonly ResizableList<UILineInfo> lineList;
        bool vertsFetched;
        bool charactersFetched;
        bool linesFetched;

        public TextGenerator() : this(50)
        {
        }

        public TextGenerator(int initialCapacity)
        {
            vertexList = new ResizableList<UIVertex>((initialCapacity + 1) * 4);
            characterList = new ResizableList<UICharInfo>(initialCapacity + 1);
            lineList = new ResizableList<UILineInfo>(20);
            Init();
        }

        ~TextGenerator()
        {
            Dispose();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init();

        // Frees the native generator; a second call does nothing, and every other member raises
        // afterwards.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Dispose();

        // The next Populate lays out again.
        public void Invalidate()
        {
            hasGenerated = false;
        }

        // False without any work when the text and settings equal the last generation's.
        public bool Populate(string str, TextGenerationSettings settings)
        {
            if (hasGenerated && string.Equals(str, lastString, StringComparison.Ordinal) && settings.Equals(lastSettings))
                return false;
            return PopulateAlways(str, settings);
        }

        public bool PopulateAlways(string str, TextGenerationSettings settings)
        {
            lastString = str;
            hasGenerated = true;
            vertsFetched = false;
            charactersFetched = false;
            linesFetched = false;
            // The caller's settings, so that asking again with them finds this generation.
            lastSettings = settings;
            TextGenerationSettings validated = ValidatedSettings(settings);
            return Populate_Internal(str, validated.font, validated.color, validated.fontSize, validated.fontStyle, validated.richText,
                                     validated.wrapMode, validated.anchor, validated.extents, validated.pivot);
        }

        // Only a dynamic font honours a size, a style or a fitting mode; for any other the request
        // falls back to what the font can do, with a warning.
        TextGenerationSettings ValidatedSettings(TextGenerationSettings settings)
        {
            if (settings.font != null && settings.font.dynamic)
                return settings;
            if (settings.fontSize != 0 || settings.fontStyle != FontStyle.Normal)
            {
                Debug.LogWarning("Font size and style are only honoured by dynamic fonts; the font's own size and style are used.");
                settings.fontSize = 0;
                settings.fontStyle = FontStyle.Normal;
            }
            if (settings.wrapMode == TextWrapMode.GrowToFit || settings.wrapMode == TextWrapMode.ShrinkToFit ||
                settings.wrapMode == TextWrapMode.BestFit)
            {
                Debug.LogWarning("Fitting the text to its extents needs a dynamic font; the text wraps instead.");
                settings.wrapMode = TextWrapMode.Wrap;
            }
            return settings;
        }

        bool Populate_Internal(string str, Font font, Color color, int fontSize, FontStyle fontStyle, bool richText, TextWrapMode wrapMode,
                               TextAnchor anchor, Vector2 extents, Vector2 pivot)
        {
            return INTERNAL_CALL_Populate_Internal(this, str, font, ref color, fontSize, fontStyle, richText, wrapMode, anchor, ref extents,
                                                   ref pivot);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Populate_Internal(TextGenerator self, string str, Font font, ref Color color, int fontSize,
                                                           FontStyle style, bool richText, TextWrapMode wrapMode, TextAnchor anchor,
                                                           ref Vector2 extents, ref Vector2 pivot);

        // The same list on every call; filled straight from the native records on the first call
        // after a generation.
        public ResizableList<UIVertex> verts
        {
            get
            {
                if (!vertsFetched)
                {
                    vertexList.ResizeUninitialized(vertexCount);
                    GetVerts(vertexList.buffer);
                    vertsFetched = true;
                }
                return vertexList;
            }
        }

        public ResizableList<UICharInfo> characters
        {
            get
            {
                if (!charactersFetched)
                {
                    characterList.ResizeUninitialized(characterCount);
                    GetCharacters(characterList.buffer);
                    charactersFetched = true;
                }
                return characterList;
            }
        }

        public ResizableList<UILineInfo> lines
        {
            get
            {
                if (!linesFetched)
                {
                    lineList.ResizeUninitialized(lineCount);
                    GetLines(lineList.buffer);
                    linesFetched = true;
                }
                return lineList;
            }
        }

        // At x and y 0.
        public extern Rect rectExtents { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public Vector2 rectSize
        {
            get
            {
                Rect extents = rectExtents;
                return new Vector2(extents.Width, extents.Height);
            }
        }

        public extern int vertexCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void GetVerts(UIVertex[] vertices);

        public extern int characterCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void GetCharacters(UICharInfo[] characters);

        public extern int lineCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void GetLines(UILineInfo[] lines);
    }
}

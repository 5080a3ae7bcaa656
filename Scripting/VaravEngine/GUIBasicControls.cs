using System;

namespace VaravEngine
{
    // Labels, boxes, buttons, repeat buttons and textures. The forms without a style read the current
    // skin directly, without the inside-OnGUI check; text and images go through the shared contents,
    // so no call allocates.
    public partial class GUI
    {
        // A style without a native record (or none at all) draws with the native default style.
        static IntPtr StyleHandle(GUIStyle style)
        {
            return ReferenceEquals(style, null) ? IntPtr.Zero : style.m_Ptr;
        }

        // Without any skin (a data folder short of its built-in skin, or no GUI pass yet) the
        // controls draw with the empty style rather than throw in every OnGUI.
        static GUIStyle SkinLabel { get { return ReferenceEquals(currentSkin, null) ? GUIStyle.none : currentSkin.label; } }
        static GUIStyle SkinBox { get { return ReferenceEquals(currentSkin, null) ? GUIStyle.none : currentSkin.box; } }
        static GUIStyle SkinButton { get { return ReferenceEquals(currentSkin, null) ? GUIStyle.none : currentSkin.button; } }

        public static void Label(Rect position, string text) { Label(position, GUIContent.Shared(text), SkinLabel); }
        public static void Label(Rect position, Texture image) { Label(position, GUIContent.Shared(image), SkinLabel); }
        public static void Label(Rect position, GUIContent content) { Label(position, content, SkinLabel); }
        public static void Label(Rect position, string text, GUIStyle style) { Label(position, GUIContent.Shared(text), style); }
        public static void Label(Rect position, Texture image, GUIStyle style) { Label(position, GUIContent.Shared(image), style); }
        public static void Label(Rect position, GUIContent content, GUIStyle style) { DoLabel(position, content, StyleHandle(style)); }

        public static void Box(Rect position, string text) { Box(position, GUIContent.Shared(text), SkinBox); }
        public static void Box(Rect position, Texture image) { Box(position, GUIContent.Shared(image), SkinBox); }
        public static void Box(Rect position, GUIContent content) { Box(position, content, SkinBox); }
        public static void Box(Rect position, string text, GUIStyle style) { Box(position, GUIContent.Shared(text), style); }
        public static void Box(Rect position, Texture image, GUIStyle style) { Box(position, GUIContent.Shared(image), style); }

        // The id is asked for at every event, so later controls get the same ids whatever the event.
        public static void Box(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.EnsureInsideOnGUI();
            int id = GUIUtility.GetControlID(boxHint, FocusType.Passive);
            if (Event.current.type == EventType.Repaint)
                style.Draw(position, content, id);
        }

        public static bool Button(Rect position, string text) { return Button(position, GUIContent.Shared(text), SkinButton); }
        public static bool Button(Rect position, Texture image) { return Button(position, GUIContent.Shared(image), SkinButton); }
        public static bool Button(Rect position, GUIContent content) { return Button(position, content, SkinButton); }
        public static bool Button(Rect position, string text, GUIStyle style) { return Button(position, GUIContent.Shared(text), style); }
        public static bool Button(Rect position, Texture image, GUIStyle style) { return Button(position, GUIContent.Shared(image), style); }
        public static bool Button(Rect position, GUIContent content, GUIStyle style) { return DoButton(position, content, StyleHandle(style)); }

        public static bool RepeatButton(Rect position, string text) { return DoRepeatButton(position, GUIContent.Shared(text), SkinButton, 0); }
        public static bool RepeatButton(Rect position, Texture image) { return DoRepeatButton(position, GUIContent.Shared(image), SkinButton, 0); }
        public static bool RepeatButton(Rect position, GUIContent content) { return DoRepeatButton(position, content, SkinButton, 0); }
        public static bool RepeatButton(Rect position, string text, GUIStyle style) { return DoRepeatButton(position, GUIContent.Shared(text), style, 0); }
        public static bool RepeatButton(Rect position, Texture image, GUIStyle style) { return DoRepeatButton(position, GUIContent.Shared(image), style, 0); }
        public static bool RepeatButton(Rect position, GUIContent content, GUIStyle style) { return DoRepeatButton(position, content, style, 0); }

        // True at every repaint while the press that began on it is held over it, and once more when
        // that press ends over it.
        internal static bool DoRepeatButton(Rect position, GUIContent content, GUIStyle style, FocusType focusType)
        {
            GUIUtility.EnsureInsideOnGUI();
            int id = GUIUtility.GetControlID(repeatButtonHint, focusType, position);
            Event current = Event.current;
            switch (current.GetTypeForControl(id))
            {
                case EventType.MouseDown:
                    if (position.Contains(current.mousePosition))
                    {
                        GUIUtility.hotControl = id;
                        current.Use();
                    }
                    return false;
                case EventType.MouseUp:
                    if (GUIUtility.hotControl != id)
                        return false;
                    GUIUtility.hotControl = 0;
                    current.Use();
                    return position.Contains(current.mousePosition);
                case EventType.Repaint:
                    style.Draw(position, content, id);
                    return id == GUIUtility.hotControl && position.Contains(current.mousePosition);
                default:
                    return false;
            }
        }

        public static void DrawTexture(Rect position, Texture image)
        {
            DrawTexture(position, image, TextureScaleMode.StretchToFill, true, 0f);
        }

        public static void DrawTexture(Rect position, Texture image, TextureScaleMode scaleMode)
        {
            DrawTexture(position, image, scaleMode, true, 0f);
        }

        public static void DrawTexture(Rect position, Texture image, TextureScaleMode scaleMode, bool alphaBlend)
        {
            DrawTexture(position, image, scaleMode, alphaBlend, 0f);
        }

        public static void DrawTexture(Rect position, Texture image, TextureScaleMode scaleMode, bool alphaBlend, float imageAspect)
        {
            if (Event.current.type != EventType.Repaint)
                return;
            if (image == null)
            {
                Debug.LogWarning("GUI.DrawTexture: there is no texture to draw");
                return;
            }
            if (imageAspect == 0f)
                imageAspect = (float)image.width / (float)image.height;
            InternalDrawTextureArguments arguments = new InternalDrawTextureArguments();
            arguments.texture = image;
            arguments.color = color;
            arguments.material = alphaBlend ? blendMaterial : blitMaterial;
            Rect screen, source;
            if (!ScaledTextureRects(position, scaleMode, imageAspect, out screen, out source))
                return;
            arguments.screenRect = screen;
            arguments.sourceRect = source;
            Graphics.DrawTexture(ref arguments);
        }

        // The rectangles DrawTexture draws with; false, and neither written, for an unknown mode.
        internal static bool ScaledTextureRects(Rect position, TextureScaleMode scaleMode, float imageAspect, out Rect outScreenRect,
                                                out Rect outSourceRect)
        {
            float destAspect = position.Width / position.Height;
            switch (scaleMode)
            {
                case TextureScaleMode.StretchToFill:
                    outScreenRect = position;
                    outSourceRect = new Rect(0f, 0f, 1f, 1f);
                    return true;
                case TextureScaleMode.ScaleAndCrop:
                    outScreenRect = position;
                    if (imageAspect < destAspect)
                    {
                        float f = imageAspect / destAspect;
                        outSourceRect = new Rect(0f, (1f - f) * 0.5f, 1f, f);
                    }
                    else
                    {
                        float f = destAspect / imageAspect;
                        outSourceRect = new Rect(0.5f - f * 0.5f, 0f, f, 1f);
                    }
                    return true;
                case TextureScaleMode.ScaleToFit:
                    outSourceRect = new Rect(0f, 0f, 1f, 1f);
                    if (imageAspect < destAspect)
                    {
                        float f = imageAspect / destAspect;
                        outScreenRect = new Rect(position.X + position.Width * (1f - f) * 0.5f, position.Y, f * position.Width, position.Height);
                    }
                    else
                    {
                        float f = destAspect / imageAspect;
                        outScreenRect = new Rect(position.X, position.Y + position.Height * (1f - f) * 0.5f, position.Width, f * position.Height);
                    }
                    return true;
                default:
                    outScreenRect = new Rect();
                    outSourceRect = new Rect();
                    return false;
            }
        }

        public static void DrawTextureWithTexCoords(Rect position, Texture image, Rect texCoords)
        {
            DrawTextureWithTexCoords(position, image, texCoords, true);
        }

        // The texture goes on unchecked; the renderer decides what a missing one draws.
        public static void DrawTextureWithTexCoords(Rect position, Texture image, Rect texCoords, bool alphaBlend)
        {
            if (Event.current.type != EventType.Repaint)
                return;
            InternalDrawTextureArguments arguments = new InternalDrawTextureArguments();
            arguments.screenRect = position;
            arguments.texture = image;
            arguments.sourceRect = texCoords;
            arguments.color = color;
            arguments.material = alphaBlend ? blendMaterial : blitMaterial;
            Graphics.DrawTexture(ref arguments);
        }
    }
}

using System.Runtime.CompilerServices;
using VaravEngine;

namespace VaravTests
{
    // What the host program lets the managed cases see: the engine's log and the device's textures.
    public static class RenderingHost
    {
        // The messages logged since the last take, oldest first.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string[] TakeLog();

        // The pixel (x, y) of level 0 of the device texture of the name, read through a framebuffer.
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int ReadTexturePixelPacked(int textureName, int x, int y);

        // A font object of no face, to hand to the members that take one.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern Font NewFont();

        // A flare object of the engine's own, as loaded data would give: one made by a script has
        // no native flare behind it.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern Flare NewFlare();

        // The built-in "Font.mat", made in memory under its resource entry the first time.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern Material BuiltinFontMaterial();

        public static Color32 ReadTexturePixel(Texture texture, int x, int y)
        {
            int packed = ReadTexturePixelPacked(texture.GetNativeTextureID(), x, y);
            return new Color32((byte)packed, (byte)(packed >> 8), (byte)(packed >> 16), (byte)(packed >> 24));
        }
    }
}

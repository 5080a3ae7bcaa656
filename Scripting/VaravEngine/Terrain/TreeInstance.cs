using System.Runtime.InteropServices;

namespace VaravEngine
{
    // One tree of a terrain, laid out as the engine keeps it, so that arrays of them are copied
    // whole. The position is normalized to the terrain; cameraDistanceSqr is the engine's own.
    [StructLayout(LayoutKind.Sequential)]
    public struct TreeInstance
    {
        public Vector3 position;
        public float widthScale;
        public float heightScale;
        public Color32 color;
        public Color32 lightmapColor;
        public int index;
        internal float cameraDistanceSqr;
    }
}

using System.Runtime.InteropServices;

namespace VaravEngine
{
    // The skinning of one vertex: four weights, then the four bone indices, as the engine keeps it.
    [StructLayout(LayoutKind.Sequential)]
    public struct BoneWeight
    {
        public float weight0;
        public float weight1;
        public float weight2;
        public float weight3;
        public int boneIndex0;
        public int boneIndex1;
        public int boneIndex2;
        public int boneIndex3;
    }
}

using System.Runtime.InteropServices;

namespace VaravEngine
{
    // One folder of the bundle cache as Caching.index lists it.
    [StructLayout(LayoutKind.Sequential)]
    public struct CacheIndex
    {
        public string name;
        public int bytesUsed;
        // Seconds since 1970.
        public int expires;
    }
}

using System.Runtime.InteropServices;

namespace VaravEngine
{
    // One of the device's cameras, as WebCamTexture.devices lists it; the name is unique in the
    // list and opens that camera through WebCamTexture.deviceName.
    [StructLayout(LayoutKind.Sequential)]
    public struct WebCamDevice
    {
        internal string m_Name;
        internal int m_Flags;

        public string name { get { return m_Name; } }
        public bool isFrontFacing { get { return (m_Flags & 1) == 1; } }
    }
}

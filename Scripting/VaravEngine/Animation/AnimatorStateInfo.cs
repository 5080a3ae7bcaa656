using System.Runtime.InteropServices;

namespace VaravEngine
{
    // The state an animator layer is in, as the animator fills it in.
    [StructLayout(LayoutKind.Sequential)]
    public struct AnimatorStateInfo
    {
        int m_Name;
        int m_Path;
        float m_NormalizedTime;
        float m_Length;
        int m_Tag;
        int m_Loop;
    }
}

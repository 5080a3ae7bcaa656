using System.Runtime.InteropServices;

namespace VaravEngine
{
    // The transition an animator layer runs, as the animator fills it in.
    [StructLayout(LayoutKind.Sequential)]
    public struct AnimatorTransitionInfo
    {
        int m_Name;
        int m_UserName;
        float m_NormalizedTime;
    }
}

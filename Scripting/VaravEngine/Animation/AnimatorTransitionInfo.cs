using System.Runtime.InteropServices;

namespace VaravEngine
{
    // The transition an animator layer runs, as the animator fills it in, field by field in this
    // order.
    [StructLayout(LayoutKind.Sequential)]
    public struct AnimatorTransitionInfo
    {
        int m_Name;
        int m_UserName;
        float m_NormalizedTime;

        public bool IsName(string name)
        {
            return Animator.StringToHash(name) == m_Name;
        }

        public bool IsUserName(string name)
        {
            return Animator.StringToHash(name) == m_UserName;
        }

        public int nameHash
        {
            get { return m_Name; }
        }

        public int userNameHash
        {
            get { return m_UserName; }
        }

        public float normalizedTime
        {
            get { return m_NormalizedTime; }
        }
    }
}

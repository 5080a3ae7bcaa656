using System.Runtime.InteropServices;

namespace VaravEngine
{
    // The state an animator layer is in (or is going to), as the animator fills it in, field by
    // field in this order.
    [StructLayout(LayoutKind.Sequential)]
    public struct AnimatorStateInfo
    {
        int m_Name;
        int m_Path;
        float m_NormalizedTime;
        float m_Length;
        int m_Tag;
        int m_Loop;

        public bool IsName(string name)
        {
            int hash = Animator.StringToHash(name);
            return hash == m_Name || hash == m_Path;
        }

        // The state's path, which tells apart states of one name in different machines.
        public int nameHash
        {
            get { return m_Path; }
        }

        public float normalizedTime
        {
            get { return m_NormalizedTime; }
        }

        public float length
        {
            get { return m_Length; }
        }

        public int tagHash
        {
            get { return m_Tag; }
        }

        public bool IsTag(string tag)
        {
            return Animator.StringToHash(tag) == m_Tag;
        }

        public bool loop
        {
            get { return m_Loop != 0; }
        }
    }
}

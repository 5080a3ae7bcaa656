using System.Runtime.InteropServices;

namespace VaravEngine
{
    // A drive: which targets it follows (the mode), its spring, its damper and the largest force it uses.
    [StructLayout(LayoutKind.Sequential)]
    public struct JointDrive
    {
        public int mode;
        public float positionSpring;
        public float positionDamper;
        public float maximumForce;
    }
}

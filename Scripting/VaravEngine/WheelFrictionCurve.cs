using System.Runtime.InteropServices;

namespace VaravEngine
{
    // A tyre curve: up to the extremum, on to the asymptote, flat from there, all times the stiffness.
    [StructLayout(LayoutKind.Sequential)]
    public struct WheelFrictionCurve
    {
        public float extremumSlip;
        public float extremumValue;
        public float asymptoteSlip;
        public float asymptoteValue;
        public float stiffness;
    }
}

using System.Runtime.InteropServices;

namespace VaravEngine
{
    // The controller an animator plays: a state machine asset, or an override of one.
    [StructLayout(LayoutKind.Sequential)]
    public class RuntimeAnimatorController : Object
    {
        public RuntimeAnimatorController()
        {
        }
    }
}

using System.Runtime.CompilerServices;

namespace VaravEngine
{
    // The 2D ray query the mouse-event dispatch casts; the simulation API owns the rest of the class.
    public static class Physics2D
    {
        // Fills the caller's array, so a query every frame allocates nothing.
        public static int GetRayIntersectionNonAlloc(Ray ray, RaycastHit2D[] results, float distance, int layerMask)
        {
            return INTERNAL_CALL_GetRayIntersectionNonAlloc(ref ray, results, distance, layerMask);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_GetRayIntersectionNonAlloc(ref Ray ray, RaycastHit2D[] results, float distance, int layerMask);
    }
}

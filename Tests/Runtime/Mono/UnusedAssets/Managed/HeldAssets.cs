// Managed places that keep engine objects alive, or do not.
namespace UnusedAssetsFixture
{
    public struct Slot
    {
        public int index;
        public VaravEngine.Object asset;
    }

    public static class HeldAssets
    {
        public static VaravEngine.Object direct;
        public static Slot inStruct;
        public static VaravEngine.Object[] list;

        public static void HoldDirect(VaravEngine.Object asset) { direct = asset; }
        public static void HoldInStruct(VaravEngine.Object asset) { inStruct.asset = asset; }
        public static void HoldInArray(VaravEngine.Object asset) { list = new VaravEngine.Object[] { null, asset }; }

        public static void Clear()
        {
            direct = null;
            inStruct = new Slot();
            list = null;
        }
    }
}

namespace UnusedAssetsFixture
{
    // Holds an asset where only the managed walk can see it: a field the engine does not
    // serialize, and the state of a running coroutine.
    public class Keeper : VaravEngine.MonoBehaviour
    {
        [System.NonSerialized] public VaravEngine.Object held;

        public System.Collections.IEnumerator Hold(VaravEngine.Object asset)
        {
            VaravEngine.Object kept = asset;
            while (kept != null)
                yield return null;
        }
    }
}

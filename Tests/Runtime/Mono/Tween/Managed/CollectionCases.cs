using System;
using VaravEngine;

namespace TweenScripts
{
    // Collections that start inside the engine's calls, as they do in a long run: each new object's
    // first transform read makes its managed wrapper inside the call, and the host's collecting
    // call runs the collector with the script's frames still below it.
    public static class CollectionCases
    {
        const int Count = 6000;
        const int CollectEvery = 1000;

        public static string WrappersMadeAndCollectedInsideCalls()
        {
            int before = GC.CollectionCount(0);
            var objects = new GameObject[Count];
            for (int i = 0; i < Count; ++i)
            {
                objects[i] = new GameObject("many");
                objects[i].transform.position = new Vector3(i, 0, 0);
                if (i % CollectEvery == 0)
                    Native.CollectInsideCall();
                else if (i % CollectEvery == CollectEvery / 2)
                    GC.Collect();
            }
            string failure = null;
            for (int i = 0; i < Count && failure == null; ++i)
                if (objects[i].transform.position.x != i)
                    failure = "object " + i + " is at " + objects[i].transform.position.x;
            foreach (GameObject gameObject in objects)
                VaravEngine.Object.DestroyImmediate(gameObject);
            if (failure != null)
                return failure;
            int collections = GC.CollectionCount(0) - before;
            return collections >= 2 * Count / CollectEvery ? null : "the collector ran " + collections + " times";
        }
    }
}

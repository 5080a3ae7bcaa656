using VaravEngine;

namespace Physics2DBench
{
    // The 2D ray into a reused array, as a script polls it every frame.
    public static class RaycastNonAllocBench
    {
        static RaycastHit2D[] s_Hits = new RaycastHit2D[8];

        // A 40 x 25 grid of unit boxes 1.5 apart.
        public static void Prepare(int items)
        {
            for (int i = 0; i < items; i++)
            {
                GameObject item = new GameObject("Item" + i);
                item.transform.position = new Vector3((i % 40) * 1.5f, (i / 40) * 1.5f, 0);
                item.AddComponent<BoxCollider2D>();
            }
        }

        public static void Cast(int calls)
        {
            Vector2 origin = new Vector2(-5, 0.1f);
            Vector2 direction = new Vector2(1, 0);
            for (int i = 0; i < calls; i++)
                Physics2D.RaycastNonAlloc(origin, direction, s_Hits, 70f);
        }
    }
}

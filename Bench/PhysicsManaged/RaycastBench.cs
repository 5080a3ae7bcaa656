using VaravEngine;

namespace PhysicsBench
{
    // The selection ray cast from script, as the selection manager casts it.
    public static class RaycastBench
    {
        public static void Prepare(int items)
        {
            for (int i = 0; i < items; i++)
            {
                GameObject item = new GameObject("Item" + i);
                item.layer = 8;
                item.transform.position = new Vector3((i % 16) * 2 - 15, (i / 16) * 2 - 15, 5 + (i % 3));
                item.AddComponent<BoxCollider>().isTrigger = true;
            }
        }

        public static void Cast(int calls)
        {
            Ray ray = new Ray(new Vector3(1, 1, -10), new Vector3(0, 0, 1));
            RaycastHit hit;
            for (int i = 0; i < calls; i++)
                Physics.Raycast(ray, out hit, float.PositiveInfinity, 1 << 8);
        }
    }
}

using VaravEngine;

namespace InteractionCases
{
    // The selection manager's sample on the selection cases' rig: three view cameras registered
    // with it (depths 3, 2 and 0, layers 8 to 10, each in a world of its own) and the GUI camera of
    // depth 1 with nothing on its layer, 200 bare trigger boxes of 40 x 40 pixels on a 64-pixel
    // pitch spread over the three worlds, and one sample a point of a 16 x 12 grid of the screen.
    // Points between boxes fall through to the next camera; points that hit nothing end on the
    // GUI camera's ray.
    public static class SelectionBench
    {
        public const int Columns = 16;
        public const int Rows = 12;
        static readonly string[] views = { "a 4000 3 8", "b 8000 2 9", "c 12000 0 10" };

        public static string Prepare(string boxes)
        {
            Rig.Build();
            foreach (string view in views)
                Rig.View(view);
            int count = int.Parse(boxes);
            for (int i = 0; i < count; i++)
            {
                int world = i % 3;
                int slot = i / 3;
                float px = 32f + (slot % 10) * 64f;
                float py = 32f + (slot / 10) * 64f;
                Rig.Item("box" + i + " " + (4000 * (world + 1)) + " " + px + " " + py + " 40 40 " + (8 + world) + " 10 bare");
            }
            return null;
        }

        public static float PointX(int index) { return 20f + (index % Columns) * 40f; }
        public static float PointY(int index) { return 20f + (index / Columns) * 40f; }

        // Every point of the grid once; the hits, so that the native loops can be checked against it.
        public static string Sample(string rounds)
        {
            qorSelectionManager manager = Rig.Manager;
            int hits = 0;
            int count = int.Parse(rounds);
            for (int round = 0; round < count; round++)
            {
                for (int i = 0; i < Columns * Rows; i++)
                {
                    manager.ProcessSample(1, (int)TouchPhase.Stationary, new Vector2(PointX(i), PointY(i)));
                    if (manager.Hit().collider != null)
                        hits++;
                }
            }
            return hits.ToString();
        }
    }
}

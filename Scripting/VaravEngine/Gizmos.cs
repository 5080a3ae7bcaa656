namespace VaravEngine
{
    // Gizmos are drawn by an editor; the player has none, so both calls do nothing.
    public sealed class Gizmos
    {
        public static Color color
        {
            set { }
        }

        public static void DrawLine(Vector3 from, Vector3 to)
        {
        }
    }
}

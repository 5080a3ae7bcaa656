using System.Globalization;
using VaravEngine;

namespace RenderingScripts
{
    public static class LineRendererCases
    {
        static string F(float value)
        {
            return value.ToString("0.###", CultureInfo.InvariantCulture);
        }

        static LineRenderer NewLine()
        {
            return new GameObject("line", typeof(LineRenderer)).GetComponent<LineRenderer>();
        }

        // The renderer, for the host to read its colour bytes.
        public static LineRenderer Coloured(Color start, Color end)
        {
            LineRenderer line = NewLine();
            line.SetColors(start, end);
            return line;
        }

        public static LineRenderer Shaped()
        {
            LineRenderer line = NewLine();
            line.SetVertexCount(3);
            line.SetPosition(1, new Vector3(1, 2, 3));
            line.SetPosition(3, new Vector3(9, 9, 9));
            line.SetPosition(-1, new Vector3(9, 9, 9));
            line.SetWidth(0.25f, 4);
            return line;
        }

        public static LineRenderer NegativeCount()
        {
            LineRenderer line = NewLine();
            line.SetVertexCount(-5);
            return line;
        }

        public static string WorldSpace()
        {
            LineRenderer line = NewLine();
            string text = line.useWorldSpace.ToString();
            line.useWorldSpace = false;
            text += " " + line.useWorldSpace;
            line.useWorldSpace = true;
            return text + " " + line.useWorldSpace;
        }

        public static string Trail()
        {
            TrailRenderer trail = new GameObject("trail", typeof(TrailRenderer)).GetComponent<TrailRenderer>();
            string text = F(trail.time) + " " + trail.autodestruct;
            trail.time = -2.5f;
            trail.startWidth = 3;
            trail.endWidth = 0.5f;
            trail.autodestruct = true;
            return text + " | " + F(trail.time) + " " + F(trail.startWidth) + " " + F(trail.endWidth) + " " + trail.autodestruct;
        }

        // The cases' renderers go before the next case draws a frame on a device of its own.
        public static string DestroyAll()
        {
            foreach (Object renderer in Resources.FindObjectsOfTypeAll(typeof(LineRenderer)))
                Object.DestroyImmediate(renderer);
            foreach (Object renderer in Resources.FindObjectsOfTypeAll(typeof(TrailRenderer)))
                Object.DestroyImmediate(renderer);
            return "ok";
        }

        // A renderer made with its constructor, and one whose game object is gone.
        public static string WithoutNativeObject()
        {
            LineRenderer bare = new LineRenderer();
            TrailRenderer bareTrail = new TrailRenderer();
            LineRenderer destroyed = NewLine();
            Object.DestroyImmediate(destroyed);
            return Trace.Raises(() => bare.SetWidth(1, 2)) + " " + Trace.Raises(() => bare.SetColors(new Color(1, 0, 0, 1), new Color(1, 0, 0, 1))) + " " +
                   Trace.Raises(() => { bool b = bareTrail.autodestruct; }) + " " + Trace.Raises(() => destroyed.SetVertexCount(2)) + " " +
                   Trace.Raises(() => destroyed.useWorldSpace = false);
        }
    }
}

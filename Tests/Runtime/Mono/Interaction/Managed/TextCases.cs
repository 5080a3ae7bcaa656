using System;
using System.Globalization;
using VaravEngine;

namespace InteractionCases
{
    // GUI-style text meshes over the font that the host made.
    public static class TextCases
    {
        static string N(float value)
        {
            double rounded = Math.Round(value, 2);
            if (rounded == 0.0)
                rounded = 0.0;
            return rounded.ToString("0.##", CultureInfo.InvariantCulture);
        }

        public static string UseFont(Font font)
        {
            qorGui3dFactory.Font = font;
            return null;
        }

        public static string Style()
        {
            TextMesh text = qorVaravUtility.CreateTextMesh("Label");
            MeshRenderer renderer = text.GetComponent<MeshRenderer>();
            return text.gameObject.name + " font " + (text.font == qorGui3dFactory.Font) + " rich " + text.richText +
                   " alignment " + text.alignment + " anchor " + text.anchor + " shadows " + renderer.castShadows + " " +
                   renderer.receiveShadows + " enabled " + renderer.enabled;
        }

        // The bounds of the text in world units, relative to the object's position.
        public static string Bounds(string content)
        {
            TextMesh text = qorVaravUtility.CreateTextMesh("Label");
            text.transform.position = new Vector3(2f, 3f, 1f);
            text.characterSize = 0.1f;
            text.text = content;
            Bounds bounds = text.GetComponent<MeshRenderer>().bounds;
            Vector3 min = bounds.MinCorner - text.transform.position;
            Vector3 max = bounds.MaxCorner - text.transform.position;
            return "x " + N(min.x) + ".." + N(max.x) + " y " + N(min.y) + ".." + N(max.y);
        }
    }
}

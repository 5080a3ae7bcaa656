using System.Globalization;
using VaravEngine;

namespace InteractionCases
{
    // The GUI's level bar and label, over materials made from the built-in shaders' text and the
    // font the host made. A case works on the last bar or label it made.
    public static class RendererCases
    {
        static qorGui3dMeshRenderer bar;
        static qorGui3dTextRenderer label;
        static Camera eye;

        static string N(float value)
        {
            if (float.IsNaN(value))
                return "NaN";
            string text = value.ToString("0.######", CultureInfo.InvariantCulture);
            return text == "-0" ? "0" : text;
        }

        static string N(Vector3 value) { return "(" + N(value.x) + "," + N(value.y) + "," + N(value.z) + ")"; }
        static string N(Vector2 value) { return "(" + N(value.x) + "," + N(value.y) + ")"; }
        static string N(Color value) { return "(" + N(value.r) + "," + N(value.g) + "," + N(value.b) + "," + N(value.a) + ")"; }

        public static string UseMaterials(string surfaceShader, string textShader, Font font)
        {
            qorGui3dFactory.DefaultMaterial = new Material(surfaceShader);
            qorGui3dFactory.TextMaterial = new Material(textShader);
            qorGui3dFactory.Font = font;
            return null;
        }

        // ---- level bar ----

        // A bar of n segments 10 x 2, laid out as the meter lays it out.
        public static string Bar(string segments)
        {
            bar = new qorGui3dMeshRenderer();
            bar.Init();
            bar.SetSize(new Vector3(10f, 2f, 0f));
            bar.Build(int.Parse(segments, CultureInfo.InvariantCulture), 1, 0);
            bar.Relayout();
            return Alphas();
        }

        // One letter a segment: L lit (alpha 1), . unlit (alpha 0.2), otherwise the alpha in tenths;
        // x when the segment's four vertices disagree.
        static string Alphas()
        {
            Color[] colors = bar.GetMesh().colors;
            char[] letters = new char[colors.Length / 4];
            for (int k = 0; k < letters.Length; k++)
            {
                float alpha = colors[4 * k].a;
                bool same = colors[4 * k + 1].a == alpha && colors[4 * k + 2].a == alpha && colors[4 * k + 3].a == alpha;
                if (!same)
                    letters[k] = 'x';
                else if (alpha == 1f)
                    letters[k] = 'L';
                else if (Mathf.Abs(alpha - 0.2f) < 1e-6f)
                    letters[k] = '.';
                else
                    letters[k] = (char)('0' + (int)System.Math.Round(alpha * 10f));
            }
            return new string(letters);
        }

        // Steps on the current bar, each answered with the alphas afterwards:
        //   level F        SetLevel (F)
        //   mark K         alpha 0.5 on segment K, written into the mesh behind the bar's back
        //   alphas U L     SetAlphas (U, L)
        //   build N        Build (N, 1, 0)
        //   empty B        SetEmpty (B)
        //   gradient       ApplyLevelGradient
        //   film           the filmed bar's camera renders into the screen
        public static string Step(string step)
        {
            string[] words = step.Split(' ');
            switch (words[0])
            {
                case "level":
                    bar.SetLevel(float.Parse(words[1], CultureInfo.InvariantCulture));
                    break;
                case "mark":
                {
                    Mesh mesh = bar.GetMesh();
                    Color[] colors = mesh.colors;
                    int k = int.Parse(words[1], CultureInfo.InvariantCulture);
                    for (int i = 4 * k; i < 4 * k + 4; i++)
                        colors[i].a = 0.5f;
                    mesh.colors = colors;
                    break;
                }
                case "alphas":
                    bar.SetAlphas(float.Parse(words[1], CultureInfo.InvariantCulture),
                                  float.Parse(words[2], CultureInfo.InvariantCulture));
                    break;
                case "build":
                    bar.Build(int.Parse(words[1], CultureInfo.InvariantCulture), 1, 0);
                    break;
                case "empty":
                    bar.SetEmpty(words[1] == "true");
                    break;
                case "gradient":
                    bar.ApplyLevelGradient();
                    break;
                case "film":
                    eye.Render();
                    break;
            }
            return Alphas();
        }

        // Segment 1 of a bar of 4 built at 10 x 2 and laid out, perhaps at another size first:
        // its four vertices, then their uv.
        public static string Segment(string layoutDirectionSize)
        {
            string[] words = layoutDirectionSize.Split(' ');
            qorGui3dMeshRenderer four = new qorGui3dMeshRenderer();
            four.Init();
            four.SetSize(new Vector3(10f, 2f, 0f));
            four.Build(4, int.Parse(words[0], CultureInfo.InvariantCulture), int.Parse(words[1], CultureInfo.InvariantCulture));
            if (words.Length > 2)
                four.SetSize(new Vector3(float.Parse(words[2], CultureInfo.InvariantCulture),
                                         float.Parse(words[3], CultureInfo.InvariantCulture), 0f));
            four.Relayout();
            Vector3[] vertices = four.GetMesh().vertices;
            Vector2[] uv = four.GetUv();
            string text = "";
            for (int v = 4; v < 8; v++)
                text += N(vertices[v]) + " ";
            text += "uv";
            for (int v = 4; v < 8; v++)
                text += " " + N(uv[v]);
            return text;
        }

        // The colours of the first and the last segment after the gradient.
        public static string Gradient(string segments)
        {
            Bar(segments);
            bar.ApplyLevelGradient();
            Color[] colors = bar.GetMesh().colors;
            return N(colors[0]) + " " + N(colors[colors.Length - 1]);
        }

        // A bar of two segments filling the view of an orthographic camera looking at it: segment
        // 0 covers the left three eighths of the picture, segment 1 the right three eighths. The
        // texture is white: a missing one samples black here, with no built-in white to stand in.
        public static string FilmedBar(Texture2D white)
        {
            eye = new GameObject("Eye").AddComponent<Camera>();
            eye.transform.position = new Vector3(0f, 0f, -10f);
            eye.orthographic = true;
            eye.orthographicSize = 1f;
            eye.clearFlags = CameraClearFlags.SolidColor;
            eye.backgroundColor = Color.Black;
            bar = new qorGui3dMeshRenderer();
            bar.Init();
            bar.GetTransform().position = new Vector3(-1f, 1f, 0f);
            bar.SetSize(new Vector3(2f, 2f, 0f));
            bar.Build(2, 1, 0);
            bar.Relayout();
            bar.ApplyLevelGradient();
            bar.SetTexture(white);
            return Alphas();
        }

        public static string VertexCount()
        {
            return bar.GetMesh().vertexCount.ToString(CultureInfo.InvariantCulture);
        }

        // ---- label ----

        public static string Label()
        {
            label = new qorGui3dTextRenderer();
            label.Init();
            return null;
        }

        static TextMesh Mesh() { return label.GetGameObject().GetComponent<TextMesh>(); }
        static Material LabelMaterial() { return label.GetGameObject().GetComponent<MeshRenderer>().material; }

        public static string Apply()
        {
            label.Apply();
            TextMesh mesh = Mesh();
            return mesh.fontSize.ToString(CultureInfo.InvariantCulture) + " " +
                   mesh.characterSize.ToString("R", CultureInfo.InvariantCulture);
        }

        static string Shown()
        {
            TextMesh mesh = Mesh();
            return "'" + mesh.text + "' " + N(mesh.color) + " " + mesh.fontStyle + " at " + N(label.GetTransform().localPosition);
        }

        // Everything set, nothing applied: the text mesh shows none of it, except the anchor.
        public static string StoredOnly()
        {
            Label();
            label.SetTextHeight(0.1f);
            label.SetText("abc");
            label.SetPlaceholder("Name");
            label.SetTextColor(Color.Red);
            label.SetTextStyle(FontStyle.Bold);
            label.SetMasked(true);
            label.SetBoxSize(new Vector3(2f, 0.4f, 0f));
            label.SetOffset(new Vector3(0.1f, 0.1f, 0.1f));
            label.SetUnclipped(true);
            string before = Shown() + " size " + Mesh().fontSize + " anchor " + Mesh().anchor;
            label.SetAnchor(TextAnchor.UpperRight);
            return before + " then anchor " + Mesh().anchor;
        }

        // A value (or none) with a placeholder, masked or not, applied.
        public static string Content(string valueAndMasked)
        {
            int space = valueAndMasked.LastIndexOf(' ');
            Label();
            label.SetText(valueAndMasked.Substring(0, space));
            label.SetMasked(valueAndMasked.Substring(space + 1) == "masked");
            label.SetPlaceholder("Password");
            label.SetTextColor(new Color(0f, 0f, 0f, 1f));
            label.SetPlaceholderColor(qorGui3dFactory.PlaceholderColor);
            label.Apply();
            return Shown();
        }

        // Anchored in a box 2 x 0.4 with the offset (0.1, -0.05, -0.01), from local z 0.3: the
        // position, the text mesh's z offset and the clip values left, right, top, bottom.
        public static string Anchored(string anchorAndClip)
        {
            string[] words = anchorAndClip.Split(' ');
            Label();
            label.GetTransform().localPosition = new Vector3(5f, 5f, 0.3f);
            label.SetText("Kitchen");
            label.SetBoxSize(new Vector3(2f, 0.4f, 0f));
            label.SetOffset(new Vector3(0.1f, -0.05f, -0.01f));
            label.SetAnchor((TextAnchor)int.Parse(words[0], CultureInfo.InvariantCulture));
            label.SetUnclipped(words.Length > 1 && words[1] == "unclipped");
            label.Apply();
            Material material = LabelMaterial();
            return N(label.GetTransform().localPosition) + " z " + N(Mesh().offsetZ) + " clip " +
                   Clip(material.GetFloat("_ClipLeft")) + " " + Clip(material.GetFloat("_ClipRight")) + " " +
                   Clip(material.GetFloat("_ClipTop")) + " " + Clip(material.GetFloat("_ClipBottom"));
        }

        static string Clip(float value)
        {
            if (value == float.MaxValue)
                return "max";
            if (value == float.MinValue)
                return "min";
            return N(value);
        }

        // Measuring leaves the shown text as it was.
        public static string Measure()
        {
            Label();
            label.SetText("Kept");
            label.Apply();
            float kept = label.GetBounds().Size.x;
            float hello = label.MeasureText("Hello").x;
            float longer = label.MeasureText("Hello, world").x;
            float separator = label.MeasureSeparator();
            return "hello " + (hello > 0f) + " longer " + (longer > hello) + " separator " + (separator > 0f && separator < hello) +
                   " text '" + Mesh().text + "' bounds kept " + (label.GetBounds().Size.x == kept);
        }
    }
}

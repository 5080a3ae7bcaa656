using System;
using System.Globalization;
using qor.Zorva;
using VaravEngine;

namespace InteractionCases
{
    // A display widget on a carrier button as the floor plan makes it: the widget added to the
    // button's object, its mode, its parameter id and the looks captured per key, then frames handed
    // to its binding's chain as the floor plan routes them.
    public static class WidgetCases
    {
        static qorGui3dButtonWidget carrier;
        static MonoBehaviour widget;
        static qorZorvaParameterBinding binding;
        static qorZorvaParameterWidgetSupport support;
        static qorIGui3dMeterLogic gauge;

        static qorIGui3dMaterialRenderer Background { get { return carrier.GetController().GetItem().GetMaterialRenderer(); } }
        static qorIGui3dTextRenderer Text { get { return carrier.GetController().GetTextRenderer(); } }

        // "kind mode": a widget of the kind (05, 06, 07) with the presentation mode, on a carrier of
        // 0.4 x 0.2 at the middle of the screen that traces its clicks.
        public static string Create(string spec)
        {
            string[] f = spec.Split(' ');
            carrier = qorGui3dFactory.CreateButton();
            carrier.transform.position = new Vector3(-0.2f, 0.1f, 0f);
            carrier.GetController().GetItem().SetSize(new Vector3(0.4f, 0.2f, 0f));
            carrier.GetController().OnClicked += b => Trace.Add("clicked");
            switch (f[0])
            {
                case "01":
                {
                    qorZorvaParameterWidget01 w = carrier.gameObject.AddComponent<qorZorvaParameterWidget01>();
                    widget = w;
                    binding = w.Binding;
                    support = w.Support;
                    gauge = w.Gauge;
                    break;
                }
                case "05":
                {
                    qorZorvaParameterWidget05 w = carrier.gameObject.AddComponent<qorZorvaParameterWidget05>();
                    widget = w;
                    binding = w.Binding;
                    support = w.Support;
                    break;
                }
                case "06":
                {
                    qorZorvaParameterWidget06 w = carrier.gameObject.AddComponent<qorZorvaParameterWidget06>();
                    widget = w;
                    binding = w.Binding;
                    support = w.Support;
                    break;
                }
                case "07":
                {
                    qorZorvaParameterWidget07 w = carrier.gameObject.AddComponent<qorZorvaParameterWidget07>();
                    widget = w;
                    binding = w.Binding;
                    support = w.Support;
                    break;
                }
            }
            support.Mode = int.Parse(f[1], CultureInfo.InvariantCulture);
            binding.ParameterId = 700;
            return null;
        }

        // "key r g b text": the carrier in that colour (and text colour b g r) with the text, captured
        // under the key; afterwards the carrier is grey with the text "start" again.
        public static string Capture(string spec)
        {
            string[] f = spec.Split(new[] {' '}, 5);
            Color color = new Color(Rig.Number(f[1]), Rig.Number(f[2]), Rig.Number(f[3]), 1f);
            Background.SetColor(color);
            Background.SetTextureOffset(new Vector2(color.r, color.g));
            Text.SetTextColor(new Color(color.b, color.g, color.r, 1f));
            Text.SetText(f.Length > 4 ? f[4] : "");
            support.CaptureState(int.Parse(f[0], CultureInfo.InvariantCulture));
            return Neutral();
        }

        public static string Neutral()
        {
            Background.SetColor(Color.Grey);
            Background.SetTextureOffset(new Vector2(0f, 0f));
            Text.SetTextColor(Color.Black);
            Text.SetText("start");
            Text.Apply();
            return null;
        }

        // "colour offset | text colour | text | text mesh's text"
        public static string Look()
        {
            TextMesh mesh = Text.GetGameObject().GetComponent<TextMesh>();
            return HomeRig.C(Background.GetColor()) + " " + Scene.Text(Background.GetTextureOffset()) + " | " +
                   HomeRig.C(Text.GetTextColor()) + " | " + Text.GetText() + " | " + (mesh != null ? mesh.text : "no mesh");
        }

        public static WireFrame MakeFrame(int kind, int type, string value)
        {
            WireFrame frame = new WireFrame();
            frame.SetKind(kind);
            frame.SetId(700);
            switch (type)
            {
                case 0: frame.SetType(0); break;
                case 1: frame.SetBool(value == "1"); break;
                case 2: frame.SetChar(value[0]); break;
                case 3: frame.SetByte(byte.Parse(value, CultureInfo.InvariantCulture)); break;
                case 4: frame.SetInt16(short.Parse(value, CultureInfo.InvariantCulture)); break;
                case 5: frame.SetUInt16(ushort.Parse(value, CultureInfo.InvariantCulture)); break;
                case 6: frame.SetInt32(int.Parse(value, CultureInfo.InvariantCulture)); break;
                case 7: frame.SetUInt32(uint.Parse(value, CultureInfo.InvariantCulture)); break;
                case 8: frame.SetInt64(long.Parse(value, CultureInfo.InvariantCulture)); break;
                case 9: frame.SetUInt64(ulong.Parse(value, CultureInfo.InvariantCulture)); break;
                case 10: frame.SetFloat(value == "nan" ? float.NaN : float.Parse(value, CultureInfo.InvariantCulture)); break;
                case 11: frame.SetDouble(double.Parse(value, CultureInfo.InvariantCulture)); break;
                case 12: frame.SetString(value.StartsWith("long:") ? new string('x', int.Parse(value.Substring(5), CultureInfo.InvariantCulture)) : value); break;
                case 13: frame.SetBytes(Array.ConvertAll(value.Split(','), b => byte.Parse(b, CultureInfo.InvariantCulture))); break;
                default: frame.SetType(type); break;
            }
            return frame;
        }

        // "kind type value": a frame of the widget's parameter, through the binding's chain; the
        // widget's look afterwards, or the exception it raised.
        public static string Feed(string spec)
        {
            string[] f = spec.Split(new[] {' '}, 3);
            WireFrame frame = MakeFrame(int.Parse(f[0], CultureInfo.InvariantCulture), int.Parse(f[1], CultureInfo.InvariantCulture),
                                        f.Length > 2 ? f[2] : "");
            try
            {
                binding.FrameHandler(frame);
            }
            catch (Exception e)
            {
                return "raised " + e.GetType().Name + ": " + e.Message;
            }
            return Look();
        }

        public static string Gauge()
        {
            return Scene.Text(gauge.GetValue());
        }

        // "width height": the carrier's new size; the gauge's size afterwards.
        public static string Resize(string spec)
        {
            string[] f = spec.Split(' ');
            carrier.GetController().GetItem().SetSize(new Vector3(Rig.Number(f[0]), Rig.Number(f[1]), 0f));
            return Scene.Text(gauge.GetItem().GetSize());
        }

        // "segments layout direction": the gauge's bar set up as the floor plan sets it up; the bar's span.
        public static string Segments(string spec)
        {
            string[] f = spec.Split(' ');
            ((qorZorvaParameterWidget01)widget).SetGaugeSegments(int.Parse(f[0], CultureInfo.InvariantCulture),
                                                                 int.Parse(f[1], CultureInfo.InvariantCulture),
                                                                 int.Parse(f[2], CultureInfo.InvariantCulture));
            return BarSpan();
        }

        // The width and height that the bar's vertices span, and its segment count.
        public static string BarSpan()
        {
            Vector3[] vertices = gauge.GetLevelRenderer().GetMesh().vertices;
            if (vertices.Length == 0)
                return "empty";
            float left = float.MaxValue, right = float.MinValue, bottom = float.MaxValue, top = float.MinValue;
            foreach (Vector3 v in vertices)
            {
                left = Mathf.Min(left, v.x);
                right = Mathf.Max(right, v.x);
                bottom = Mathf.Min(bottom, v.y);
                top = Mathf.Max(top, v.y);
            }
            return Scene.Text(right - left) + " x " + Scene.Text(top - bottom) + " in " + (vertices.Length / 4).ToString(CultureInfo.InvariantCulture);
        }

        // The bar's segments, one letter each (L lit, . unlit, x when its four vertices differ),
        // then the first and the last segment's colour and whether the colours run from green
        // through yellow and orange to red: red never falls, green never rises, blue stays near 0.
        public static string BarColours()
        {
            Color[] colors = gauge.GetLevelRenderer().GetMesh().colors;
            int n = colors.Length / 4;
            if (n == 0)
                return "no colours";
            char[] letters = new char[n];
            string order = "green to red";
            for (int k = 0; k < n; k++)
            {
                Color c = colors[4 * k];
                bool same = true;
                for (int i = 4 * k + 1; i < 4 * k + 4; i++)
                    same &= colors[i] == c;
                letters[k] = !same ? 'x' : c.a == 1f ? 'L' : Mathf.Abs(c.a - 0.2f) < 1e-6f ? '.' : '?';
                Color before = k > 0 ? colors[4 * k - 4] : c;
                if (c.r < before.r || c.g > before.g || c.b > 0.02f)
                    order = "out of order at " + k.ToString(CultureInfo.InvariantCulture);
            }
            Color first = colors[0];
            Color last = colors[4 * n - 4];
            return new string(letters) + " " + HomeRig.C(new Color(first.r, first.g, first.b, 1f)) + " " +
                   HomeRig.C(new Color(last.r, last.g, last.b, 1f)) + " " + order;
        }

        public static string GaugeParent()
        {
            qorIGui3dItem item = gauge.GetItem();
            return (item.GetTransform().parent == carrier.transform) + " " + Scene.Text(item.GetTransform().localPosition) + " " +
                   item.IsEnabled() + " " + carrier.GetController().GetItem().GetMaterialRenderer().IsHidden();
        }

        // "height" or "own" (the carrier text's own): widget 06 fits its texts into the carrier at it.
        public static string FitAt(string spec)
        {
            ((qorZorvaParameterWidget06)widget).TextHeight = spec == "own" ? Text.GetTextHeight() : Rig.Number(spec);
            return null;
        }

        // Widget 06's text: "share of its height | lines | last character".
        public static string Fitted()
        {
            qorZorvaParameterWidget06 w = (qorZorvaParameterWidget06)widget;
            string shown = Text.GetText() ?? "";
            return HomeRig.N(Text.GetTextHeight() / w.TextHeight) + " | " + shown.Split('\n').Length.ToString(CultureInfo.InvariantCulture) +
                   " | " + (shown.Length > 0 ? shown.Substring(shown.Length - 1) : "");
        }

        // Widget 06's pop-up of its whole text: "none", or "shown | share of the display's height |
        // inside | lines" with its lines joined by "/"; inside: its text within it and it within the view.
        public static string Whole()
        {
            qorZorvaParameterWidget06 w = (qorZorvaParameterWidget06)widget;
            qorIGui3dButtonController popup = w.WholeText;
            if (popup == null)
                return "none";
            qorIGui3dItem item = popup.GetItem();
            qorIGui3dTextRenderer text = popup.GetTextRenderer();
            Vector3 corner = item.GetTransform().position;
            Vector3 size = Vector3.Scale(item.GetSize(), item.GetTransform().lossyScale);
            Bounds drawn = text.GetBounds();
            Vector3 low = drawn.Center - drawn.Size / 2f, high = drawn.Center + drawn.Size / 2f;
            const float slack = 1e-3f;
            bool inside = low.x >= corner.x - slack && high.x <= corner.x + size.x + slack && high.y <= corner.y + slack &&
                          low.y >= corner.y - size.y - slack;
            Vector3 view = qorGui3dFactory.GuiCamera.GetVisibleSize();
            Vector3 middle = qorGui3dFactory.GuiCamera.transform.position;
            inside &= corner.x >= middle.x - view.x / 2f - slack && corner.x + size.x <= middle.x + view.x / 2f + slack &&
                      corner.y <= middle.y + view.y / 2f + slack && corner.y - size.y >= middle.y - view.y / 2f - slack;
            float own = w.TextHeight * Mathf.Abs(Text.GetTransform().lossyScale.y);
            return item.GetGameObject().activeSelf + " | " + HomeRig.N(text.GetTextHeight() / own) + " | " + inside + " | " +
                   (text.GetText() ?? "").Replace('\n', '/');
        }

        // Widget 06's: whether its text is cut to its box.
        public static string Cut()
        {
            return ((qorZorvaParameterWidget06)widget).IsCut.ToString();
        }

        public static string Pending()
        {
            return binding.Pending.ToString();
        }

        public static string TextLength()
        {
            return Text.GetText().Length.ToString(CultureInfo.InvariantCulture);
        }

        // What the engine's enable notification does when an area is shown again.
        public static string Reenable()
        {
            widget.enabled = false;
            widget.enabled = true;
            return Look();
        }

        public static string Interactive()
        {
            return carrier.GetController().GetItem().IsEnabled().ToString();
        }

        public static string Empty()
        {
            return Background.GetEmpty() + " " + Text.GetAnchor();
        }
    }
}

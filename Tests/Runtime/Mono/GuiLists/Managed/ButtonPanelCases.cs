using System.Collections.Generic;
using System.Globalization;
using VaravEngine;

namespace InteractionCases
{
    // Button panels from the factory, each 2 x 1.2 with its top-left corner at (-1, 0.6) in the GUI
    // plane (pixels 80..560 and 384..96), its mode changes traced as "mode <word>". Panel "a" is
    // made first; "b" is a second one whose owner's object carries the name given. The two share
    // their place on the screen, so only the one in use is shown.
    public static class ButtonPanelCases
    {
        // A panel whose title is as high as a case says, whatever the font renders.
        class PinnedTitlePanel : qorGui3dButtonPanelLogic
        {
            public float title;
            protected override float TitleHeight() { return title; }
        }

        static readonly Dictionary<string, qorGui3dButtonPanelLogic> panels = new Dictionary<string, qorGui3dButtonPanelLogic>();
        static qorGui3dButtonPanelLogic panel;

        static string N(float value) { return ListScene.N(value); }

        static string F(float value) { return value.ToString("0.######", CultureInfo.InvariantCulture); }

        static qorGui3dButtonPanelLogic Made(qorGui3dButtonPanelWidget widget)
        {
            qorGui3dButtonPanelLogic made = widget.GetController();
            widget.transform.position = new Vector3(-1f, 0.6f, 0f);
            made.GetItem().SetSize(new Vector3(2f, 1.2f, 0f));
            made.SetModeChanged(word => Trace.Add("mode " + word));
            return made;
        }

        public static string Make()
        {
            panels.Clear();
            ListScene.Build();
            panel = Made(qorGui3dFactory.CreateButtonPanel());
            panels["a"] = panel;
            return null;
        }

        // "owner name": a second panel under an object of that name, away from the first one.
        public static string MakeSecond(string owner)
        {
            qorGui3dButtonPanelWidget widget = qorGui3dFactory.CreateButtonPanel();
            GameObject parent = new GameObject(owner);
            parent.transform.position = new Vector3(0f, 5f, 0f);
            widget.transform.parent = parent.transform;
            panels["b"] = Made(widget);
            return Use("a");
        }

        public static string Use(string name)
        {
            foreach (KeyValuePair<string, qorGui3dButtonPanelLogic> entry in panels)
            {
                GameObject shown = entry.Value.GetItem().GetGameObject();
                if (shown != null)
                    shown.SetActive(entry.Key == name);
            }
            panel = panels[name];
            return null;
        }

        public static string Destroy(string name)
        {
            Object.Destroy(panels[name].GetItem().GetGameObject());
            return null;
        }

        // What the panel holds right after it was built.
        public static string Built()
        {
            float[] values = panel.GetValues();
            bool zeros = values.Length == 168;
            foreach (float v in values)
                zeros &= v == 0f;
            List<string> names = new List<string>();
            bool ranges = true;
            for (int h = 0; h < 24; h++)
            {
                qorIGui3dSliderLogic range = panel.GetHourRange(h);
                string label = panel.GetHourLabel(h).GetText();
                if (label != panel.GetHourLabel(h).GetGameObject().name || label != range.GetItem().GetGameObject().name)
                    label += "!";
                names.Add(label);
                ranges &= range.GetMinimum() == 0f && range.GetMaximum() == 100f && range.GetStep() == 0.5f && range.GetValue() == 1f;
            }
            return "inactive " + panel.IsInactive() + " multi " + panel.IsMultiDaySelect() + " zeros " + zeros + " same " +
                   (panel.GetValues() == values) + " | " + string.Join(" ", names.ToArray()) + " | ranges 0..100 by 0.5 at 1 " +
                   ranges + " | tip " + panel.GetValueTip().GetGameObject().activeSelf + " day " + panel.GetCurrentDay() + " marked " +
                   panel.GetSelectedDays() + " | kind " + (panel.AsButtonPanel() == panel) + " " + (panel.AsSlider() == null) + " title " +
                   (panel.GetTextRenderer() != null);
        }

        static string Part(string name, qorIGui3dItem part)
        {
            Vector3 p = part.GetTransform().localPosition;
            Vector3 s = part.GetSize();
            return name + " " + F(p.x) + " " + F(p.y) + " " + F(s.x) + " " + F(s.y);
        }

        // "title": a panel built as the factory builds one, but with that title height, laid out at
        // 2 x 1.2: one "name x y width height" line a part, then the label offsets.
        public static string Pinned(string title)
        {
            ListScene.Build();
            GameObject gameObject = new GameObject("PinnedPanel");
            gameObject.transform.parent = qorGui3dFactory.GuiRoot.transform;
            gameObject.AddComponent<BoxCollider>().size = new Vector3(1f, 1f, 0f);
            PinnedTitlePanel pinned = new PinnedTitlePanel();
            pinned.title = Rig.Number(title);
            pinned.Initialize(gameObject);
            pinned.GetItem().SetSize(new Vector3(2f, 1.2f, 0f));
            panel = pinned;
            List<string> lines = new List<string>();
            lines.Add(Part("deactivate", panel.GetDeactivateButton().GetItem()));
            lines.Add(Part("activate", panel.GetActivateButton().GetItem()));
            lines.Add(Part("copy", panel.GetCopyButton().GetItem()));
            lines.Add(Part("paste", panel.GetPasteButton().GetItem()));
            lines.Add(Part("multi", panel.GetMultiDayButton().GetItem()));
            for (byte d = 0; d < 7; d++)
                lines.Add(Part("day" + d, ((qorIGui3dButtonPanelLogic)panel).GetDayButton(d).GetItem()));
            for (int h = 0; h < 24; h++)
            {
                lines.Add(Part("range" + h, panel.GetHourRange(h).GetItem()));
                Vector3 offset = panel.GetHourLabel(h).GetOffset();
                lines.Add("label" + h + " " + F(offset.x) + " " + F(offset.y) + " 0 0");
            }
            return string.Join("\n", lines.ToArray());
        }

        // Layouts again, counting the size notices of every part.
        public static string Relayout()
        {
            int events = 0;
            List<qorIGui3dItem> parts = new List<qorIGui3dItem>();
            parts.Add(panel.GetDeactivateButton().GetItem());
            parts.Add(panel.GetActivateButton().GetItem());
            parts.Add(panel.GetCopyButton().GetItem());
            parts.Add(panel.GetPasteButton().GetItem());
            parts.Add(panel.GetMultiDayButton().GetItem());
            for (int h = 0; h < 24; h++)
                parts.Add(panel.GetHourRange(h).GetItem());
            foreach (qorIGui3dItem part in parts)
                part.SizeChanged = (qorGui3dSizeChangedHandler)System.Delegate.Combine(part.SizeChanged,
                    new qorGui3dSizeChangedHandler((i, n, o) => events++));
            string before = Part("range3", panel.GetHourRange(3).GetItem());
            panel.Layout();
            panel.Layout();
            return "size events " + events + " same " + (before == Part("range3", panel.GetHourRange(3).GetItem()));
        }

        // "short|wide|none", then two layouts: the value texts' heights, all alike or not.
        public static string TextFit(string formatter)
        {
            qorGui3dValueFormatter format = null;
            if (formatter == "short")
                format = v => "1";
            else if (formatter == "wide")
                format = v => "a value far too wide " + v.ToString(CultureInfo.InvariantCulture);
            if (format != null)
                panel.ConfigureHourRanges(15f, 30f, 0.5f, "", format);
            List<string> heights = new List<string>();
            for (int run = 0; run < 2; run++)
            {
                panel.Layout();
                float first = panel.GetHourRange(0).GetTextRenderer().GetTextHeight();
                bool alike = true;
                for (int h = 1; h < 24; h++)
                    alike &= panel.GetHourRange(h).GetTextRenderer().GetTextHeight() == first;
                heights.Add(F(first) + (alike ? "" : " unlike"));
            }
            return string.Join(" then ", heights.ToArray());
        }

        // "step": the table holds index x step at each index.
        public static string Fill(string step)
        {
            float s = Rig.Number(step);
            float[] values = panel.GetValues();
            for (int i = 0; i < values.Length; i++)
                values[i] = i * s;
            return null;
        }

        public static string Configure(string spec)
        {
            string[] f = spec.Split(' ');
            panel.ConfigureHourRanges(Rig.Number(f[0]), Rig.Number(f[1]), Rig.Number(f[2]), " C",
                                      v => v.ToString("0.0", CultureInfo.InvariantCulture));
            return null;
        }

        // The hour sliders' values, then which days are highlighted, the current day and the marks.
        public static string Shown()
        {
            List<string> shown = new List<string>();
            for (int h = 0; h < 24; h++)
                shown.Add(N(panel.GetHourRange(h).GetValue()));
            return string.Join(" ", shown.ToArray()) + " | " + Days();
        }

        static string Days()
        {
            string lit = "";
            for (byte d = 0; d < 7; d++)
            {
                Color c = DayButton(d).GetItem().GetMaterialRenderer().GetColor();
                lit += c == qorGui3dFactory.HighlightColor ? "H" : c == qorGui3dFactory.NormalColor ? "n" : "?";
            }
            return "days " + lit + " current " + panel.GetCurrentDay() + " marked " + panel.GetSelectedDays();
        }

        // The day button without going through GetDayButton, which moves the current day.
        static qorIGui3dButtonController DayButton(int day)
        {
            string[] names = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
            return panel.GetItem().GetTransform().Find(names[day]).GetComponent<qorGui3dButtonWidget>().GetController();
        }

        public static string Day(string day)
        {
            panel.SelectDay((byte)Rig.Number(day));
            return Shown();
        }

        public static string DayButtonOf(string day)
        {
            string name = panel.GetDayButton((byte)Rig.Number(day)).GetItem().GetGameObject().name;
            return name + " | " + Days();
        }

        // "yyyy-mm-dd": today is that date.
        public static string Today(string date)
        {
            System.DateTime today = System.DateTime.ParseExact(date, "yyyy-MM-dd", CultureInfo.InvariantCulture);
            qorGui3dButtonPanelLogic.LocalNow = () => today;
            panel.SelectToday();
            return today.DayOfWeek + " " + panel.GetCurrentDay();
        }

        public static string Multi(string on)
        {
            panel.SetMultiDaySelect(on == "on");
            return Days();
        }

        // "day from to": the table's rows of that day, hours from..to.
        public static string Row(string spec)
        {
            string[] f = spec.Split(' ');
            int day = (int)Rig.Number(f[0]);
            List<string> row = new List<string>();
            for (int h = (int)Rig.Number(f[1]); h <= (int)Rig.Number(f[2]); h++)
                row.Add(N(panel.GetValues()[day * 24 + h]));
            return string.Join(" ", row.ToArray());
        }

        public static string SetHour(string spec)
        {
            string[] f = spec.Split(' ');
            panel.GetHourRange((int)Rig.Number(f[0])).SetValue(Rig.Number(f[1]));
            return null;
        }

        static Vector2 Pixel(Vector3 world)
        {
            Vector3 p = qorGui3dFactory.GuiCamera.GetCamera().WorldToScreenPoint(world);
            return new Vector2(p.x, p.y);
        }

        static string P(Vector2 p) { return N(p.x) + " " + N(p.y); }

        // "part": the screen pixel of the part's middle: a tool button, a day (0..6) or "overlay0".."overlay2".
        public static string Where(string part)
        {
            qorIGui3dItem item;
            switch (part)
            {
                case "activate": item = panel.GetActivateButton().GetItem(); break;
                case "deactivate": item = panel.GetDeactivateButton().GetItem(); break;
                case "copy": item = panel.GetCopyButton().GetItem(); break;
                case "paste": item = panel.GetPasteButton().GetItem(); break;
                case "multi": item = panel.GetMultiDayButton().GetItem(); break;
                case "overlay0": item = Overlay().GetFirstButton().GetItem(); break;
                case "overlay2": item = Overlay().GetThirdButton().GetItem(); break;
                default: item = DayButton((int)Rig.Number(part)).GetItem(); break;
            }
            return P(Pixel(item.GetBounds().Center));
        }

        // "hour fraction": the pixel at that fraction of the hour slider's length from its foot.
        public static string AlongHour(string spec)
        {
            string[] f = spec.Split(' ');
            qorIGui3dItem range = panel.GetHourRange((int)Rig.Number(f[0])).GetItem();
            Vector3 size = range.GetSize();
            Vector3 local = new Vector3(size.x * Rig.Number(f[1]), -size.y * 0.5f, 0f);
            return P(Pixel(range.GetTransform().TransformPoint(local)));
        }

        static qorGui3dDialogLogic Overlay()
        {
            return qorGui3dFactory.GuiRoot.transform.Find("MessageOverlay").GetComponent<qorGui3dDialogWidget>().GetController();
        }

        public static string Prompt()
        {
            GameObject overlay = qorGui3dFactory.GuiRoot.transform.Find("MessageOverlay").gameObject;
            if (!overlay.activeSelf)
                return "no prompt";
            qorGui3dDialogLogic dialog = Overlay();
            return "'" + dialog.GetTextRenderer().GetText().Replace("\u200B", "{zwsp}") + "' buttons " + dialog.GetVisibleButtons() + " " +
                   dialog.GetFirstButton().GetTextRenderer().GetText() + "/" + dialog.GetSecondButton().GetTextRenderer().GetText() + "/" +
                   dialog.GetThirdButton().GetTextRenderer().GetText();
        }

        static string Lit(qorIGui3dButtonController button)
        {
            Color c = button.GetItem().GetMaterialRenderer().GetTintColor();
            return c == qorGui3dFactory.HighlightColor ? "H" : c == new Color(0f, 0f, 0f, 0f) ? "-" : "?";
        }

        // The tool buttons' marks (activate, deactivate, paste, copy, multi), the bars' colour and the mode.
        public static string Tools()
        {
            Color bar = panel.GetHourRange(0).GetBarItem().GetMaterialRenderer().GetColor();
            bool alike = true;
            for (int h = 1; h < 24; h++)
                alike &= panel.GetHourRange(h).GetBarItem().GetMaterialRenderer().GetColor() == bar;
            string bars = bar == qorGui3dFactory.HighlightColor ? "highlight" : bar == qorGui3dFactory.InactiveColor ? "inactive" : ListScene.C(bar);
            return "tools " + Lit(panel.GetActivateButton()) + Lit(panel.GetDeactivateButton()) + Lit(panel.GetPasteButton()) +
                   Lit(panel.GetCopyButton()) + Lit(panel.GetMultiDayButton()) + " bars " + bars + (alike ? "" : " unlike") + " mode " +
                   (int)panel.GetMode();
        }

        public static string Inactive(string on)
        {
            panel.SetInactive(on == "on");
            return Tools();
        }

        public static string Clipboard()
        {
            qorGui3dButtonPanelLogic held = qorGui3dButtonPanelLogic.Clipboard;
            foreach (KeyValuePair<string, qorGui3dButtonPanelLogic> entry in panels)
            {
                if ((object)entry.Value == held)
                    return entry.Key;
            }
            return held == null ? "empty" : "other";
        }

        public static string TipShown()
        {
            return panel.GetValueTip().GetGameObject().activeSelf.ToString();
        }

        public static string Short(string count)
        {
            panel.SetValues(new float[(int)Rig.Number(count)]);
            return Row("0 0 2");
        }

        public static string Relayer(string layer)
        {
            int to = (int)Rig.Number(layer);
            panel.GetItem().SetLayer(to);
            bool moved = panel.GetValueTip().GetGameObject().layer == to && panel.GetTextRenderer().GetGameObject().layer == to;
            foreach (qorIGui3dButtonController b in new[] {panel.GetActivateButton(), panel.GetDeactivateButton(), panel.GetPasteButton(),
                                                           panel.GetCopyButton(), panel.GetMultiDayButton()})
                moved &= b.GetItem().GetLayer() == to;
            for (int d = 0; d < 7; d++)
                moved &= DayButton(d).GetItem().GetLayer() == to;
            for (int h = 0; h < 24; h++)
                moved &= panel.GetHourRange(h).GetItem().GetLayer() == to && panel.GetHourLabel(h).GetGameObject().layer == to;
            return moved.ToString();
        }
    }
}

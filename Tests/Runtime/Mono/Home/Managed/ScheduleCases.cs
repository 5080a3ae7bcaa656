using System.Collections.Generic;
using System.Globalization;
using VaravEngine;

namespace InteractionCases
{
    // Widget 14 made by PopupCases ("14 mode"): its schedule panel opened, read and tapped, today's
    // date put in place of the clock's, and its parameter queried from the session.
    public static class ScheduleCases
    {
        static qorZorvaParameterWidget14 Widget { get { return (qorZorvaParameterWidget14)PopupCases.Widget; } }
        static qorGui3dButtonPanelLogic Panel { get { return Widget.Panel; } }

        // "yyyy-mm-dd": the date the panel takes for today.
        public static string Today(string date)
        {
            System.DateTime today = System.DateTime.ParseExact(date, "yyyy-MM-dd", CultureInfo.InvariantCulture);
            qorGui3dButtonPanelLogic.LocalNow = () => today;
            return null;
        }

        public static string Forget()
        {
            qorGui3dButtonPanelLogic.LocalNow = () => System.DateTime.Now;
            return null;
        }

        // "shown | day | size | centre | world scale | inactive"
        public static string State()
        {
            qorIGui3dItem item = Panel.GetItem();
            Transform t = item.GetTransform();
            Vector3 centre = t.position + new Vector3(item.GetSize().x / 2f, -item.GetSize().y / 2f, 0f);
            return item.IsActive() + " | " + Panel.GetCurrentDay() + " | " + Scene.Text(item.GetSize()) + " | " + Scene.Text(centre) + " | " +
                   Scene.Text(t.lossyScale) + " | " + Panel.IsInactive();
        }

        // Whether the hour sliders take touches: "True" or "False" when all alike, else "mixed".
        public static string HoursTouchable()
        {
            bool all = true, none = true;
            for (int h = 0; h < qorGui3dButtonPanelLogic.Hours; h++)
            {
                bool enabled = Panel.GetHourRange(h).GetItem().IsEnabled();
                all &= enabled;
                none &= !enabled;
            }
            return all ? "True" : none ? "False" : "mixed";
        }

        // Whether a whole program has come, so that the panel's hours are the server's.
        public static string Known()
        {
            return Widget.HoursKnown.ToString();
        }

        public static string Off()
        {
            return Panel.IsInactive().ToString();
        }

        public static string Title()
        {
            return Panel.GetTextRenderer().GetText();
        }

        // "hour": what that hour's slider shows.
        public static string Hour(string hour)
        {
            return HomeRig.N(Panel.GetHourRange(int.Parse(hour, CultureInfo.InvariantCulture)).GetValue());
        }

        // What the 24 hour sliders read, as drawn, space between.
        public static string Texts()
        {
            List<string> texts = new List<string>();
            for (int h = 0; h < qorGui3dButtonPanelLogic.Hours; h++)
                texts.Add(Panel.GetHourRange(h).GetTextRenderer().GetText());
            return string.Join(" ", texts.ToArray());
        }

        // "hour value": the slider moved there, as a finger moves it.
        public static string SetHour(string spec)
        {
            string[] f = spec.Split(' ');
            Panel.GetHourRange(int.Parse(f[0], CultureInfo.InvariantCulture)).SetValue(Rig.Number(f[1]));
            return null;
        }

        // "day": the table's 24 values of that day.
        public static string Row(string day)
        {
            int d = int.Parse(day, CultureInfo.InvariantCulture);
            List<string> row = new List<string>();
            for (int h = 0; h < 24; h++)
                row.Add(HomeRig.N(Panel.GetValues()[d * 24 + h]));
            return string.Join(" ", row.ToArray());
        }

        static qorIGui3dButtonController Button(string name)
        {
            switch (name)
            {
                case "off": return Panel.GetDeactivateButton();
                case "on": return Panel.GetActivateButton();
                case "copy": return Panel.GetCopyButton();
                case "paste": return Panel.GetPasteButton();
                default: return Panel.GetMultiDayButton();
            }
        }

        // "off" "on" "copy" "paste" "multi": a tap on that panel button.
        public static string Tap(string name)
        {
            return PopupCases.TapItem(Button(name).GetItem());
        }

        // The five buttons' backgrounds, "colour offset" each, in the order off, on, copy, paste, multi-day.
        public static string Buttons()
        {
            List<string> looks = new List<string>();
            foreach (string name in new[] {"off", "on", "copy", "paste", "multi"})
            {
                qorIGui3dMaterialRenderer background = Button(name).GetItem().GetMaterialRenderer();
                looks.Add(HomeRig.C(background.GetColor()) + " " + Scene.Text(background.GetTextureOffset()));
            }
            return string.Join(" | ", looks.ToArray());
        }

        public static string Query()
        {
            SessionCases.Session.Controller.Driver.SessionClient.QueryValue((uint)PopupCases.FirstId);
            return null;
        }
    }
}

using System.Collections.Generic;
using VaravEngine;

namespace InteractionCases
{
    // A choice from the factory with traced events, laid out and tapped through the GUI camera.
    public static class ChoiceCases
    {
        static qorGui3dChoiceWidget choice;

        static qorGui3dChoiceLogic Choice { get { return choice.GetController(); } }

        // "buttons radius [captionHeight]": the style's corner radius, then a choice with that many
        // buttons whose caption, when a height is given, shows a text scaled to that height; its
        // events traced after the widget's own handlers.
        public static string Make(string spec)
        {
            string[] f = spec.Split(' ');
            qorGui3dFactory.CornerRadius = Rig.Number(f[1]);
            choice = qorGui3dFactory.CreateChoice();
            qorGui3dChoiceLogic c = Choice;
            for (int i = 0; i < (int)Rig.Number(f[0]); i++)
                c.AddButton().GetItem().GetGameObject().name = "Option" + i;
            if (f.Length > 2)
            {
                qorIGui3dTextRenderer caption = c.GetTextRenderer();
                caption.SetText("Mode");
                caption.Apply();
                float measured = caption.GetBounds().Size.y;
                Transform t = caption.GetTransform();
                t.localScale = new Vector3(1f, Rig.Number(f[2]) / measured, 1f);
            }
            c.ButtonSelected = (qorGui3dChoiceSelectedHandler)System.Delegate.Combine(
                c.ButtonSelected, new qorGui3dChoiceSelectedHandler((button, index) => Trace.Add("selected " + index + " " + Same(button, index))));
            c.ButtonDeselected = (qorGui3dChoiceDeselectedHandler)System.Delegate.Combine(
                c.ButtonDeselected,
                new qorGui3dChoiceDeselectedHandler((button, index) => Trace.Add("deselected " + index + " " + Same(button, index))));
            return Describe();
        }

        // Whether the event's button is the one at its index; and the tint it has by then.
        static string Same(qorIGui3dButtonController button, int index)
        {
            return (button == Choice.GetItem().GetGameObject().transform.Find("Option" + index).GetComponent<qorGui3dButtonWidget>().GetController())
                       ? Widgets.Tint(button.GetItem())
                       : "other";
        }

        static string Describe()
        {
            qorGui3dChoiceLogic c = Choice;
            qorIGui3dTextRenderer caption = c.GetTextRenderer();
            return "surface " + Widgets.C(c.GetItem().GetMaterialRenderer().GetColor()) + " radius " +
                   Widgets.N(c.GetItem().GetMaterialRenderer().GetCornerRadius()) + " | caption " + caption.GetGameObject().name + " " +
                   caption.GetAnchor() + " offset " + Widgets.V(caption.GetOffset()) + " marked " + caption.GetMarked() + " | buttons " +
                   c.GetButtonCount() + " size " + Widgets.N(c.GetButtonSize()) + " preferred " + Widgets.V(c.GetPreferredSize()) +
                   " current " + Current() + " | kinds " + (c.AsChoice() == c) + " " + (c.AsButton() == null && c.AsDimmer() == null);
        }

        static string Current()
        {
            qorIGui3dButtonController current = Choice.GetCurrentButton();
            return current == null ? "none" : current.GetItem().GetGameObject().name;
        }

        // Each button's size, place and tint.
        public static string Buttons()
        {
            List<string> parts = new List<string>();
            foreach (Transform child in Choice.GetItem().GetTransform())
            {
                qorGui3dButtonWidget button = child.GetComponent<qorGui3dButtonWidget>();
                if (button == null)
                    continue;
                qorIGui3dItem item = button.GetController().GetItem();
                parts.Add(Widgets.Placed(item) + " corners " + Widgets.N(item.GetMaterialRenderer().GetCornerRadius()) + " marked " +
                          button.GetController().GetTextRenderer().GetMarked());
            }
            return string.Join(" | ", parts.ToArray());
        }

        public static string Tints()
        {
            List<string> parts = new List<string>();
            for (int i = 0; i < Choice.GetButtonCount(); i++)
                parts.Add(Widgets.Tint(Choice.GetItem().GetTransform().Find("Option" + i).GetComponent<qorGui3dButtonWidget>().GetController().GetItem()));
            return string.Join(" ", parts.ToArray()) + " current " + Current();
        }

        // "size s", "fit", "arrange", "select i", "current i", "clear": the step's result.
        public static string Run(string script)
        {
            qorGui3dChoiceLogic c = Choice;
            List<string> results = new List<string>();
            foreach (string step in script.Split('|'))
            {
                string[] f = step.Trim().Split(' ');
                switch (f[0])
                {
                    case "size":
                        c.SetButtonSize(Rig.Number(f[1]));
                        results.Add("preferred " + Widgets.V(c.GetPreferredSize()));
                        break;
                    case "fit":
                        c.GetItem().SetSize(c.GetPreferredSize());
                        results.Add("fitted");
                        break;
                    case "arrange":
                        c.Arrange();
                        results.Add("arranged");
                        break;
                    case "select":
                    case "current":
                        qorIGui3dButtonController b = f[0] == "select" ? c.Select((int)Rig.Number(f[1])) : c.SetCurrent((int)Rig.Number(f[1]));
                        results.Add(b == null ? "null" : b.GetItem().GetGameObject().name);
                        break;
                    case "clear":
                        c.ClearSelection();
                        results.Add("cleared");
                        break;
                }
                string trace = Trace.Take();
                if (trace.Length > 0)
                    results[results.Count - 1] += " [" + trace + "]";
            }
            return string.Join(" | ", results.ToArray());
        }

        public static string Relayer(string layer)
        {
            Choice.GetItem().SetLayer((int)Rig.Number(layer));
            List<string> parts = new List<string>();
            parts.Add(Choice.GetTextRenderer().GetGameObject().layer.ToString());
            for (int i = 0; i < Choice.GetButtonCount(); i++)
            {
                qorGui3dButtonLogic button = Choice.GetItem().GetTransform().Find("Option" + i).GetComponent<qorGui3dButtonWidget>().GetController();
                // The buttons' own labels follow their items.
                parts.Add(button.GetItem().GetLayer() + "/" + button.GetTextRenderer().GetGameObject().layer);
            }
            return string.Join(" ", parts.ToArray());
        }
    }
}

using System.Globalization;
using System.Threading;
using VaravEngine;

namespace InteractionCases
{
    // One stepper 2 x 0.4 from (-1, 0.2) unless a case gives another box: decrease on pixels
    // 0..154 around x 128, increase around x 512, both around y 240 on the 640 x 480 screen.
    public static class StepperCases
    {
        static qorGui3dStepperWidget widget;

        static qorGui3dTimedLogic Stepper() { return widget.GetController(); }

        // "minimum maximum step value [width]"
        public static string Build(string spec)
        {
            string[] f = spec.Split(' ');
            GuiScene.Build("touch");
            widget = qorGui3dFactory.CreateStepper();
            widget.transform.position = new Vector3(-1f, 0.2f, 0f);
            qorGui3dTimedLogic stepper = Stepper();
            stepper.SetMinimum(GuiScene.Number(f[0]));
            stepper.SetMaximum(GuiScene.Number(f[1]));
            stepper.SetStep(GuiScene.Number(f[2]));
            stepper.SetValue(GuiScene.Number(f[3]));
            float width = f.Length > 4 ? GuiScene.Number(f[4]) : 2f;
            stepper.GetItem().SetSize(new Vector3(width, 0.4f, 0f));
            stepper.Refresh();
            return null;
        }

        public static string Kinds()
        {
            qorGui3dTimedLogic stepper = Stepper();
            return GuiScene.Kinds(stepper) + " same " + (stepper.AsStepper() == stepper) + " | range " + GuiScene.Kinds(stepper.GetRange()) +
                   " | buttons " + GuiScene.Kinds(stepper.GetDecreaseButton()) + " " + GuiScene.Kinds(stepper.GetIncreaseButton());
        }

        // "step unit value [culture]": the step's decimals and the label of the value, the culture pinned.
        public static string Label(string spec)
        {
            string[] f = spec.Split(' ');
            CultureInfo kept = Thread.CurrentThread.CurrentCulture;
            if (f.Length > 3)
                Thread.CurrentThread.CurrentCulture = new CultureInfo(f[3]);
            try
            {
                qorGui3dTimedLogic stepper = Stepper();
                stepper.SetStep(GuiScene.Number(f[0]));
                stepper.SetUnit(f[1] == "-" ? "" : f[1]);
                stepper.Refresh();
                stepper.SetValue(GuiScene.Number(f[2]));
                return stepper.GetValueFormat().Decimals + " '" + stepper.GetRange().Formatter(stepper.GetValue()) + "'";
            }
            finally
            {
                Thread.CurrentThread.CurrentCulture = kept;
            }
        }

        public static string SetStep(string step)
        {
            Stepper().SetStep(GuiScene.Number(step));
            return null;
        }

        public static string Resize(string width)
        {
            Stepper().GetItem().SetSize(new Vector3(GuiScene.Number(width), 0.4f, 0f));
            return Layout();
        }

        // Each part's box width and local x, and the decimals installed.
        public static string Layout()
        {
            qorGui3dTimedLogic stepper = Stepper();
            return Part(stepper.GetDecreaseButton().GetItem()) + " | " + Part(stepper.GetRange().GetItem()) + " | " +
                   Part(stepper.GetIncreaseButton().GetItem()) + " | decimals " + stepper.GetValueFormat().Decimals;
        }

        static string Part(qorIGui3dItem item)
        {
            return "x " + GuiScene.N(item.GetTransform().localPosition.x) + " width " + GuiScene.N(item.GetSize().x);
        }

        public static string Value() { return GuiScene.N(Stepper().GetValue()); }

        // "up|down begin|end": a button's press beginning or ending, as its gesture state reports it.
        public static string Press(string spec)
        {
            string[] f = spec.Split(' ');
            qorIGui3dController button = f[0] == "up" ? Stepper().GetIncreaseButton() : Stepper().GetDecreaseButton();
            qorGestureState gestures = button.GetItem().GetGestureState();
            qorSelectionManager.SelectionHandler handler = f[1] == "begin" ? gestures.GetOnPressBegin() : gestures.GetOnPressEnd();
            handler(null);
            return Value();
        }

        public static string Colours()
        {
            qorGui3dTimedLogic stepper = Stepper();
            return GuiScene.C(stepper.GetDecreaseButton().GetItem().GetMaterialRenderer().GetColor()) + " " +
                   GuiScene.C(stepper.GetIncreaseButton().GetItem().GetMaterialRenderer().GetColor());
        }
    }
}

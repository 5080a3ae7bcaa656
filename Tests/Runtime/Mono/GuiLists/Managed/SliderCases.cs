using System.Globalization;
using VaravEngine;

namespace InteractionCases
{
    // One slider from the factory on the GUI root, its changes traced as "changed value".
    public static class SliderCases
    {
        static qorGui3dSliderLogic slider;

        static string N(float value) { return ListScene.N(value); }

        // "x y width height minimum maximum step": the slider's top-left corner in the GUI plane,
        // its size and range; the label shows the value with one decimal and the unit " C".
        public static string Make(string spec)
        {
            string[] f = spec.Split(' ');
            ListScene.Build();
            qorGui3dSliderWidget widget = qorGui3dFactory.CreateSlider();
            slider = widget.GetController();
            widget.transform.position = new Vector3(Rig.Number(f[0]), Rig.Number(f[1]), 0f);
            slider.GetItem().SetSize(new Vector3(Rig.Number(f[2]), Rig.Number(f[3]), 0f));
            slider.SetMaximum(Rig.Number(f[5]));
            slider.SetMinimum(Rig.Number(f[4]));
            slider.SetStep(Rig.Number(f[6]));
            slider.SetUnit(" C");
            slider.Formatter = v => v.ToString("0.0", CultureInfo.InvariantCulture);
            slider.ValueChanged = v => Trace.Add("changed " + N(v));
            return null;
        }

        public static string State()
        {
            return "value " + N(slider.GetValue()) + " bar " + ListScene.V(slider.GetBarItem().GetSize()) + " label '" +
                   slider.GetTextRenderer().GetText() + "'";
        }

        // "operation argument": a change through the contract, then the state.
        public static string Change(string spec)
        {
            string[] f = spec.Split(' ');
            float value = f.Length > 1 ? Rig.Number(f[1]) : 0f;
            switch (f[0])
            {
                case "value": slider.SetValue(value); break;
                case "minimum": slider.SetMinimum(value); break;
                case "maximum": slider.SetMaximum(value); break;
                case "width":
                    Vector3 size = slider.GetItem().GetSize();
                    slider.GetItem().SetSize(new Vector3(value, size.y, size.z));
                    break;
                case "refresh": slider.Refresh(); break;
                case "step": slider.SetStep(value); break;
            }
            return State();
        }

        // The stored value to the last digit its float holds.
        public static string Exact()
        {
            return slider.GetValue().ToString("R", CultureInfo.InvariantCulture);
        }

        // "px py": the touch the camera manipulator holds is at that screen pixel, then the slider
        // tracks it.
        public static string Track(string spec)
        {
            string[] f = spec.Split(' ');
            qorCamera3dManipulator.position = new Vector2(Rig.Number(f[0]), Rig.Number(f[1]));
            slider.TrackTouch(new RaycastHit());
            return State();
        }

        // "value": with the label following the fill, where the label's ends are measured from the
        // slider's left edge, and where the fill ends.
        public static string Follow(string value)
        {
            slider.SetLabelFollowsFill(true);
            slider.SetValue(Rig.Number(value));
            Bounds label = slider.GetTextRenderer().GetBounds();
            float left = slider.GetItem().GetTransform().position.x;
            return "label " + Near(label.MinCorner.x - left) + ".." + Near(label.MaxCorner.x - left) + " fill " +
                   N(slider.GetBarItem().GetSize().x);
        }

        // Two decimals: the glyphs' own bounds are not exactly their advance.
        static string Near(float value)
        {
            string text = value.ToString("0.00", CultureInfo.InvariantCulture);
            return text == "-0.00" ? "0.00" : text;
        }

        public static string Parts()
        {
            qorIGui3dItem item = slider.GetItem();
            qorIGui3dItem bar = slider.GetBarItem();
            qorIGui3dTextRenderer label = slider.GetTextRenderer();
            return "surface " + ListScene.C(item.GetMaterialRenderer().GetColor()) + " layer " + item.GetLayer() + " | bar " +
                   ListScene.C(bar.GetMaterialRenderer().GetColor()) + " tint " + ListScene.C(bar.GetMaterialRenderer().GetTintColor()) +
                   " enabled " + bar.IsEnabled() + " at " + ListScene.V(bar.GetTransform().localPosition) + " | label " +
                   label.GetAnchor() + " marked " + label.GetMarked() + " at z " + N(label.GetTransform().localPosition.z) +
                   " box " + ListScene.V(label.GetBoxSize()) + " | kind " + (slider.AsSlider() == slider) + " " +
                   (slider.AsButton() == null);
        }
    }
}

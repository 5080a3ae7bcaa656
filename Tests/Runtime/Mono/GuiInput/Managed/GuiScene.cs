using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using qor.Varav;
using VaravEngine;

namespace InteractionCases
{
    // The GUI of the input cases: the factory's GUI root over the toolkit's assets, which the
    // host catalogues under their resource names; the GUI camera of half-height 1 at (0, 0, -10)
    // shows x -4/3..4/3 and y -1..1 on the 640 x 480 screen.
    public static class GuiScene
    {
        public static string V(Vector3 value) { return Scene.Text(value); }
        public static string N(float value) { return Scene.Text(value); }
        public static string C(Color c) { return Scene.Text(c); }

        // The style, the shared caret and focus, the keyboard entry and the cameras' shared allowance
        // of snapshots start as when the assembly loads. Every world's wall clock starts again at
        // 0 s, so an allowance a case left behind would still count for the next case's first second.
        public static string Reset()
        {
            GuiAssets.ResetStyle();
            foreach (string name in new[] {"caret", "focused"})
                typeof(qorGui3dTextLogic).GetField(name, BindingFlags.NonPublic | BindingFlags.Static).SetValue(null, null);
            typeof(qorGui3dVideoStreamLogic).GetField("allowanceSecond", BindingFlags.NonPublic | BindingFlags.Static)
                .SetValue(null, float.MinValue);
            typeof(qorGui3dVideoStreamLogic).GetField("allowanceUsed", BindingFlags.NonPublic | BindingFlags.Static)
                .SetValue(null, 0);
            qorSystem.keyboardHandler = null;
            qorSystem.keyboard = null;
            qorSystem.keyboardText = "";
            return null;
        }

        // "touch": the system glue's root (on a touch screen or not), then the GUI root.
        public static string Build(string touch)
        {
            Scene.Root();
            qorSystem.SetTouchDevice(touch == "touch");
            qorGui3dFactory.BuildGuiRoot(null);
            return null;
        }

        public static float Number(string text) { return Rig.Number(text); }

        // The 20 casts of a controller, as the kinds that answered.
        public static string Kinds(qorIGui3dController c)
        {
            List<string> kinds = new List<string>();
            if (c.AsPanel() != null) kinds.Add("panel");
            if (c.AsMeter() != null) kinds.Add("meter");
            if (c.AsGroup() != null) kinds.Add("group");
            if (c.AsLine() != null) kinds.Add("line");
            if (c.AsButton() != null) kinds.Add("button");
            if (c.AsText() != null) kinds.Add("text");
            if (c.AsLogin() != null) kinds.Add("login");
            if (c.AsSlider() != null) kinds.Add("slider");
            if (c.AsStepper() != null) kinds.Add("stepper");
            if (c.AsButtonPanel() != null) kinds.Add("buttonpanel");
            if (c.AsChoice() != null) kinds.Add("choice");
            if (c.AsDimmer() != null) kinds.Add("dimmer");
            if (c.AsDialog() != null) kinds.Add("dialog");
            if (c.AsSpare() != null) kinds.Add("spare");
            if (c.AsColorPicker() != null) kinds.Add("colorpicker");
            if (c.AsScrollList() != null) kinds.Add("scrolllist");
            if (c.AsTabList() != null) kinds.Add("tablist");
            if (c.AsVideoStream() != null) kinds.Add("videostream");
            bool own = c.GetItem() != null && c.GetItem().GetController() == c;
            return string.Join(",", kinds.ToArray()) + (own ? "" : " (not its own item)");
        }
    }
}

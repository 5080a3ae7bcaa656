using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using VaravEngine;

namespace InteractionCases
{
    // The GUI factory over a GUI root it builds itself, with the toolkit's assets catalogued under
    // their resource names by the host: the GUI camera of half-height 1 at (0, 0, -10), its
    // selection manager, the shade and the shared message dialog.
    public static class FactoryCases
    {
        static qorGui3dButtonWidget button;
        static qorGui3dDialogWidget dialog;

        static string V(Vector3 value) { return Scene.Text(value); }
        static string N(float value) { return Scene.Text(value); }
        static string C(Color c) { return Scene.Text(c); }

        // The style starts from its initial values in every case, as when the assembly loads.
        public static string Reset()
        {
            GuiAssets.ResetStyle();
            return null;
        }

        static string Name(Object asset) { return asset == null ? "null" : asset.name; }

        // "theme": the system glue's root, the theme (none for -1), then the GUI root.
        public static string Build(string theme)
        {
            Scene.Root();
            int value = (int)Rig.Number(theme);
            if (value >= 0)
                qorGui3dFactory.ApplyTheme(value);
            qorGui3dFactory.BuildGuiRoot(null);
            return null;
        }

        // What the GUI root holds once built.
        public static string Built()
        {
            Build("-1");
            GameObject root = qorGui3dFactory.GuiRoot;
            qorGui3dAnchor rig = qorGui3dFactory.GuiCamera;
            Camera camera = rig.GetCamera();
            Material text = qorGui3dFactory.TextMaterial;
            string assets = Name(qorGui3dFactory.QuadMaterial) + " " + Name(qorGui3dFactory.DefaultMaterial) + " " +
                            Name(qorGui3dFactory.SpareMaterial) + " " + Name(qorGui3dFactory.Font) + " " + Name(text) + " glyphs " +
                            Name(text.GetTexture("_MainTex")) + " " + Name(qorGui3dFactory.ColorWheelTexture);
            GameObject shade = root.transform.Find("ModalShade").gameObject;
            GameObject overlay = root.transform.Find("MessageOverlay").gameObject;
            return assets + " | root " + root.name + " | camera " + camera.gameObject.name + " under root " +
                   (camera.transform.parent == root.transform) + " layer " + camera.gameObject.layer + " depth " +
                   N(qorGui3dFactory.GetGuiCameraDepth()) + " again same " + (qorGui3dFactory.CreateCamera() == rig) + " | manager on camera " +
                   (qorGui3dFactory.SelectionManager == camera.GetComponent<qorSelectionManager>()) + " | shade active " + shade.activeSelf +
                   " colour " + C(shade.GetComponent<qorGui3dPanelWidget>().GetController().GetItem().GetMaterialRenderer().GetColor()) +
                   " | overlay active " + overlay.activeSelf + " z " + N(overlay.transform.position.z);
        }

        static Camera MainCamera()
        {
            GameObject main = new GameObject("Main");
            main.tag = "MainCamera";
            Camera camera = main.AddComponent<Camera>();
            camera.cullingMask = -1;
            return camera;
        }

        // Twenty-one layer cameras: their layers, whether each draws its layer alone, what the main
        // camera still draws, and how the first one is set up.
        public static string LayerCameras()
        {
            Build("-1");
            Camera main = MainCamera();
            List<string> layers = new List<string>();
            bool masks = true;
            Camera first = null;
            for (int i = 0; i < 21; i++)
            {
                Camera camera = qorGui3dFactory.CreateLayerCamera();
                if (first == null)
                    first = camera;
                int layer = camera.gameObject.layer;
                layers.Add(layer.ToString(CultureInfo.InvariantCulture));
                masks &= camera.cullingMask == 1 << layer;
            }
            Rect rect = first.rect;
            return string.Join(" ", layers.ToArray()) + " | alone " + masks + " | main mask " +
                   main.cullingMask.ToString("X8", CultureInfo.InvariantCulture) + " | first under root " +
                   (first.transform.parent == qorGui3dFactory.GuiRoot.transform) + " ortho " + first.orthographic + " size " +
                   N(first.orthographicSize) + " clear " + (int)first.clearFlags + " rect " + N(rect.X) + "," + N(rect.Y) + "," +
                   N(rect.Width) + "," + N(rect.Height) + " depth " + N(first.depth) + " occlusion " + first.useOcclusionCulling;
        }

        static List<Camera> PickingCameras()
        {
            FieldInfo field = typeof(qorSelectionManager).GetField("cameras", BindingFlags.NonPublic | BindingFlags.Instance);
            return (List<Camera>)field.GetValue(qorGui3dFactory.SelectionManager);
        }

        // A view behind the GUI and one in front: depth, layer, mask, place, and the picking order.
        public static string FitCameras()
        {
            Build("-1");
            Camera main = MainCamera();
            string text = "";
            foreach (bool behind in new[] {true, false})
            {
                qorGui3dCameraFit fit = qorGui3dFactory.CreateFitCamera(behind);
                Camera camera = fit.GetComponent<Camera>();
                text += (behind ? "behind" : "front") + " depth " + N(camera.depth) + " layer " + camera.gameObject.layer + " mask " +
                        camera.cullingMask + " under root " + (camera.transform.parent == qorGui3dFactory.GuiRoot.transform) + " at " +
                        V(camera.transform.localPosition) + " | ";
            }
            List<string> picked = new List<string>();
            foreach (Camera camera in PickingCameras())
                picked.Add(N(camera.depth));
            return text + "picking " + string.Join(" ", picked.ToArray()) + " | main mask " +
                   main.cullingMask.ToString("X8", CultureInfo.InvariantCulture);
        }

        static qorGui3dCameraFit fitted;
        static Camera fittedMain;

        // A view in front of the GUI at a field of view of 60 with its panel moved to z 99, for the
        // next screen change to fit.
        public static string BuildFit()
        {
            Build("-1");
            fittedMain = MainCamera();
            fitted = qorGui3dFactory.CreateFitCamera(false);
            Camera camera = fitted.GetComponent<Camera>();
            camera.fieldOfView = 60f;
            Transform panel = fitted.GetItem().GetTransform();
            Vector3 local = panel.localPosition;
            panel.localPosition = new Vector3(local.x, local.y, 99f);
            return "panel " + panel.gameObject.name + " under view " + (panel.parent == fitted.transform) + " layer " +
                   fitted.GetItem().GetLayer() + " view layer " + fitted.gameObject.layer + " mask " + camera.cullingMask;
        }

        // The rig's visible area and background, and the view's panel.
        public static string Fitted()
        {
            qorGui3dAnchor rig = qorGui3dFactory.GuiCamera;
            Transform panel = fitted.GetItem().GetTransform();
            return "visible " + V(rig.GetVisibleSize()) + " background " + V(rig.GetBackground().GetController().GetItem().GetSize()) +
                   " | aspect " + N(fitted.GetComponent<Camera>().aspect) + " panel scale " + V(panel.localScale) + " at " +
                   V(panel.localPosition);
        }

        // The panel moved to a layer: what the view and the main camera draw.
        public static string RelayerFit(string layer)
        {
            fitted.GetItem().SetLayer((int)Rig.Number(layer));
            return "view layer " + fitted.gameObject.layer + " mask " + fitted.GetComponent<Camera>().cullingMask + " main " +
                   fittedMain.cullingMask.ToString("X8", CultureInfo.InvariantCulture);
        }

        // The view's heading, in degrees about the up axis.
        public static string FitYaw()
        {
            Vector3 f = fitted.transform.GetForwardAxis();
            return (Mathf.Atan2(f.x, f.z) * 57.29578f).ToString("0.####", CultureInfo.InvariantCulture);
        }

        static string Themed()
        {
            return "anchor " + qorGui3dFactory.OverlayAnchor + " texture " + Name(qorGui3dFactory.ThemeTexture) + " background " +
                   C(qorGui3dFactory.BackgroundColor) + " " + Name(qorGui3dFactory.BackgroundTexture) + " normal " +
                   C(qorGui3dFactory.NormalColor) + " panel " + C(qorGui3dFactory.PanelColor) + " highlight " +
                   C(qorGui3dFactory.HighlightColor) + " text " + C(qorGui3dFactory.TextColor) + " selected " +
                   C(qorGui3dFactory.SelectedTextColor) + " placeholder " + C(qorGui3dFactory.PlaceholderColor);
        }

        // "theme theme ...": the themed values after each.
        public static string Themes(string themes)
        {
            List<string> states = new List<string>();
            states.Add(Themed());
            foreach (string theme in themes.Split(' '))
            {
                qorGui3dFactory.ApplyTheme((int)Rig.Number(theme));
                states.Add(Themed());
            }
            return string.Join("\n", states.ToArray());
        }

        static qorIGui3dItem ItemOf(qorGui3dDialogWidget widget) { return widget.GetController().GetItem(); }

        static qorIGui3dItem Shade()
        {
            return qorGui3dFactory.GuiRoot.transform.Find("ModalShade").GetComponent<qorGui3dPanelWidget>().GetController().GetItem();
        }

        static qorGui3dDialogWidget Overlay()
        {
            return qorGui3dFactory.GuiRoot.transform.Find("MessageOverlay").GetComponent<qorGui3dDialogWidget>();
        }

        // The shared dialog with the shade, after the theme of the bootstrap.
        public static string ShowOverlay()
        {
            Build("0");
            qorGui3dFactory.ShowMessageOverlay("Continue?", true, 5, "Yes", "Maybe", "No", index => Trace.Add("chosen " + index));
            return Describe();
        }

        public static string OverlayState()
        {
            return Describe();
        }

        public static string HideOverlay()
        {
            qorGui3dFactory.HideMessageOverlay(true);
            return Describe();
        }

        static string Box(Bounds bounds) { return V(bounds.MinCorner) + ".." + V(bounds.MaxCorner); }

        static string Describe()
        {
            qorGui3dDialogWidget overlay = Overlay();
            qorGui3dDialogLogic logic = overlay.GetController();
            qorIGui3dItem item = logic.GetItem();
            qorIGui3dItem shade = Shade();
            qorGui3dAnchor rig = qorGui3dFactory.GuiCamera;
            string text = "overlay " + overlay.gameObject.activeSelf + " size " + V(item.GetSize()) + " box " + Box(item.GetBounds()) +
                          " message " + logic.GetTextRenderer().GetText() + " buttons " + logic.GetVisibleButtons() + " labels " +
                          logic.GetFirstButton().GetTextRenderer().GetText() + "/" + logic.GetSecondButton().GetTextRenderer().GetText() +
                          "/" + logic.GetThirdButton().GetTextRenderer().GetText() + " selection " + logic.GetSelection() + " first " +
                          C(logic.GetFirstButton().GetItem().GetMaterialRenderer().GetColor()) + " handler " + (logic.OnButtonChosen != null);
            text += " | shade " + shade.GetGameObject().activeSelf + " hidden " + shade.GetMaterialRenderer().IsHidden() + " size " +
                    V(shade.GetSize()) + " at " + V(shade.GetTransform().position) + " behind by " +
                    N(shade.GetTransform().position.z - item.GetTransform().position.z) + " | visible " + V(rig.GetVisibleMin()) + ".." +
                    V(rig.GetVisibleMax());
            return text;
        }

        // "hideOnTap transparent": the shade behind a panel, a callback traced when it runs.
        public static string ShowShade(string spec)
        {
            string[] f = spec.Split(' ');
            qorGui3dPanelWidget target = qorGui3dFactory.CreatePanel();
            target.transform.position = new Vector3(0f, 0f, 2f);
            qorGui3dFactory.ShowModalShade(target.GetController().GetItem(), f[0] == "true", f[1] == "true", () => Trace.Add("tapped"));
            return ShadeState();
        }

        public static string ShadeState()
        {
            qorIGui3dItem shade = Shade();
            string traced = Trace.Take();
            Camera overlay = qorGui3dFactory.OverlayCamera;
            return (traced.Length > 0 ? traced + " " : "") + "shade " + shade.GetGameObject().activeSelf + " hidden " +
                   shade.GetMaterialRenderer().IsHidden() + " at z " + N(shade.GetTransform().position.z) + " | overlay camera " +
                   overlay.gameObject.activeSelf + " depth " + N(overlay.depth) + " mask " + overlay.cullingMask.ToString("X8") +
                   " clear " + (int)overlay.clearFlags + " far " + N(overlay.farClipPlane) + " at " + V(overlay.transform.position);
        }

        static string Which(qorIGui3dController c)
        {
            List<string> kinds = new List<string>();
            if (c.AsPanel() != null) kinds.Add("panel");
            if (c.AsMeter() != null) kinds.Add("meter");
            if (c.AsGroup() != null) kinds.Add("group");
            if (c.AsLine() != null) kinds.Add("line");
            if (c.AsButton() != null) kinds.Add(c.AsButton() == c ? "button" : "other button");
            if (c.AsText() != null) kinds.Add("text");
            if (c.AsLogin() != null) kinds.Add("login");
            if (c.AsSlider() != null) kinds.Add("slider");
            if (c.AsStepper() != null) kinds.Add("stepper");
            if (c.AsButtonPanel() != null) kinds.Add("button panel");
            if (c.AsChoice() != null) kinds.Add("choice");
            if (c.AsDimmer() != null) kinds.Add("dimmer");
            if (c.AsDialog() != null) kinds.Add(c.AsDialog() == c ? "dialog" : "other dialog");
            if (c.AsSpare() != null) kinds.Add("spare");
            if (c.AsColorPicker() != null) kinds.Add("picker");
            if (c.AsScrollList() != null) kinds.Add("scroll list");
            if (c.AsTabList() != null) kinds.Add("tab list");
            if (c.AsVideoStream() != null) kinds.Add("video");
            return string.Join(",", kinds.ToArray());
        }

        // The kinds each widget's controller answers to.
        public static string Kinds()
        {
            Build("-1");
            return "panel " + Which(qorGui3dFactory.CreatePanel().GetController()) + " | button " +
                   Which(qorGui3dFactory.CreateButton().GetController()) + " | dialog " + Which(qorGui3dFactory.CreateDialog().GetController());
        }

        // A button of 0.4 x 0.2 hanging from the origin, its four events traced.
        public static string TouchButton()
        {
            Build("1");
            button = qorGui3dFactory.CreateButton();
            qorGui3dButtonLogic logic = button.GetController();
            logic.OnPressed = (qorGui3dButtonHandler)System.Delegate.Combine(logic.OnPressed,
                new qorGui3dButtonHandler(b => Trace.Add("pressed " + (b == logic))));
            logic.OnReleased = (qorGui3dButtonHandler)System.Delegate.Combine(logic.OnReleased,
                new qorGui3dButtonHandler(b => Trace.Add("released " + (b == logic))));
            logic.OnReleasedAway = (qorGui3dButtonHandler)System.Delegate.Combine(logic.OnReleasedAway,
                new qorGui3dButtonHandler(b => Trace.Add("away " + (b == logic))));
            logic.OnClicked = (qorGui3dButtonHandler)System.Delegate.Combine(logic.OnClicked,
                new qorGui3dButtonHandler(b => Trace.Add("clicked " + (b == logic))));
            qorIGui3dTextRenderer label = logic.GetTextRenderer();
            return "label '" + label.GetText() + "' placeholder '" + label.GetPlaceholder() + "' " + label.GetAnchor() + " marked " +
                   label.GetMarked() + " masked " + label.GetMasked() + " height " + N(label.GetTextHeight()) + " factor " +
                   N(label.GetFontFactor()) + " colour " + C(label.GetTextColor()) + " placeholder colour " + C(label.GetPlaceholderColor()) +
                   " under button " + (label.GetTransform().parent == button.transform) + " at " + V(label.GetTransform().localPosition) +
                   " box " + V(label.GetBoxSize()) + " | surface " + C(logic.GetItem().GetMaterialRenderer().GetColor()) + " layer " +
                   logic.GetItem().GetLayer() + " label layer " + label.GetGameObject().layer + " collider " +
                   V(button.GetComponent<BoxCollider>().size) + " under root " + (button.transform.parent == qorGui3dFactory.GuiRoot.transform) +
                   Resized(logic, new Vector3(0.4f, 0.2f, 0f));
        }

        static string Resized(qorGui3dButtonLogic logic, Vector3 size)
        {
            logic.GetItem().SetSize(size);
            return " | resized box " + V(logic.GetTextRenderer().GetBoxSize());
        }

        // The label follows the button's layer and size.
        public static string RelayerButton()
        {
            qorGui3dButtonLogic logic = button.GetController();
            logic.GetItem().SetLayer(12);
            logic.GetItem().SetSize(new Vector3(0.8f, 0.3f, 0f));
            qorIGui3dTextRenderer label = logic.GetTextRenderer();
            return "label layer " + label.GetGameObject().layer + " box " + V(label.GetBoxSize());
        }

        // A dialog of 1.5 x 0.3 whose top-left corner is at (-0.75, 0.15).
        public static string MakeDialog()
        {
            Build("0");
            dialog = qorGui3dFactory.CreateDialog();
            dialog.transform.position = new Vector3(-0.75f, 0.15f, 0f);
            qorGui3dDialogLogic logic = dialog.GetController();
            logic.GetItem().SetSize(new Vector3(1.5f, 0.3f, 0f));
            logic.OnButtonChosen = index => Trace.Add("chosen " + index + " selection " + logic.GetSelection());
            qorIGui3dMaterialRenderer surface = logic.GetItem().GetMaterialRenderer();
            return "surface " + C(surface.GetColor()) + " radius " + N(surface.GetCornerRadius()) + " segments " +
                   surface.GetCornerSegments() + " | corners " + Corners(logic.GetFirstButton()) + " " + Corners(logic.GetSecondButton()) +
                   " " + Corners(logic.GetThirdButton()) + " | names " + logic.GetFirstButton().GetItem().GetGameObject().name + " " +
                   logic.GetThirdButton().GetItem().GetGameObject().name + " | label " + logic.GetTextRenderer().GetAnchor() + " '" +
                   logic.GetTextRenderer().GetText() + "'";
        }

        static string Corners(qorIGui3dButtonController b)
        {
            qorIGui3dMaterialRenderer surface = b.GetItem().GetMaterialRenderer();
            return surface.GetCorners() + "/" + surface.GetCornerSegments() + "/" + N(surface.GetCornerRadius());
        }

        static string Part(qorIGui3dButtonController b)
        {
            qorIGui3dItem item = b.GetItem();
            if (!item.GetGameObject().activeSelf)
                return "off";
            Vector3 local = item.GetTransform().localPosition;
            Vector3 size = item.GetSize();
            return "x " + N(local.x) + " top " + N(local.y) + " bottom " + N(local.y - size.y) + " size " + V(size);
        }

        // "mask radius": the layout after Arrange.
        public static string Arrange(string spec)
        {
            string[] f = spec.Split(' ');
            qorGui3dDialogLogic logic = dialog.GetController();
            logic.GetItem().GetMaterialRenderer().SetCornerRadius(Rig.Number(f[1]));
            logic.SetVisibleButtons((int)Rig.Number(f[0]));
            logic.Arrange();
            qorIGui3dTextRenderer label = logic.GetTextRenderer();
            return Part(logic.GetFirstButton()) + " | " + Part(logic.GetSecondButton()) + " | " + Part(logic.GetThirdButton()) +
                   " | label " + label.GetAnchor() + " offset " + V(label.GetOffset()) + " box " + V(label.GetBoxSize());
        }

        static string Shown(qorIGui3dButtonController b)
        {
            return C(b.GetItem().GetMaterialRenderer().GetColor()) + " " + C(b.GetTextRenderer().GetTextColor());
        }

        // "index": the selection stored and the three buttons' surface and label colours.
        public static string Select(string index)
        {
            qorGui3dDialogLogic logic = dialog.GetController();
            logic.SetSelection((byte)Rig.Number(index));
            return logic.GetSelection() + " | " + Shown(logic.GetFirstButton()) + " | " + Shown(logic.GetSecondButton()) + " | " +
                   Shown(logic.GetThirdButton());
        }

        public static string Relayer(string layer)
        {
            qorGui3dDialogLogic logic = dialog.GetController();
            logic.GetItem().SetLayer((int)Rig.Number(layer));
            return logic.GetFirstButton().GetItem().GetLayer() + " " + logic.GetSecondButton().GetItem().GetLayer() + " " +
                   logic.GetThirdButton().GetItem().GetLayer() + " " + logic.GetTextRenderer().GetGameObject().layer;
        }

        // A button of 0.5 x 0.5 centred on the GUI camera's axis.
        public static string CentredButton()
        {
            qorGui3dButtonWidget made = qorGui3dFactory.CreateButton();
            made.transform.position = new Vector3(-0.25f, 0.25f, 0f);
            made.GetController().GetItem().SetSize(new Vector3(0.5f, 0.5f, 0f));
            return C(made.GetController().GetItem().GetMaterialRenderer().GetColor());
        }
    }
}

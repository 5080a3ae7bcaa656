using System.Globalization;
using qor.Video;
using VaravEngine;

namespace InteractionCases
{
    // The number-setting widgets (12, 15, 16) and the camera widget (18) on the carrier that
    // PopupCases made: their pop-ups' state, touches on the controls queued on the GUI's selection
    // manager, and the camera view's state.
    public static class NumberCases
    {
        static Camera GuiCamera { get { return qorGui3dFactory.GuiCamera.GetCamera(); } }
        static string N(float value) { return HomeRig.N(value); }

        static qorIGui3dSliderLogic Slider { get { return ((qorZorvaParameterWidget12)PopupCases.Widget).Slider; } }
        static qorIGui3dTimedLogic Spinner { get { return ((qorZorvaParameterSpinnerWidget)PopupCases.Widget).Spinner; } }
        static qorZorvaParameterWidget18 Camera18 { get { return (qorZorvaParameterWidget18)PopupCases.Widget; } }
        static qorGui3dVideoStreamLogic View { get { return (qorGui3dVideoStreamLogic)Camera18.Video; } }

        static qorIGui3dItem Control()
        {
            qorZorvaParameterWidget12 level = PopupCases.Widget as qorZorvaParameterWidget12;
            return level != null ? level.Slider.GetItem() : Spinner.GetItem();
        }

        static float WidgetValue()
        {
            qorZorvaParameterWidget12 level = PopupCases.Widget as qorZorvaParameterWidget12;
            return level != null ? level.Value : ((qorZorvaParameterSpinnerWidget)PopupCases.Widget).Value;
        }

        // The system glue back on a pointer device, as the other cases expect it.
        public static string PointerScreen()
        {
            qor.Varav.qorSystem.SetTouchDevice(false);
            return null;
        }

        // "id": the widget's binding moves to that parameter and asks the simulator for its value.
        public static string Query(string id)
        {
            int parameter = int.Parse(id, CultureInfo.InvariantCulture);
            PopupCases.WidgetBinding.ParameterId = parameter;
            SessionCases.Session.Controller.Driver.SessionClient.QueryValue((uint)parameter);
            return null;
        }

        // "shown | text | control value | widget value | world scale | upper-left corner | size | carrier background hidden"
        public static string PopupState()
        {
            qorIGui3dItem item = Control();
            qorZorvaParameterWidget12 level = PopupCases.Widget as qorZorvaParameterWidget12;
            string text = level != null ? level.Slider.GetTextRenderer().GetText() : Spinner.GetRange().GetTextRenderer().GetText();
            float shown = level != null ? level.Slider.GetValue() : Spinner.GetValue();
            Transform t = item.GetTransform();
            return item.IsActive() + " | " + text + " | " + N(shown) + " | " + N(WidgetValue()) + " | " + Scene.Text(t.lossyScale) + " | " +
                   Scene.Text(t.position) + " | " + Scene.Text(item.GetSize()) + " | " +
                   PopupCases.CarrierButton.GetItem().GetMaterialRenderer().IsHidden();
        }

        static void Queue(int touches, int phase, Vector3 p)
        {
            // The slider reads the finger's place where the camera manipulator keeps the live touch;
            // on a touch screen without live touches it keeps this one.
            qorCamera3dManipulator.position = new Vector2(p.x, p.y);
            qorGui3dFactory.SelectionManager.Register(touches, phase, new Vector2(p.x, p.y));
        }

        static string Tap(qorIGui3dItem item)
        {
            Vector3 p = GuiCamera.WorldToScreenPoint(item.GetBounds().Center);
            Queue(1, (int)TouchPhase.Stationary, p);
            Queue(0, (int)TouchPhase.Stationary, p);
            return null;
        }

        public static string TapIncrease()
        {
            return Tap(Spinner.GetIncreaseButton().GetItem());
        }

        public static string TapDecrease()
        {
            return Tap(Spinner.GetDecreaseButton().GetItem());
        }

        // The screen point of the share of the slider's width (12: the slider; 15, 16: the spinner's).
        static Vector3 SliderPoint(float share)
        {
            qorIGui3dSliderLogic slider = PopupCases.Widget is qorZorvaParameterWidget12 ? Slider : Spinner.GetRange();
            qorIGui3dItem item = slider.GetItem();
            Vector3 size = item.GetSize();
            Vector3 local = new Vector3(size.x * share, -size.y / 2f, 0f);
            return GuiCamera.WorldToScreenPoint(item.GetTransform().TransformPoint(local));
        }

        // "share": a finger down on the slider at that share of its width.
        public static string PressSlider(string share)
        {
            Queue(1, (int)TouchPhase.Began, SliderPoint(Rig.Number(share)));
            return null;
        }

        // "share": the finger moved to there.
        public static string MoveSlider(string share)
        {
            Queue(1, (int)TouchPhase.Moved, SliderPoint(Rig.Number(share)));
            return null;
        }

        // "share": the finger let go there.
        public static string ReleaseSlider(string share)
        {
            Queue(0, (int)TouchPhase.Ended, SliderPoint(Rig.Number(share)));
            return null;
        }

        // "url | mode | snapshot request | stream | text | background colour | background hidden | size"
        public static string ViewState()
        {
            qorGui3dVideoStreamLogic view = View;
            qorIGui3dItem item = view.GetItem();
            qorIGui3dMaterialRenderer background = item.GetMaterialRenderer();
            MjpegClient stream = view.GetStream();
            return (view.GetUrl() ?? "none") + " | " + (view.GetMode() ?? "none") + " | " + (view.GetSnapshot() != null) + " | " +
                   (stream != null ? stream.Url : "none") + " | " + view.GetTextRenderer().GetText() + " | " + HomeRig.C(background.GetColor()) +
                   " | " + background.IsHidden() + " | " + Scene.Text(item.GetSize());
        }

        // "texture offset | has a texture | in the editing colour | text in the text colour" of the
        // view's placeholder.
        public static string Placeholder()
        {
            qorIGui3dMaterialRenderer background = View.GetItem().GetMaterialRenderer();
            return Scene.Text(background.GetTextureOffset()) + " | " + (background.GetTexture() != null) + " | " +
                   (background.GetColor() == qorGui3dFactory.HighlightColor) + " | " +
                   (View.GetTextRenderer().GetTextColor() == qorGui3dFactory.TextColor);
        }

        // A texture on the placeholder, which the placeholder look takes away.
        public static string PlaceholderTexture()
        {
            View.GetItem().GetMaterialRenderer().SetTexture(new Texture2D(2, 2));
            return null;
        }

        // "empty mesh | takes touches" of the carrier.
        public static string CarrierDrawn()
        {
            qorIGui3dItem item = PopupCases.CarrierButton.GetItem();
            return item.GetMaterialRenderer().GetEmpty() + " " + item.IsEnabled();
        }

        // "url | mode" as the widget keeps them.
        public static string Stored()
        {
            return (Camera18.StreamUrl ?? "none") + " | " + (Camera18.StreamMode ?? "none");
        }

        // "progress": the view's loading feedback as the view raises it.
        public static string Progress(string progress)
        {
            View.GetOnFirstPicture()(View, Rig.Number(progress));
            return ViewState();
        }

        // "alpha": the placeholder at that alpha.
        public static string PlaceholderAlpha(string alpha)
        {
            qorIGui3dMaterialRenderer background = View.GetItem().GetMaterialRenderer();
            background.SetColor(qorZorvaParameterPopups.WithAlpha(background.GetColor(), Rig.Number(alpha)));
            return null;
        }

        // The view stopped: its last picture stays. Nothing without a camera widget, so that a case
        // can end with it whatever it made.
        public static string StopView()
        {
            if (PopupCases.Widget is qorZorvaParameterWidget18)
                View.Stop();
            return null;
        }

        // "x y": the carrier's upper-left corner moved there.
        public static string MoveCarrier(string spec)
        {
            string[] f = spec.Split(' ');
            PopupCases.CarrierButton.GetItem().GetTransform().position = new Vector3(Rig.Number(f[0]), Rig.Number(f[1]), 0f);
            return null;
        }

        // "width height": the carrier's new size; the view's size afterwards.
        public static string ResizeCarrier(string spec)
        {
            string[] f = spec.Split(' ');
            PopupCases.CarrierButton.GetItem().SetSize(new Vector3(Rig.Number(f[0]), Rig.Number(f[1]), 0f));
            return Scene.Text(View.GetItem().GetSize());
        }

        // "True" or "False": the widget, and the view in front of the carrier with it, switched on or off.
        public static string SetWidgetActive(string active)
        {
            Camera18.gameObject.SetActive(active == "True");
            return null;
        }

        public static string CarrierVisible()
        {
            return PopupCases.CarrierButton.GetItem().GetGameObject().renderer.isVisible.ToString();
        }

        // The picture's screen rectangle "x y width height" in pixels, origin bottom left.
        public static string PictureRect()
        {
            qorIGui3dItem item = View.GetPicture().GetItem();
            Vector3 size = item.GetMaterialRenderer().GetSize();
            Transform t = item.GetTransform();
            Vector3 a = GuiCamera.WorldToScreenPoint(t.TransformPoint(new Vector3(0f, -size.y, 0f)));
            Vector3 b = GuiCamera.WorldToScreenPoint(t.TransformPoint(new Vector3(size.x, 0f, 0f)));
            return string.Format(CultureInfo.InvariantCulture, "{0:0} {1:0} {2:0} {3:0}", a.x, a.y, b.x - a.x, b.y - a.y);
        }

        // "u v": the picture's texel there, as grey levels "r g b".
        public static string PictureTexel(string spec)
        {
            string[] f = spec.Split(' ');
            Texture2D texture = View.GetPicture().GetItem().GetMaterialRenderer().GetTexture();
            Color c = texture.GetPixelBilinear(Rig.Number(f[0]), Rig.Number(f[1]));
            return string.Format(CultureInfo.InvariantCulture, "{0:0} {1:0} {2:0} {3}x{4}", c.r * 255f, c.g * 255f, c.b * 255f, texture.width,
                                 texture.height);
        }
    }
}

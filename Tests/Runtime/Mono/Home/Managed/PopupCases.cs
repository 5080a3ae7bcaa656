using System;
using System.Collections.Generic;
using System.Globalization;
using qor.Varav;
using qor.Zorva;
using VaravEngine;

namespace InteractionCases
{
    // A pop-up or list widget on a carrier button as the floor plan makes it, its bindings on the
    // session's controller (when a session stands) with the session's frames routed to them by id,
    // and touches queued on the GUI's selection manager at the screen points of what they touch.
    public static class PopupCases
    {
        public const int FirstId = 4660;
        public const int SecondId = 4661;

        static qorGui3dButtonWidget carrier;
        static MonoBehaviour widget;
        static qorZorvaParameterBinding binding;
        static qorZorvaParameterBinding secondBinding;
        static qorZorvaParameterWidgetSupport support;
        static qorIGui3dChoiceLogic list;
        static qorIGui3dColorPickerLogic picker;
        static qorIGui3dDimmerLogic dimmer;
        static qorZorvaParameterWidget08 coded;
        static readonly List<string> deselections = new List<string>();
        static DriverUqam routed;

        static qorIGui3dButtonController Carrier { get { return carrier.GetController(); } }
        // For the cases of the number and camera widgets (NumberCases).
        public static qorIGui3dButtonController CarrierButton { get { return Carrier; } }
        public static qorZorvaParameterBinding WidgetBinding { get { return binding; } }
        static qorIGui3dMaterialRenderer Background { get { return Carrier.GetItem().GetMaterialRenderer(); } }
        static qorIGui3dTextRenderer Text { get { return Carrier.GetTextRenderer(); } }
        static Camera GuiCamera { get { return qorGui3dFactory.GuiCamera.GetCamera(); } }

        // "kind mode": the widget (02, 03, 04, 09-19) with the presentation mode on
        // a carrier named "Lamp", 0.4 x 0.2 at the middle of the screen.
        public static string Create(string spec)
        {
            string[] f = spec.Split(' ');
            // A case's earlier widget goes with its pop-ups at the end of the frame.
            if (carrier != null)
                VaravEngine.Object.Destroy(carrier.gameObject);
            carrier = qorGui3dFactory.CreateButton();
            carrier.name = "Lamp";
            carrier.transform.position = new Vector3(-0.2f, 0.1f, 0f);
            Carrier.GetItem().SetSize(new Vector3(0.4f, 0.2f, 0f));
            GameObject o = carrier.gameObject;
            secondBinding = null;
            list = null;
            picker = null;
            dimmer = null;
            coded = null;
            switch (f[0])
            {
                case "02": { var w = o.AddComponent<qorZorvaParameterWidget02>(); widget = w; binding = w.Binding; support = w.Support; picker = w.Picker; break; }
                case "08": { var w = o.AddComponent<qorZorvaParameterWidget08>(); widget = w; binding = w.Binding; support = w.Support; list = w.List; coded = w; break; }
                case "03": { var w = o.AddComponent<qorZorvaParameterWidget03>(); widget = w; binding = w.Binding; support = w.Support; list = w.List; break; }
                case "04": { var w = o.AddComponent<qorZorvaParameterWidget04>(); widget = w; binding = w.Binding; support = w.Support; list = w.List; break; }
                case "09": { var w = o.AddComponent<qorZorvaParameterWidget09>(); widget = w; binding = w.Binding; support = w.Support; list = w.List; break; }
                case "10": { var w = o.AddComponent<qorZorvaParameterWidget10>(); widget = w; binding = w.Binding; secondBinding = w.SecondBinding; support = w.Support; list = w.List; break; }
                case "11": { var w = o.AddComponent<qorZorvaParameterWidget11>(); widget = w; binding = w.Binding; support = w.Support; list = w.List; break; }
                case "13": { var w = o.AddComponent<qorZorvaParameterWidget13>(); widget = w; binding = w.Binding; support = w.Support; list = w.List; break; }
                case "14": { var w = o.AddComponent<qorZorvaParameterWidget14>(); widget = w; binding = w.Binding; support = w.Support; break; }
                case "17": { var w = o.AddComponent<qorZorvaParameterWidget17>(); widget = w; binding = w.Binding; support = w.Support; list = w.List; break; }
                case "19": { var w = o.AddComponent<qorZorvaParameterWidget19>(); widget = w; binding = w.Binding; secondBinding = w.SecondBinding; support = w.Support; dimmer = w.Dimmer; break; }
                case "12": { var w = o.AddComponent<qorZorvaParameterWidget12>(); widget = w; binding = w.Binding; support = w.Support; break; }
                case "15": { var w = o.AddComponent<qorZorvaParameterWidget15>(); widget = w; binding = w.Binding; support = w.Support; break; }
                case "16": { var w = o.AddComponent<qorZorvaParameterWidget16>(); widget = w; binding = w.Binding; support = w.Support; break; }
                case "18": { var w = o.AddComponent<qorZorvaParameterWidget18>(); widget = w; binding = w.Binding; support = w.Support; break; }
            }
            support.Mode = int.Parse(f[1], CultureInfo.InvariantCulture);
            binding.ParameterId = FirstId;
            if (secondBinding != null)
                secondBinding.ParameterId = SecondId;
            if (SessionCases.Session != null)
            {
                binding.SessionController = SessionCases.Session.Controller;
                if (secondBinding != null)
                    secondBinding.SessionController = SessionCases.Session.Controller;
                DriverUqam driver = SessionCases.Session.Controller.Driver;
                if (driver != routed)
                    driver.FrameReceived += Route;
                routed = driver;
            }
            deselections.Clear();
            if (list != null)
                list.ButtonDeselected = (qorGui3dChoiceDeselectedHandler)Delegate.Combine(list.ButtonDeselected,
                    new qorGui3dChoiceDeselectedHandler((b, i) => deselections.Add(i.ToString(CultureInfo.InvariantCulture))));
            return null;
        }

        // The floor plan's routing: a frame reaches every binding registered under its id.
        static void Route(DriverUqam driver, IFrame frame)
        {
            if (widget == null)
                return;
            if (frame.GetId() == binding.ParameterId)
                binding.FrameHandler(frame);
            if (secondBinding != null && frame.GetId() == secondBinding.ParameterId)
                secondBinding.FrameHandler(frame);
        }

        // "key r g b": the carrier in that colour (text colour b g r) captured under the key; the
        // carrier is grey with black text again afterwards.
        public static string Capture(string spec)
        {
            string[] f = spec.Split(' ');
            Color color = new Color(Rig.Number(f[1]), Rig.Number(f[2]), Rig.Number(f[3]), 1f);
            Background.SetColor(color);
            Background.SetTextureOffset(new Vector2(color.r, color.g));
            Text.SetTextColor(new Color(color.b, color.g, color.r, 1f));
            support.CaptureState(int.Parse(f[0], CultureInfo.InvariantCulture));
            Background.SetColor(Color.Grey);
            Background.SetTextureOffset(new Vector2(0f, 0f));
            Text.SetTextColor(Color.Black);
            Text.Apply();
            return null;
        }

        // "[second] type value": an answer of the (second) parameter handed to its binding's chain
        // as the floor plan routes it; the carrier's look afterwards.
        public static string Answer(string spec)
        {
            bool second = spec.StartsWith("second ");
            string[] f = (second ? spec.Substring(7) : spec).Split(new[] {' '}, 2);
            WireFrame frame = WidgetCases.MakeFrame(2, int.Parse(f[0], CultureInfo.InvariantCulture), f.Length > 1 ? f[1] : "");
            frame.SetId(second ? SecondId : FirstId);
            (second ? secondBinding : binding).FrameHandler(frame);
            return Look();
        }

        // "background colour offset | text colour | background hidden"
        public static string Look()
        {
            return HomeRig.C(Background.GetColor()) + " " + Scene.Text(Background.GetTextureOffset()) + " | " + HomeRig.C(Text.GetTextColor()) +
                   " | " + Background.IsHidden();
        }

        public static string BackgroundAlpha()
        {
            return HomeRig.N(Background.GetColor().a);
        }

        // "alpha contrast distance": the background's alpha, the contrast its pictogram's strokes
        // (black or white, whichever stands out more) keep on its colour, and how far the colour
        // is from the look's first colour (the sum of the channels' differences, 0 to 3).
        public static string BackgroundInk(string first)
        {
            Color c = Background.GetColor();
            float luminance = 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
            float contrast = System.Math.Max((luminance + 0.05f) / 0.05f, 1.05f / (luminance + 0.05f));
            string[] f = first.Split(' ');
            float distance = System.Math.Abs(c.r - Rig.Number(f[0])) + System.Math.Abs(c.g - Rig.Number(f[1])) + System.Math.Abs(c.b - Rig.Number(f[2]));
            return HomeRig.N(c.a) + " " + HomeRig.N(contrast) + " " + HomeRig.N(distance);
        }

        static float Linear(float channel)
        {
            return channel <= 0.03928f ? channel / 12.92f : (float)System.Math.Pow((channel + 0.055) / 1.055, 2.4);
        }

        public static string Pending()
        {
            return binding.Pending + (secondBinding != null ? " " + secondBinding.Pending : "");
        }

        static Vector3 ScreenPoint(qorIGui3dItem item)
        {
            return GuiCamera.WorldToScreenPoint(item.GetBounds().Center);
        }

        static void Queue(int touches, int phase, Vector3 p)
        {
            qorGui3dFactory.SelectionManager.Register(touches, phase, new Vector2(p.x, p.y));
        }

        static string Tap(qorIGui3dItem item)
        {
            Vector3 p = ScreenPoint(item);
            Queue(1, (int)TouchPhase.Stationary, p);
            Queue(0, (int)TouchPhase.Stationary, p);
            return null;
        }

        // A tap on the carrier, processed at the selection manager's next update.
        public static string Tap()
        {
            return Tap(Carrier.GetItem());
        }

        public static string Press()
        {
            Queue(1, (int)TouchPhase.Began, ScreenPoint(Carrier.GetItem()));
            return null;
        }

        // The finger still down on the carrier: the live touches, which replace an empty queue,
        // are up.
        public static string Hold()
        {
            Queue(1, (int)TouchPhase.Stationary, ScreenPoint(Carrier.GetItem()));
            return null;
        }

        public static string Now()
        {
            return Time.realtimeSinceStartup.ToString("R", CultureInfo.InvariantCulture);
        }

        public static string Release()
        {
            Queue(0, (int)TouchPhase.Ended, ScreenPoint(Carrier.GetItem()));
            return null;
        }

        // A tap on the screen's upper-left corner, where the shade lies and no pop-up does.
        public static string TapCorner()
        {
            Vector3 p = new Vector3(2f, GuiCamera.pixelHeight - 2f, 0f);
            Queue(1, (int)TouchPhase.Stationary, p);
            Queue(0, (int)TouchPhase.Stationary, p);
            return null;
        }

        static qorIGui3dButtonController Entry(int index)
        {
            Transform t = list.GetItem().GetTransform();
            int found = 0;
            for (int i = 0; i < t.childCount; ++i)
            {
                qorGui3dButtonWidget b = t.GetChild(i).gameObject.GetComponent<qorGui3dButtonWidget>();
                if (b == null)
                    continue;
                if (found++ == index)
                    return b.GetController();
            }
            return null;
        }

        // "index": a tap on that list entry.
        public static string TapEntry(string index)
        {
            return Tap(Entry(int.Parse(index, CultureInfo.InvariantCulture)).GetItem());
        }

        public static string EntryTintAlpha(string index)
        {
            return HomeRig.N(Entry(int.Parse(index, CultureInfo.InvariantCulture)).GetItem().GetMaterialRenderer().GetTintColor().a);
        }

        // "shown | title | entries | selected index | size is the preferred size | world scale | z | deselections"
        public static string ListState()
        {
            qorIGui3dItem item = list.GetItem();
            int selected = -1;
            qorIGui3dButtonController current = list.GetCurrentButton();
            for (int i = 0; i < list.GetButtonCount(); ++i)
                if (Entry(i) == current)
                    selected = i;
            Transform t = item.GetTransform();
            string text = item.IsActive() + " | " + list.GetTextRenderer().GetText() + " | " + list.GetButtonCount() + " | " + selected + " | " +
                          (item.GetSize() == list.GetPreferredSize()) + " | " + Scene.Text(t.lossyScale) + " | " + HomeRig.N(t.position.z) +
                          " | " + string.Join(",", deselections.ToArray());
            deselections.Clear();
            return text;
        }

        // "shown | world scale | z | colour"
        public static string PickerState()
        {
            qorIGui3dItem item = picker.GetItem();
            Transform t = item.GetTransform();
            return item.IsActive() + " | " + Scene.Text(t.lossyScale) + " | " + HomeRig.N(t.position.z) + " | " + HomeRig.C(picker.GetColor());
        }

        // "shown | state | level"
        public static string DimmerState()
        {
            return dimmer.GetItem().IsActive() + " | " + dimmer.GetState() + " | " + HomeRig.N(dimmer.GetSlider().GetValue());
        }

        public static string ShadeShown()
        {
            // Only a shown object is found by its name.
            GameObject shade = GameObject.Find("ModalShade");
            if (shade == null)
                return "hidden";
            qorGui3dPanelWidget panel = shade.GetComponent<qorGui3dPanelWidget>();
            return shade.activeSelf + " " + !panel.GetController().GetItem().GetMaterialRenderer().IsHidden();
        }

        static Color Rgba(string[] f, int at)
        {
            return new Color(Rig.Number(f[at]), Rig.Number(f[at + 1]), Rig.Number(f[at + 2]), f.Length > at + 3 ? Rig.Number(f[at + 3]) : 1f);
        }

        // "press r g b" / "move r g b" / "release": the picker's reports as its wheel raises them:
        // a press sets the touched colour (raising its change) before it reports the press.
        public static string Wheel(string spec)
        {
            string[] f = spec.Split(' ');
            switch (f[0])
            {
                case "press":
                    picker.SetColor(Rgba(f, 1));
                    picker.ColorPressed(picker.GetColor());
                    break;
                case "move":
                    picker.SetColor(Rgba(f, 1));
                    break;
                case "release":
                    picker.ColorReleased(picker.GetColor());
                    break;
            }
            return null;
        }

        public static string TapBlack()
        {
            return Tap(picker.GetBlackButton().GetItem());
        }

        public static string TapWhite()
        {
            return Tap(picker.GetWhiteButton().GetItem());
        }

        public static string TapOn()
        {
            return Tap(dimmer.GetOnButton().GetItem());
        }

        public static string TapOff()
        {
            return Tap(dimmer.GetOffButton().GetItem());
        }

        // "level": the slider left at the level, as the finger leaving it reports.
        public static string ReleaseSlider(string level)
        {
            qorIGui3dSliderLogic slider = dimmer.GetSlider();
            slider.SetValue(Rig.Number(level));
            dimmer.LevelReleased(slider.GetValue());
            return null;
        }

        // The dimmer's on and off buttons styled as the floor plan styles them: on red, off blue.
        public static string StyleDimmer()
        {
            dimmer.GetOnButton().GetItem().GetMaterialRenderer().SetColor(new Color(1f, 0f, 0f, 1f));
            dimmer.GetOnButton().GetItem().GetMaterialRenderer().SetTextureOffset(new Vector2(0.5f, 0f));
            dimmer.GetOffButton().GetItem().GetMaterialRenderer().SetColor(new Color(0f, 0f, 1f, 1f));
            dimmer.GetOffButton().GetItem().GetMaterialRenderer().SetTextureOffset(new Vector2(0f, 0.5f));
            return null;
        }

        public static string UserFlag()
        {
            Carrier.GetItem().SetUserFlag(true);
            return null;
        }

        public static string ForceSend()
        {
            binding.ForceSend = true;
            return null;
        }

        // The engine's enable notification, as when the widget's area is shown again.
        public static string Reenable()
        {
            widget.enabled = false;
            widget.enabled = true;
            return Look();
        }

        // The system glue on a touch screen, so that a text field opens the on-screen keyboard.
        public static string TouchScreen()
        {
            qorSystem.SetTouchDevice(true);
            return null;
        }

        public static string Code(string code)
        {
            coded.AccessCode = code;
            return null;
        }

        // "shown | secure autocorrection | world scale | z | colour | text"
        public static string FieldState()
        {
            qorIGui3dTextController field = coded.CodeField;
            qorIGui3dItem item = field.GetItem();
            Transform t = item.GetTransform();
            return item.IsActive() + " | " + field.GetSecure() + " " + field.GetAutocorrection() + " | " + Scene.Text(t.lossyScale) + " | " +
                   HomeRig.N(t.position.z) + " | " + HomeRig.C(item.GetMaterialRenderer().GetColor()) + " | " + field.GetTextRenderer().GetText();
        }

        public static string Id()
        {
            return widget.GetInstanceID().ToString(CultureInfo.InvariantCulture);
        }

        // For the cases of one widget kind that live in a file of their own.
        public static MonoBehaviour Widget { get { return widget; } }

        public static string TapItem(qorIGui3dItem item)
        {
            return Tap(item);
        }
    }
}

using System;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using qor;
using qor.Zorva;
using VaravEngine;

// One plan element becomes a button with its widget, and a style becomes a look.
public partial class qorZorvaFloorPlanController
{
    const string BuildLogPrefix = "floor plan: an element failed: ";
    const string StyleLogPrefix = "floor plan: a style is skipped: ";
    const string UnknownKindText = "floor plan: unknown element kind ";
    const string NoWidgetText = "no device widget of number ";
    const string ImageNotNamedText = "no resource names the image \"";
    const string Quote = "\"";
    /// <summary>What a text display shows before its first value.</summary>
    public const string DisplayPlaceholder = "...";
    const string WidgetTypePrefix = "qorZorvaParameterWidget";
    const string BindingProperty = "Binding";
    const string SecondBindingProperty = "SecondBinding";
    const string SupportProperty = "Support";
    const int TwoDigits = 2;

    /// <summary>The widget number each single-widget kind adds.</summary>
    static readonly Dictionary<string, int> WidgetOfKind = new Dictionary<string, int>
    {
        { ServerLinkConstants.PlanKindSwitch, 13 },
        { ServerLinkConstants.PlanKindCodeSwitch, 8 },
        { ServerLinkConstants.PlanKindColour, 2 },
        { ServerLinkConstants.PlanKindSelector, 3 },
        { ServerLinkConstants.PlanKindTrigger, 4 },
        { ServerLinkConstants.PlanKindPushButton, 9 },
        { ServerLinkConstants.PlanKindStateDisplay, 5 },
        { ServerLinkConstants.PlanKindStateLabel, 7 },
        { ServerLinkConstants.PlanKindScene, 11 },
        { ServerLinkConstants.PlanKindAlarm, 17 },
        { ServerLinkConstants.PlanKindLevel, 12 },
        { ServerLinkConstants.PlanKindWeeklyProgram, 14 },
        { ServerLinkConstants.PlanKindCamera, 18 },
    };
    const int TextDisplayWidget = 6;
    const int NumberWidget = 16;
    const int SetPointWidget = 15;
    const int GaugeWidget = 1;
    const int DimmerWidget = 19;
    const int TwoCommandsWidget = 10;

    /// <summary>A device widget's parts as the plan configures them.</summary>
    public class WidgetParts
    {
        public MonoBehaviour Widget;
        public qorIZorvaParameterController Binding;
        public qorIZorvaParameterController SecondBinding;
        public qorZorvaParameterWidgetSupport Support;
    }

    /// <summary>The widget type of the number, or none while the client has no such widget.</summary>
    public static Type WidgetType(int number)
    {
        return typeof(qorZorvaFloorPlanController).Assembly.GetType(
            WidgetTypePrefix + number.ToString("D" + TwoDigits, CultureInfo.InvariantCulture), false);
    }

    static WidgetParts AddWidget(GameObject carrier, int number)
    {
        Type type = WidgetType(number);
        if (type == null)
            throw new qorZorvaException(CodeLoading, NoWidgetText + number.ToString(CultureInfo.InvariantCulture));
        WidgetParts parts = new WidgetParts();
        parts.Widget = (MonoBehaviour)carrier.AddComponent(type);
        parts.Binding = Property(type, parts.Widget, BindingProperty) as qorIZorvaParameterController;
        parts.SecondBinding = Property(type, parts.Widget, SecondBindingProperty) as qorIZorvaParameterController;
        parts.Support = Property(type, parts.Widget, SupportProperty) as qorZorvaParameterWidgetSupport;
        return parts;
    }

    static object Property(Type type, object target, string name)
    {
        PropertyInfo property = type.GetProperty(name, BindingFlags.Public | BindingFlags.Instance);
        return property != null ? property.GetValue(target, null) : null;
    }

    /// <summary>Shows the style's part of its image, in its colour, on the widget; a failing style is logged and skipped.</summary>
    public void ApplyStyle(Dictionary<string, string> resources, JSONNode styleNode, qorIGui3dController logic)
    {
        try
        {
            qorZorvaFloorPlanStyle style = qorZorvaFloorPlanStyle.Read(styleNode);
            string stored;
            if (style.Image.Length == 0 || !resources.TryGetValue(style.Image, out stored))
                throw new qorZorvaException(CodeLoading, ImageNotNamedText + style.Image + Quote);
            Texture2D texture = TextureNamed(stored);
            qorIGui3dMaterialRenderer surface = logic.GetItem().GetMaterialRenderer();
            PlaceTexture(surface, texture, style);
            surface.SetColor(style.Color);
            surface.SetTexture(texture);
            qorIGui3dTextRenderer text = logic.GetTextRenderer();
            if (text != null)
            {
                text.SetTextColor(style.Color);
                text.Apply();
            }
        }
        catch (Exception e)
        {
            qorUtility.LogWarning(StyleLogPrefix + qorUtility.Describe(e));
        }
    }

    // The dimmer's buttons take their states' looks, but their names stand below them on the
    // panel: in a state's colour (a warm yellow for "On") they were all but invisible there.
    static void KeepPanelInk(qorIGui3dButtonController button)
    {
        qorIGui3dTextRenderer text = button.GetTextRenderer();
        if (text == null)
            return;
        text.SetTextColor(qorGui3dFactory.TextColor);
        text.Apply();
    }

    /// <summary>
    /// An element being built: its button, and its looks, captured one a step (a selector's
    /// looks each lay out their state text; 32 of 256 characters took a second of one frame).
    /// </summary>
    public sealed class ElementBuild
    {
        public qorIGui3dButtonController Button;
        public string Name;
        /// <summary>Every look is captured and the element shows.</summary>
        public bool Done;
        // The widget whose looks are captured; none where the looks are only styled on the button.
        internal WidgetParts Parts;
        internal Dictionary<string, string> Resources;
        internal JSONNode Definition;
        internal List<JSONNode> States;
        internal Action<int> BeforeCapture;
        internal Action AfterLooks;
        internal int Next;
        // Switched off between steps: a part-built element shows nothing and takes no touches.
        internal bool Held;
    }

    // The element whose kind is being set up: its looks are listed on it, not captured at once.
    ElementBuild elementBegun;

    /// <summary>
    /// Builds the element's button and whatever its definition's kind puts on it at once; a failure
    /// is logged and the button is returned as far as it was built.
    /// </summary>
    public qorIGui3dButtonController BuildFromJson(Dictionary<string, string> resources, Dictionary<string, JSONNode> definitions,
                                                   JSONNode definition, JSONNode element, string name, Color color, float scale,
                                                   float factorX, float factorY, int mode)
    {
        ElementBuild build = BeginElement(resources, definitions, definition, element, name, color, scale, factorX, factorY, mode);
        if (build == null)
            return null;
        while (!build.Done)
            ContinueElement(build);
        return build.Button;
    }

    /// <summary>
    /// Begins the element: its button, its kind's widget and the first of its looks; the others are
    /// captured by <see cref="ContinueElement"/>, one a call. None when not even its button is made.
    /// </summary>
    public ElementBuild BeginElement(Dictionary<string, string> resources, Dictionary<string, JSONNode> definitions,
                                     JSONNode definition, JSONNode element, string name, Color color, float scale,
                                     float factorX, float factorY, int mode)
    {
        ElementBuild build = new ElementBuild();
        build.Name = name;
        elementBegun = build;
        try
        {
            qorZorvaFloorPlanElementScope scope =
                new qorZorvaFloorPlanElementScope(this, qorZorvaPlanReading.Integer(definition, ServerLinkConstants.PlanKeyId));
            qorGui3dButtonWidget widget = qorGui3dFactory.CreateButton();
            qorIGui3dButtonController button = widget.GetController();
            build.Button = button;
            qorIGui3dItem item = button.GetItem();
            item.GetGameObject().name = name;
            // The plan's elements differ mostly in colour and in their part of one image: sharing
            // one material lets the renderer draw them together instead of one draw each.
            item.GetMaterialRenderer().ShareMaterial();
            // Each state's colour lies under its pictogram's strokes: on a dark one they are drawn light.
            item.GetMaterialRenderer().SetContrastingInk(true);
            item.GetMaterialRenderer().SetColor(color);
            if (mode == 3)
                item.GetMaterialRenderer().SetHidden(true);
            qorIGui3dTextRenderer text = button.GetTextRenderer();
            text.ShareMaterial();
            text.SetAnchor(TextAnchor.LowerCenter);
            text.SetTextHeight(qorGui3dFactory.TextSize);
            HangTextBelow(text);

            List<JSONNode> states = qorZorvaPlanReading.List(element, ServerLinkConstants.PlanKeyStates);
            BuildKind(resources, definitions, definition, button, scope.ParameterId, name, color, scale, mode, states);
            BuildSettings(definition, button, scope.ParameterId);
        }
        catch (Exception e)
        {
            build.States = null;
            qorUtility.LogError(BuildLogPrefix + name + ": " + qorUtility.Describe(e));
        }
        finally
        {
            elementBegun = null;
        }
        if (build.Button == null)
            return null;
        ContinueElement(build);
        return build;
    }

    /// <summary>
    /// The element's next look captured; after its last (or a failure, logged) the element is done:
    /// switched on again if it was held, and shown as knowing no value yet.
    /// </summary>
    public void ContinueElement(ElementBuild build)
    {
        if (build.Done)
            return;
        GameObject carrier = build.Button.GetItem().GetGameObject();
        bool wasHeld = build.Held && carrier;
        try
        {
            if (build.States != null && build.Next < build.States.Count)
            {
                // A look is captured on the element switched on: switched off, its texts have no
                // extent, and a list entry's name was neither cut to its entry nor set below it.
                // It is off again before the frame draws or runs anything of it.
                if (wasHeld)
                    carrier.SetActive(true);
                CaptureLook(build, build.Next++);
                if (wasHeld && build.Next < build.States.Count)
                    carrier.SetActive(false);
            }
            if (build.States != null && build.Next < build.States.Count)
                return;
            if (wasHeld)
            {
                // Switched on again, the widget showed its first look: the button is left as its
                // last look's capture leaves it, as an element built at once is.
                build.Held = false;
                carrier.SetActive(true);
                if (build.States != null && build.States.Count > 0)
                    RestyleLook(build, build.States.Count - 1);
            }
            if (build.States != null && build.AfterLooks != null)
                build.AfterLooks();
        }
        catch (Exception e)
        {
            qorUtility.LogError(BuildLogPrefix + build.Name + ": " + qorUtility.Describe(e));
        }
        build.Done = true;
        build.States = null;
        if (build.Parts != null)
            build.Parts.Support.EntryText = null;
        if (build.Held)
        {
            build.Held = false;
            if (carrier)
                carrier.SetActive(true);
        }
        if (carrier)
            ShowUnknown(build.Button);
        if (elementsHeld.Remove(carrier) && framesWhileBuilt.Count > 0)
            HandFramesWhileBuilt(carrier);
    }

    // The elements switched off while they are built, and the last frame each of their bindings
    // got meanwhile: handed on once the element is whole.
    readonly HashSet<GameObject> elementsHeld = new HashSet<GameObject>();
    readonly Dictionary<qorIZorvaParameterController, IFrame> framesWhileBuilt = new Dictionary<qorIZorvaParameterController, IFrame>();

    void HandFramesWhileBuilt(GameObject element)
    {
        var waiting = new List<KeyValuePair<qorIZorvaParameterController, IFrame>>();
        foreach (KeyValuePair<qorIZorvaParameterController, IFrame> entry in framesWhileBuilt)
        {
            GameObject of;
            if (elementOfBinding.TryGetValue(entry.Key, out of) && of == element)
                waiting.Add(entry);
        }
        foreach (KeyValuePair<qorIZorvaParameterController, IFrame> entry in waiting)
        {
            framesWhileBuilt.Remove(entry.Key);
            HandTo(entry.Key, entry.Value, entry.Value.GetId());
        }
    }

    /// <summary>
    /// An element left part-built at the end of a call waits switched off on the page it is built
    /// for (which takes it with it when the plan goes), until its last look is captured.
    /// </summary>
    public void HoldElement(ElementBuild build, qorIGui3dItem page)
    {
        if (build.Done || build.Held)
            return;
        GameObject carrier = build.Button.GetItem().GetGameObject();
        build.Held = true;
        elementsHeld.Add(carrier);
        carrier.SetActive(false);
        carrier.transform.parent = page.GetTransform();
    }

    void BuildKind(Dictionary<string, string> resources, Dictionary<string, JSONNode> definitions, JSONNode definition,
                   qorIGui3dButtonController button, int id, string name, Color color, float scale, int mode, List<JSONNode> states)
    {
        string kind = qorZorvaPlanReading.Text(definition, ServerLinkConstants.PlanKeyKind);
        qorIGui3dItem item = button.GetItem();
        qorIGui3dTextRenderer text = button.GetTextRenderer();
        GameObject carrier = item.GetGameObject();
        string display = qorZorvaPlanReading.Text(definition, ServerLinkConstants.PlanKeyDisplay);
        int number;
        // The texts the plan writes on its pictures stand on a backing: in the configuration's
        // colours alone they stood on whatever the picture shows there, white on a light floor.
        if (kind == ServerLinkConstants.PlanKindTextDisplay || kind == ServerLinkConstants.PlanKindStateLabel ||
            kind == ServerLinkConstants.PlanKindText)
            text.SetBacked(true);
        if (kind == ServerLinkConstants.PlanKindTextDisplay)
        {
            if (display == ServerLinkConstants.PlanDisplayPlainText)
            {
                qorIGui3dMaterialRenderer surface = item.GetMaterialRenderer();
                surface.SetEmpty(true);
                surface.Rebuild();
                item.SetEnabled(false);
                text.SetTextColor(color);
                text.SetAnchor(TextAnchor.UpperLeft);
                text.SetOffset(new Vector3(0f, 0f, 0f));
                text.SetTextHeight(qorGui3dFactory.TextSize * scale);
                text.Apply();
                return;
            }
            item.SetEnabled(false);
            text.SetText(DisplayPlaceholder);
            text.SetTextHeight(qorGui3dFactory.TextSize * scale);
            text.SetOffset(new Vector3(0f, 0f, 0f));
            text.Apply();
            WidgetParts displayParts = AddWidget(carrier, TextDisplayWidget);
            qorZorvaParameterWidget06 shown = displayParts.Widget as qorZorvaParameterWidget06;
            if (shown != null)
                shown.TextHeight = text.GetTextHeight();
            Configure(displayParts, resources, definition, button, id, mode, states, null);
        }
        else if (kind == ServerLinkConstants.PlanKindStateDisplay)
        {
            item.SetEnabled(false);
            Configure(AddWidget(carrier, WidgetOfKind[kind]), resources, definition, button, id, mode, states, null);
        }
        else if (kind == ServerLinkConstants.PlanKindStateLabel)
        {
            item.SetEnabled(false);
            // The capture leaves the last state's name: no state is named until the value comes.
            Configure(AddWidget(carrier, WidgetOfKind[kind]), resources, definition, button, id, mode, states,
                      i => ApplyStateLabel(definition, text, i), () =>
                      {
                          text.SetText("");
                          text.Apply();
                      });
        }
        else if (kind == ServerLinkConstants.PlanKindCodeSwitch)
        {
            WidgetParts parts = AddWidget(carrier, WidgetOfKind[kind]);
            qorZorvaParameterWidget08 code = parts.Widget as qorZorvaParameterWidget08;
            if (code != null)
                code.AccessCode = qorZorvaPlanReading.Text(definition, ServerLinkConstants.PlanKeyAccessCode);
            Configure(parts, resources, definition, button, id, mode, states, null);
        }
        else if (kind == ServerLinkConstants.PlanKindNumber)
        {
            bool setPoint = qorZorvaPlanReading.List(definition, ServerLinkConstants.PlanKeyNumberList).Count > 0 ||
                            string.Equals(display, ServerLinkConstants.PlanDisplaySetPoint, StringComparison.OrdinalIgnoreCase);
            Configure(AddWidget(carrier, setPoint ? SetPointWidget : NumberWidget), resources, definition, button, id, mode, states, null);
        }
        else if (kind == ServerLinkConstants.PlanKindGauge)
        {
            WidgetParts parts = AddWidget(carrier, GaugeWidget);
            List<JSONNode> gauges = qorZorvaPlanReading.List(definition, ServerLinkConstants.PlanKeyGaugeList);
            int gaugeId = gauges.Count > 0 ? qorZorvaPlanReading.Integer(gauges[0], ServerLinkConstants.PlanKeyGaugeId) : 0;
            Configure(parts, resources, definition, button, gaugeId, mode, states, null);
            qorZorvaParameterWidget01 gaugeWidget = parts.Widget as qorZorvaParameterWidget01;
            if (gaugeWidget != null && gaugeWidget.Gauge != null)
            {
                qorIGui3dMeterLogic gauge = gaugeWidget.Gauge;
                gauge.SetMinimum(qorZorvaPlanReading.Float(definition, ServerLinkConstants.PlanKeyGaugeMinimum));
                gauge.SetMaximum(qorZorvaPlanReading.Float(definition, ServerLinkConstants.PlanKeyGaugeMaximum));
                gaugeWidget.SetGaugeSegments(qorZorvaPlanReading.Integer(definition, ServerLinkConstants.PlanKeyGaugeSegments),
                                             qorZorvaPlanReading.Integer(definition, ServerLinkConstants.PlanKeyGaugeLayout),
                                             qorZorvaPlanReading.Integer(definition, ServerLinkConstants.PlanKeyGaugeDirection));
            }
        }
        else if (kind == ServerLinkConstants.PlanKindDimmer || kind == ServerLinkConstants.PlanKindTwoCommands)
            BuildGroup(resources, definitions, definition, button, name, mode, states);
        else if (kind == ServerLinkConstants.PlanKindText)
        {
            text.SetText(name);
            text.SetTextHeight(qorGui3dFactory.TextSize * scale);
            text.SetAnchor(TextAnchor.UpperLeft);
            text.SetOffset(new Vector3(0f, 0f, 0f));
            text.SetUnclipped(true);
            text.Apply();
            item.GetMaterialRenderer().SetHidden(true);
            item.SetEnabled(false);
            CaptureStates(null, resources, button, states, null, definition);
        }
        else if (kind == ServerLinkConstants.PlanKindLink)
        {
            string address = qorZorvaPlanReading.Text(definition, ServerLinkConstants.PlanKeyAddress);
            if (address.Length > 0)
            {
                qorZorvaFloorPlanLinkScope link = new qorZorvaFloorPlanLinkScope(address, button);
                button.OnClicked = (qorGui3dButtonHandler)Delegate.Combine(button.OnClicked, new qorGui3dButtonHandler(link.OnClicked));
                button.OnPressed = (qorGui3dButtonHandler)Delegate.Combine(button.OnPressed, new qorGui3dButtonHandler(link.OnLinkPressed));
                button.OnReleased = (qorGui3dButtonHandler)Delegate.Combine(button.OnReleased, new qorGui3dButtonHandler(link.OnLinkReleased));
            }
            CaptureStates(null, resources, button, states, null, definition);
        }
        else if (WidgetOfKind.TryGetValue(kind, out number))
            Configure(AddWidget(carrier, number), resources, definition, button, id, mode, states, null);
        else
            Debug.LogError(UnknownKindText + kind);
    }

    // The standard configuration: mode, parameter, registration, and each state's look captured.
    void Configure(WidgetParts parts, Dictionary<string, string> resources, JSONNode definition, qorIGui3dButtonController button, int id,
                   int mode, List<JSONNode> states, Action<int> beforeCapture, Action afterLooks = null)
    {
        parts.Support.Mode = mode;
        Bind(parts.Binding, definition, id, button);
        CaptureStates(parts, resources, button, states, beforeCapture, definition, afterLooks);
    }

    void Bind(qorIZorvaParameterController binding, JSONNode definition, int id, qorIGui3dButtonController button)
    {
        elementOfBinding[binding] = button.GetItem().GetGameObject();
        boundElements.Add(button.GetItem().GetGameObject());
        binding.ParameterId = id;
        binding.ForceSend = qorZorvaPlanReading.Boolean(definition, ServerLinkConstants.PlanKeyForceSend);
        binding.Label = qorZorvaPlanReading.Text(definition, ServerLinkConstants.PlanKeyLabel);
        RegisterBinding(binding);
    }

    // Each state's look is captured in the element's later steps; a list entry of a state whose
    // definition names it (its state text, as the state labels have theirs) shows that name below
    // its picture, so that entries of one picture can be told apart. Without a widget (a text, a
    // link) each state's style is put on the button alone.
    void CaptureStates(WidgetParts parts, Dictionary<string, string> resources, qorIGui3dButtonController button, List<JSONNode> states,
                       Action<int> beforeCapture, JSONNode definition, Action afterLooks = null)
    {
        ElementBuild build = elementBegun;
        build.Parts = parts;
        build.Resources = resources;
        build.Definition = definition;
        build.States = states;
        build.BeforeCapture = beforeCapture;
        build.AfterLooks = afterLooks;
        build.Next = 0;
    }

    // The look's style on the button again, as its capture put it there, without capturing it.
    void RestyleLook(ElementBuild build, int i)
    {
        ApplyStyle(build.Resources, build.States[i], build.Button);
        if (build.Parts != null && build.BeforeCapture != null)
            build.BeforeCapture(i);
    }

    void CaptureLook(ElementBuild build, int i)
    {
        ApplyStyle(build.Resources, build.States[i], build.Button);
        WidgetParts parts = build.Parts;
        if (parts == null)
            return;
        if (build.BeforeCapture != null)
            build.BeforeCapture(i);
        parts.Support.EntryText = qorZorvaPlanReading.Text(build.Definition, ServerLinkConstants.PlanStateTextPrefix + i.ToString(CultureInfo.InvariantCulture));
        parts.Support.CaptureState(i);
    }

    // A state label's text and text colour for state i, from its definition.
    static void ApplyStateLabel(JSONNode definition, qorIGui3dTextRenderer text, int i)
    {
        string index = i.ToString(CultureInfo.InvariantCulture);
        text.SetText(qorZorvaPlanReading.Text(definition, ServerLinkConstants.PlanStateTextPrefix + index));
        text.SetTextColor(StateColor(qorZorvaPlanReading.Text(definition, ServerLinkConstants.PlanStateColourPrefix + index)));
        text.Apply();
    }

    /// <summary>The colour of a text "#RRGGBB" (the mark removed wherever it stands), full alpha; what cannot be read is 0.</summary>
    public static Color StateColor(string written)
    {
        string hex = (written ?? "").Replace(ServerLinkConstants.PlanColourMark, "");
        return new Color(HexByte(hex, 0) / 255f, HexByte(hex, 2) / 255f, HexByte(hex, 4) / 255f, 1f);
    }

    static int HexByte(string hex, int at)
    {
        int value;
        if (hex.Length < at + 2 || !int.TryParse(hex.Substring(at, 2), NumberStyles.AllowHexSpecifier, CultureInfo.InvariantCulture, out value))
            return 0;
        return value;
    }

    // A dimmer group: the dimmer on a switch and a level parameter, or two commands.
    void BuildGroup(Dictionary<string, string> resources, Dictionary<string, JSONNode> definitions, JSONNode definition,
                    qorIGui3dButtonController button, string name, int mode, List<JSONNode> states)
    {
        string option = qorZorvaPlanReading.Text(definition, ServerLinkConstants.PlanKeyGroup);
        List<JSONNode> group = qorZorvaPlanReading.List(definition, ServerLinkConstants.PlanKeyGroupList);
        GameObject carrier = button.GetItem().GetGameObject();
        WidgetParts parts;
        if (option == ServerLinkConstants.PlanGroupDimmer)
        {
            parts = AddWidget(carrier, DimmerWidget);
            parts.Support.Mode = mode;
            qorZorvaParameterWidget19 dimmerWidget = parts.Widget as qorZorvaParameterWidget19;
            qorIGui3dDimmerLogic dimmer = dimmerWidget != null ? dimmerWidget.Dimmer : null;
            if (dimmer != null)
            {
                dimmer.GetTextRenderer().SetText(name);
                dimmer.GetTextRenderer().Apply();
            }
            foreach (JSONNode entry in group)
            {
                if (qorZorvaPlanReading.Has(entry, ServerLinkConstants.PlanKindSwitch))
                {
                    int switchId = qorZorvaPlanReading.Integer(entry, ServerLinkConstants.PlanKindSwitch);
                    Bind(parts.Binding, definition, switchId, button);
                    JSONNode looks;
                    if (dimmer != null && definitions.TryGetValue(switchId.ToString(CultureInfo.InvariantCulture), out looks))
                    {
                        List<JSONNode> switchStates = qorZorvaPlanReading.List(looks, ServerLinkConstants.PlanKeyStates);
                        if (switchStates.Count > 0)
                            ApplyStyle(resources, switchStates[0], dimmer.GetOffButton());
                        if (switchStates.Count > 1)
                            ApplyStyle(resources, switchStates[1], dimmer.GetOnButton());
                        KeepPanelInk(dimmer.GetOffButton());
                        KeepPanelInk(dimmer.GetOnButton());
                    }
                }
                else if (qorZorvaPlanReading.Has(entry, ServerLinkConstants.PlanKeyGroupLevel))
                    Bind(parts.SecondBinding, definition, qorZorvaPlanReading.Integer(entry, ServerLinkConstants.PlanKeyGroupLevel), button);
            }
        }
        else if (option == ServerLinkConstants.PlanKindTwoCommands)
        {
            parts = AddWidget(carrier, TwoCommandsWidget);
            parts.Support.Mode = mode;
            if (group.Count >= 2)
            {
                if (group[0] != null)
                    Bind(parts.Binding, definition, EntryNumber(group[0]), button);
                if (group[1] != null)
                    Bind(parts.SecondBinding, definition, EntryNumber(group[1]), button);
            }
        }
        else
            return;
        CaptureStates(parts, resources, button, states, null, definition);
    }

    static int EntryNumber(JSONNode entry)
    {
        if (entry is JSONObjectNode || entry is JSONListNode)
            return 0;
        return entry.IntegerValue;
    }

    // What a definition's configuration text sets up: the mode of its settings, and a presence
    // detector's beacon. Read once a definition.
    sealed class ElementSettings
    {
        public string Mode = "";
        public string Uuid = "";
        public string Region = "";
        public int Minor;
        public int Major;
    }

    readonly Dictionary<string, ElementSettings> settingsOfDefinition = new Dictionary<string, ElementSettings>();
    // The elements given a parameter in the build under way, until their build ends.
    readonly HashSet<GameObject> boundElements = new HashSet<GameObject>();

    ElementSettings SettingsOf(JSONNode definition)
    {
        string key = qorZorvaPlanReading.Text(definition, ServerLinkConstants.PlanKeyId);
        ElementSettings found;
        if (settingsOfDefinition.TryGetValue(key, out found))
            return found;
        found = new ElementSettings();
        settingsOfDefinition[key] = found;
        string configuration = qorZorvaPlanReading.Text(definition, ServerLinkConstants.PlanKeyConfiguration);
        if (configuration.Length == 0)
            return found;
        JSONNode settings;
        try
        {
            settings = qorZorvaPlanReading.Member(JSONText.Parse(configuration), ServerLinkConstants.PlanKeySettings);
        }
        catch (Exception)
        {
            return found;
        }
        found.Mode = qorZorvaPlanReading.Text(settings, ServerLinkConstants.PlanKeyMode);
        found.Uuid = qorZorvaPlanReading.Text(settings, ServerLinkConstants.PlanKeyUuid);
        found.Region = qorZorvaPlanReading.Text(settings, ServerLinkConstants.PlanKeyRegion);
        found.Minor = qorZorvaPlanReading.Integer(settings, ServerLinkConstants.PlanKeyMinor);
        found.Major = qorZorvaPlanReading.Integer(settings, ServerLinkConstants.PlanKeyMajor);
        return found;
    }

    // A presence detector with everything its beacon needs.
    static bool RangesBeacon(ElementSettings settings)
    {
        return settings.Mode == ServerLinkConstants.PlanModePresence && settings.Uuid.Length > 0 && settings.Region.Length > 0 &&
               settings.Minor > 0 && settings.Major > 0;
    }

    /// <summary>
    /// What an element's definition sets up beside its widget, once for each definition the plan's
    /// elements name, as the tab of the first area naming it is made, whether the area is built or
    /// not: a presence detector ranges its beacon, a position parameter receives cell commands and
    /// reports.
    /// </summary>
    public void RegisterSettings(JSONNode definition)
    {
        // One handler a definition: a handler an element, each joined to a delegate that copies
        // all those before it, froze 80,000 elements naming one presence detector for minutes.
        if (definition == null || !definitionsRegistered.Add(definition))
            return;
        ElementSettings settings = SettingsOf(definition);
        int id = qorZorvaPlanReading.Integer(definition, ServerLinkConstants.PlanKeyId);
        if (RangesBeacon(settings))
        {
            qorBeaconReceiverComponent shared = qorVaravUtility.CreateSingleton(settings.Uuid, settings.Region);
            qorIIBeaconReceiverController receiver = shared.Controller;
            beaconReceiver = receiver;
            qorZorvaFloorPlanBeaconScope beacon = new qorZorvaFloorPlanBeaconScope(this, id, settings.Uuid, settings.Major, settings.Minor);
            receiver.RangedHandler = (Action<qorIIBeaconReceiverController, List<Beacon>>)Delegate.Combine(receiver.RangedHandler,
                new Action<qorIIBeaconReceiverController, List<Beacon>>(beacon.OnBeaconsRanged));
        }
        else if (settings.Mode == ServerLinkConstants.PlanModePosition)
            AddPositionId(id);
    }

    // A presence detector's element takes no touches: it only reports its beacon.
    void BuildSettings(JSONNode definition, qorIGui3dButtonController button, int id)
    {
        if (RangesBeacon(SettingsOf(definition)))
            button.GetItem().SetEnabled(false);
    }
}

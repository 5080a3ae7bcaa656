using System.Globalization;
using VaravEngine;

/// <summary>
/// The stepper's controller: a slider in the middle fifth-to-four-fifths of the box, a decrease
/// button on its left and an increase button on its right. A tap on a button moves the value by
/// one step; the stepper's component repeats the step while a button is held.
/// </summary>
public class qorGui3dTimedLogic : qorIGui3dStepperLogic
{
    const string IncreaseLabel = "+";
    const string DecreaseLabel = "-";
    // A step without a decimal point shows as many decimals as this text is long.
    const string WholeStepDecimals = "";
    const string NumberFormat = "F";
    const float ButtonShare = 0.2f;

    /// <summary>Formats the slider's value with the decimals counted at the last layout and the stepper's unit.</summary>
    public class ValueFormat
    {
        readonly qorGui3dTimedLogic owner;
        readonly string decimals;

        public ValueFormat(qorGui3dTimedLogic owner, string decimals)
        {
            this.owner = owner;
            this.decimals = decimals;
        }

        public string Decimals { get { return decimals; } }

        // The invariant culture, so that a device set to decimal commas neither miscounts nor
        // rounds a half step away.
        public string Format(float value)
        {
            string number = value.ToString(NumberFormat + decimals, CultureInfo.InvariantCulture);
            string unit = owner.unit;
            return string.IsNullOrEmpty(unit) ? number : number + qorGui3dTextLogic.ValueSeparator + unit;
        }
    }

    qorGui3dItemBase item;
    qorGui3dTextRenderer textRenderer;
    qorIGui3dSliderLogic range;
    qorIGui3dButtonController increaseButton;
    qorIGui3dButtonController decreaseButton;
    string unit = "";
    ValueFormat format;

    public qorGui3dTimedLogic()
    {
    }

    public void Initialize(GameObject gameObject)
    {
        item = qorGui3dItemBase.Create(gameObject, this, OnScreenChanged, OnLayerChanged, OnSizeChanged);

        textRenderer = new qorGui3dTextRenderer();
        textRenderer.Init();
        Attach(textRenderer.GetTransform(), gameObject);

        qorGui3dSliderWidget slider = qorGui3dFactory.CreateSlider();
        Attach(slider.transform, gameObject);
        range = slider.GetController();
        range.GetItem().GetMaterialRenderer().SetColor(qorGui3dFactory.NormalColor);
        range.Refresh();

        increaseButton = MakeButton(gameObject, IncreaseLabel, OnIncreasePressed, OnIncreaseReleased, OnIncreaseTapped);
        decreaseButton = MakeButton(gameObject, DecreaseLabel, OnDecreasePressed, OnDecreaseReleased, OnDecreaseTapped);
    }

    public void Release()
    {
        item.Release();
    }

    static void Attach(Transform part, GameObject root)
    {
        part.parent = root.transform;
        part.localPosition = new Vector3(0f, 0f, -0.01f);
    }

    static qorIGui3dButtonController MakeButton(GameObject root, string label, qorSelectionManager.SelectionHandler pressed,
                                                qorSelectionManager.SelectionHandler released,
                                                qorSelectionManager.SelectionHandler tapped)
    {
        qorGui3dButtonWidget widget = qorGui3dFactory.CreateButton();
        Attach(widget.transform, root);
        qorGui3dButtonLogic button = widget.GetController();
        qorGestureState gestures = button.GetItem().GetGestureState();
        gestures.SetOnPressBegin(Combine(gestures.GetOnPressBegin(), pressed));
        gestures.SetOnPressEnd(Combine(gestures.GetOnPressEnd(), released));
        gestures.SetOnClick(Combine(gestures.GetOnClick(), tapped));
        button.GetItem().GetMaterialRenderer().SetColor(qorGui3dFactory.NormalColor);
        qorIGui3dTextRenderer text = button.GetTextRenderer();
        text.SetAnchor(TextAnchor.MiddleCenter);
        text.SetTextHeight(qorGui3dFactory.TextSize * 2f);
        text.SetText(label);
        return button;
    }

    public qorIGui3dItem GetItem() { return item; }
    public qorIGui3dTextRenderer GetTextRenderer() { return textRenderer; }
    public qorIGui3dPanelLogic AsPanel() { return null; }
    public qorIGui3dMeterLogic AsMeter() { return null; }
    public qorIGui3dGroupLogic AsGroup() { return null; }
    public qorIGui3dLineLogic AsLine() { return null; }
    public qorIGui3dButtonController AsButton() { return null; }
    public qorIGui3dTextController AsText() { return null; }
    public qorIGui3dLoginController AsLogin() { return null; }
    public qorIGui3dSliderLogic AsSlider() { return null; }
    public qorIGui3dStepperLogic AsStepper() { return this; }
    public qorIGui3dButtonPanelLogic AsButtonPanel() { return null; }
    public qorIGui3dChoiceLogic AsChoice() { return null; }
    public qorIGui3dDimmerLogic AsDimmer() { return null; }
    public qorIGui3dDialogLogic AsDialog() { return null; }
    public qorIGui3dSpareLogic AsSpare() { return null; }
    public qorIGui3dColorPickerLogic AsColorPicker() { return null; }
    public qorIGui3dScrollListLogic AsScrollList() { return null; }
    public qorIGui3dTabListController AsTabList() { return null; }
    public qorIGui3dVideoStreamController AsVideoStream() { return null; }

    public qorIGui3dSliderLogic GetRange() { return range; }
    public qorIGui3dController GetIncreaseButton() { return increaseButton; }
    public qorIGui3dController GetDecreaseButton() { return decreaseButton; }
    public float GetMinimum() { return range.GetMinimum(); }
    public void SetMinimum(float minimum) { range.SetMinimum(minimum); }
    public float GetMaximum() { return range.GetMaximum(); }
    public void SetMaximum(float maximum) { range.SetMaximum(maximum); }
    public float GetStep() { return range.GetStep(); }
    public void SetStep(float step) { range.SetStep(step); }
    public float GetValue() { return range.GetValue(); }
    public void SetValue(float value) { range.SetValue(value); }
    public string GetUnit() { return unit; }
    public void SetUnit(string value) { unit = value ?? ""; }

    /// <summary>The formatter the last layout installed; null before the first.</summary>
    public ValueFormat GetValueFormat() { return format; }

    public void Refresh()
    {
        Layout();
    }

    /// <summary>The decimals a step shows: those of its invariant text, or the whole-step count.</summary>
    public static string CountDecimals(float step)
    {
        string text = step.ToString(CultureInfo.InvariantCulture);
        int point = text.IndexOf('.');
        int count = point < 0 ? WholeStepDecimals.Length : text.Length - point - 1;
        return count.ToString(CultureInfo.InvariantCulture);
    }

    // Decrease [0, 0.2 W], slider [0.2 W, 0.8 W], increase [0.8 W, W], all the box's height.
    void Layout()
    {
        Vector3 box = item.GetSize();
        textRenderer.SetBoxSize(box);
        textRenderer.Apply();
        float buttonWidth = ButtonShare * box.x;
        float rangeWidth = (1f - 2f * ButtonShare) * box.x;
        qorIGui3dItem decrease = decreaseButton.GetItem();
        decrease.SetSize(new Vector3(buttonWidth, box.y, 0f));
        decrease.GetTransform().localPosition = new Vector3(0f, 0f, -0.01f);
        qorIGui3dItem increase = increaseButton.GetItem();
        increase.SetSize(new Vector3(buttonWidth, box.y, 0f));
        qorIGui3dItem slider = range.GetItem();
        slider.SetSize(new Vector3(rangeWidth, box.y, 0f));

        format = new ValueFormat(this, CountDecimals(GetStep()));
        range.Formatter = format.Format;

        Transform sliderTransform = slider.GetTransform();
        sliderTransform.localPosition = new Vector3(decrease.GetSize().x, 0f, sliderTransform.localPosition.z);
        increase.GetTransform().localPosition = new Vector3(rangeWidth + increase.GetSize().x, 0f, -0.01f);
        range.Refresh();
    }

    void OnScreenChanged(float width, float height)
    {
        textRenderer.SetBoxSize(item.GetSize());
        textRenderer.Apply();
    }

    void OnSizeChanged(qorIGui3dItem changed, Vector3 size, Vector3 previousSize)
    {
        Layout();
    }

    void OnLayerChanged(GameObject gameObject, int previousLayer)
    {
        decreaseButton.GetItem().SetLayer(gameObject.layer);
        increaseButton.GetItem().SetLayer(gameObject.layer);
        range.GetItem().SetLayer(gameObject.layer);
        textRenderer.GetGameObject().layer = gameObject.layer;
    }

    void OnIncreasePressed(qorSelectionManager.SelectionData data) { Colour(increaseButton, qorGui3dFactory.HighlightColor); }
    void OnIncreaseReleased(qorSelectionManager.SelectionData data) { Colour(increaseButton, qorGui3dFactory.NormalColor); }
    void OnDecreasePressed(qorSelectionManager.SelectionData data) { Colour(decreaseButton, qorGui3dFactory.HighlightColor); }
    void OnDecreaseReleased(qorSelectionManager.SelectionData data) { Colour(decreaseButton, qorGui3dFactory.NormalColor); }
    void OnIncreaseTapped(qorSelectionManager.SelectionData data) { SetValue(GetValue() + GetStep()); }
    void OnDecreaseTapped(qorSelectionManager.SelectionData data) { SetValue(GetValue() - GetStep()); }

    static void Colour(qorIGui3dController button, Color colour)
    {
        button.GetItem().GetMaterialRenderer().SetColor(colour);
    }

    static qorSelectionManager.SelectionHandler Combine(qorSelectionManager.SelectionHandler current,
                                                        qorSelectionManager.SelectionHandler handler)
    {
        return (qorSelectionManager.SelectionHandler)System.Delegate.Combine(current, handler);
    }
}

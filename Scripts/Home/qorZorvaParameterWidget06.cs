using System.Globalization;
using qor.Zorva;
using VaravEngine;

/// <summary>
/// Shows the parameter's value as text at the carrier's upper left, without a background of its
/// own: a number with a unit is written in the display's number format, the unit dropped. It
/// sends nothing and takes no touches.
/// </summary>
public class qorZorvaParameterWidget06 : MonoBehaviour
{
    const string ReadLogPrefix = "device widget 06: the value could not be read: ";
    /// <summary>
    /// A text is drawn no smaller than this share of its height: past what its box holds so, it is
    /// cut at its end with an ellipsis (two of the fitting's steps down, 9 pixels of 11). Made smaller
    /// to fit, it was drawn 4 to 7 pixels high.
    /// </summary>
    public const float ReadableShare = 0.8f;
    // Each cut keeps this share of the characters; after the last a text is as short as it gets.
    const float CutShare = 0.6f;
    const int MostCuts = 10;

    readonly qorZorvaParameterBinding binding;
    readonly qorZorvaParameterWidgetSupport support;
    qorIGui3dButtonController carrier;

    public qorZorvaParameterWidget06()
    {
        binding = new qorZorvaParameterBinding();
        binding.Values = qorZorvaValueLimits.Of(ServerLinkConstants.PlanKindTextDisplay);
        support = new qorZorvaParameterWidgetSupport();
    }

    /// <summary>The text's height before it is fitted into the carrier; 0 leaves the text as it comes, unfitted.</summary>
    public float TextHeight;

    public qorZorvaParameterBinding Binding { get { return binding; } }
    public qorZorvaParameterWidgetSupport Support { get { return support; } }

    void Awake()
    {
        useGUILayout = false;
        qorZorvaParameterWidgets.AddFrameHandler(binding, OnFrame);
        carrier = qorZorvaParameterWidgets.FindCarrier(this);
        if (carrier != null)
            carrier.GetItem().SetEnabled(false);
        qorZorvaParameterWidgets.AddStateProvider(support, CaptureState);
    }

    void Start()
    {
        Prepare();
    }

    void OnEnable()
    {
        Refresh();
    }

    /// <summary>The carrier draws no background quad, and its text starts at its upper left.</summary>
    public void Prepare()
    {
        if (carrier == null)
            return;
        qorIGui3dItem item = carrier.GetItem();
        qorIGui3dMaterialRenderer background = item.GetMaterialRenderer();
        background.SetEmpty(true);
        item.SetEnabled(false);
        background.Rebuild();
        qorIGui3dTextRenderer text = carrier.GetTextRenderer();
        text.SetAnchor(TextAnchor.UpperLeft);
        text.Apply();
    }

    /// <summary>The text the display shows for a value text.</summary>
    public static string DisplayText(string value)
    {
        if (value == qorZorvaClientConstants.DisplayNoValueText)
            value = qorZorvaClientConstants.DisplayNoValueShown;
        bool hadSpace;
        string head = qorZorvaParameterWidgets.BeforeSpace(value, out hadSpace);
        float number;
        if (hadSpace && qorZorvaParameterWidgets.TryParseNumber(head, out number))
            return number.ToString(qorZorvaClientConstants.DisplayNumberFormat, CultureInfo.CurrentCulture);
        return value;
    }

    public void OnFrame(IFrame frame)
    {
        string value;
        try
        {
            value = frame.GetValueString();
        }
        catch (System.Exception e)
        {
            qorUtility.LogWarning(ReadLogPrefix + qorUtility.Describe(e));
            value = "";
        }
        string shown = DisplayText(value);
        if (carrier != null)
        {
            // Every value inside the carrier: "Good morning" ran across the wall beside it.
            qorIGui3dTextRenderer text = carrier.GetTextRenderer();
            Vector3 box = carrier.GetItem().GetSize();
            if (TextHeight > 0f && box.x > 0f && box.y > 0f)
                FitReadably(text, Lines(shown), new Vector2(box.x, box.y));
            else
                text.SetText(shown);
        }
        Refresh();
    }

    /// <summary>
    /// The text with each run of line breaks and other control characters as one line break, and
    /// none at its ends: 159 line breaks drew a bar as tall as the plan.
    /// </summary>
    public static string Lines(string text)
    {
        if (string.IsNullOrEmpty(text))
            return text ?? string.Empty;
        var lines = new System.Text.StringBuilder(text.Length);
        bool broken = false;
        foreach (char c in text)
        {
            if (char.IsControl(c))
            {
                broken = lines.Length > 0;
                continue;
            }
            if (broken)
                lines.Append('\n');
            broken = false;
            lines.Append(c);
        }
        return lines.ToString();
    }

    // The characters the last texts in this box kept: a display's next value (a counter, a time,
    // a message) is much like the one before, and is cut there at once instead of fitted at every
    // length on the way down. One that fits so with room to spare is tried whole, unless a text of
    // its length was tried whole in vain already.
    int readableLength = int.MaxValue;
    int failedWholeLength = int.MaxValue;
    Vector2 readableBox;

    // Fitted into the box at its height or a little smaller; a text that would be drawn smaller
    // still is cut shorter until it is not.
    void FitReadably(qorIGui3dTextRenderer text, string shown, Vector2 box)
    {
        if (box != readableBox)
        {
            readableBox = box;
            readableLength = int.MaxValue;
            failedWholeLength = int.MaxValue;
        }
        string whole = shown;
        bool preCut = shown.Length > readableLength;
        if (preCut)
            shown = qorZorvaValueCheck.Cut(shown, readableLength);
        qorZorvaFloorPlanController.FitWordsInto(text, shown, TextHeight, box);
        // Cut there and drawn at its full height, the text had room to spare (narrower letters than
        // the ones the length came from).
        if (preCut && text.GetTextHeight() >= TextHeight && whole.Length < failedWholeLength)
        {
            qorZorvaFloorPlanController.FitWordsInto(text, whole, TextHeight, box);
            if (text.GetTextHeight() >= TextHeight * ReadableShare)
            {
                readableLength = int.MaxValue;
                failedWholeLength = int.MaxValue;
                return;
            }
            failedWholeLength = whole.Length;
            qorZorvaFloorPlanController.FitWordsInto(text, shown, TextHeight, box);
        }
        bool cut = false;
        for (int step = 0; step < MostCuts && text.GetTextHeight() < TextHeight * ReadableShare && shown.Length > 1; step++)
        {
            shown = qorZorvaValueCheck.Cut(shown, Mathf.Max(1, (int)(shown.Length * CutShare)));
            qorZorvaFloorPlanController.FitWordsInto(text, shown, TextHeight, box);
            cut = true;
        }
        if (cut)
            readableLength = shown.Length;
    }

    public object CaptureState(int key)
    {
        if (carrier == null)
            return null;
        qorIGui3dMaterialRenderer background = carrier.GetItem().GetMaterialRenderer();
        qorZorvaParameterState06 state = new qorZorvaParameterState06();
        state.TextureOffset = background.GetTextureOffset();
        state.TextureScale = background.GetTextureScale();
        state.Texture = background.GetTexture();
        state.MainColor = background.GetColor();
        state.TextColor = carrier.GetTextRenderer().GetTextColor();
        return state;
    }

    // The toolkit's text takes a new text or colour only when rebuilt, so the text is rebuilt in
    // every mode: a display that applies its look would otherwise never show what it received.
    public void Refresh()
    {
        if (binding.Pending || carrier == null)
            return;
        qorIGui3dTextRenderer text = carrier.GetTextRenderer();
        int mode = support.Mode;
        if (mode < 0 || mode > 2)
        {
            qorZorvaParameterState06 state = support.GetState(0) as qorZorvaParameterState06;
            if (state != null)
            {
                qorIGui3dMaterialRenderer background = carrier.GetItem().GetMaterialRenderer();
                background.SetTextureOffset(state.TextureOffset);
                background.SetTextureScale(state.TextureScale);
                background.SetTexture(state.Texture);
                background.SetColor(state.MainColor);
                text.SetTextColor(state.TextColor);
            }
        }
        text.Apply();
    }
}

using System.Globalization;
using qor.Zorva;
using VaravEngine;

/// <summary>
/// Shows the parameter's value as text at the carrier's upper left, without a background of its
/// own: a number with a unit is written in the display's number format, the unit dropped. It
/// sends nothing; it takes a touch only while its text is cut to its box, and a tap then opens the
/// whole text across the screen, over the shade, closed again by a tap.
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
    /// <summary>The whole text's pop-up is the view's width less this margin.</summary>
    public const float WholeTextMargin = 0.1f;

    readonly qorZorvaParameterBinding binding;
    readonly qorZorvaParameterWidgetSupport support;
    qorIGui3dButtonController carrier;
    // What the display would show were its box large enough, and whether its box shows less.
    string whole = string.Empty;
    bool cut;
    qorIGui3dButtonController wholeText;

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
    /// <summary>Whether the text drawn is less than the whole one.</summary>
    public bool IsCut { get { return cut; } }
    /// <summary>The pop-up of the whole text; null until first opened.</summary>
    public qorIGui3dButtonController WholeText { get { return wholeText; } }

    void Awake()
    {
        useGUILayout = false;
        qorZorvaParameterWidgets.AddFrameHandler(binding, OnFrame);
        carrier = qorZorvaParameterWidgets.FindCarrier(this);
        if (carrier != null)
        {
            carrier.GetItem().SetEnabled(false);
            qorGestureState gestures = carrier.GetItem().GetGestureState();
            gestures.SetOnClick((qorSelectionManager.SelectionHandler)System.Delegate.Combine(
                gestures.GetOnClick(), new qorSelectionManager.SelectionHandler(OnCarrierClicked)));
        }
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
        item.SetEnabled(cut);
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
            whole = Lines(shown);
            if (TextHeight > 0f && box.x > 0f && box.y > 0f)
            {
                FitReadably(text, whole, new Vector2(box.x, box.y));
                cut = !SameLetters(text.GetText(), whole);
            }
            else
            {
                text.SetText(shown);
                cut = false;
            }
            carrier.GetItem().SetEnabled(cut);
            if (wholeText != null && wholeText.GetItem().GetGameObject().activeSelf)
                ShowWhole();
        }
        Refresh();
    }

    // The fitted text is the whole one when only its spacing differs: the fitting wraps lines at
    // spaces, and cuts where it drops words, letters or lines.
    static bool SameLetters(string fitted, string whole)
    {
        int i = 0, j = 0;
        fitted = fitted ?? string.Empty;
        while (true)
        {
            while (i < fitted.Length && char.IsWhiteSpace(fitted[i]))
                i++;
            while (j < whole.Length && char.IsWhiteSpace(whole[j]))
                j++;
            if (i == fitted.Length || j == whole.Length)
                return i == fitted.Length && j == whole.Length;
            if (fitted[i++] != whole[j++])
                return false;
        }
    }

    void OnCarrierClicked(qorSelectionManager.SelectionData data)
    {
        if (!cut || carrier == null)
            return;
        if (wholeText == null)
        {
            wholeText = qorGui3dFactory.CreateButton().GetController();
            qorZorvaParameterPopups.Adopt(this, wholeText.GetItem(), carrier);
            // A tap on the text falls through to the shade and closes it, as a tap beside it does.
            wholeText.GetItem().SetEnabled(false);
        }
        qorIGui3dItem item = wholeText.GetItem();
        item.GetGameObject().SetActive(true);
        ShowWhole();
        qorZorvaParameterPopups.PlaceOnScreenShaded(item, OnWholeClosed);
    }

    void OnWholeClosed()
    {
        if (wholeText != null)
            wholeText.GetItem().GetGameObject().SetActive(false);
    }

    // The whole text at the display's own height, in lines as wide as the view, a word wider than
    // a line broken across lines; its breaks kept while they leave it room on the screen.
    void ShowWhole()
    {
        // Unscaled first: the text measures in the world.
        qorZorvaParameterPopups.Unscale(wholeText.GetItem());
        qorIGui3dTextRenderer text = wholeText.GetTextRenderer();
        qorIGui3dTextRenderer own = carrier.GetTextRenderer();
        float height = (TextHeight > 0f ? TextHeight : own.GetTextHeight()) * Mathf.Abs(own.GetTransform().lossyScale.y);
        Vector3 view = qorGui3dFactory.GuiCamera.GetVisibleSize();
        float width = view.x - WholeTextMargin;
        float pad = height * 0.5f;
        text.SetTextHeight(height);
        text.SetAnchor(TextAnchor.MiddleCenter);
        text.SetTextColor(qorGui3dFactory.TextColor);
        string lines = Wrapped(text, whole, width - 2f * pad);
        if (text.MeasureText(lines).y > view.y - WholeTextMargin - 2f * pad)
            lines = Wrapped(text, whole.Replace('\n', ' '), width - 2f * pad);
        text.SetText(lines);
        float tall = Mathf.Min(text.MeasureText(lines).y + 2f * pad, view.y - WholeTextMargin);
        wholeText.GetItem().SetSize(new Vector3(width, tall, 0f));
        text.Apply();
    }

    /// <summary>The text in lines no wider than the width, broken at spaces and, in a word wider than a line, between letters.</summary>
    public static string Wrapped(qorIGui3dTextRenderer text, string words, float width)
    {
        var lines = new System.Collections.Generic.List<string>();
        foreach (string paragraph in (words ?? string.Empty).Split('\n'))
        {
            string line = string.Empty;
            foreach (string word in paragraph.Split(' '))
            {
                string candidate = line.Length == 0 ? word : line + " " + word;
                if (text.MeasureText(candidate).x <= width)
                {
                    line = candidate;
                    continue;
                }
                if (line.Length > 0)
                    lines.Add(line);
                line = word;
                while (line.Length > 1 && text.MeasureText(line).x > width)
                {
                    int keep = line.Length - 1;
                    while (keep > 1 && text.MeasureText(line.Substring(0, keep)).x > width)
                        keep--;
                    if (keep > 1 && char.IsLowSurrogate(line[keep]))
                        keep--;
                    lines.Add(line.Substring(0, keep));
                    line = line.Substring(keep);
                }
            }
            lines.Add(line);
        }
        return string.Join("\n", lines.ToArray());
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

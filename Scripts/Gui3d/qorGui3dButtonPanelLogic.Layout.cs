using VaravEngine;

// Where the parts go: pure geometry from the panel's size, its corner radius, the style's text
// size, the title's height and the hour sliders' formatter; nothing is created or edited.
public partial class qorGui3dButtonPanelLogic
{
    /// <summary>
    /// The title at the top centre, two tool buttons at the top left and three at the top right,
    /// the day row along the bottom, the hour sliders standing above it with their labels under
    /// them, and one text size for the sliders' values that fits the widest value in a column.
    /// </summary>
    public void Layout()
    {
        qorIGui3dMaterialRenderer surface = item.GetMaterialRenderer();
        surface.Rebuild();
        Vector3 size = item.GetSize();
        float width = size.x;
        float height = size.y;
        valueTip.SetBoxSize(size);
        titleText.SetBoxSize(size);

        float radius = surface.GetCornerRadius();
        float margin = radius * 0.5f;
        titleText.SetOffset(new Vector3(0f, -radius, 0f));
        titleText.Apply();
        float title = TitleHeight();

        Vector3 toolSize = new Vector3(ToolSide, ToolSide, 0f);
        PlaceTool(deactivateButton, toolSize, margin, title);
        PlaceTool(activateButton, toolSize, margin + Gap + ToolSide, title);
        float toolStep = ToolSide + margin + HalfGap;
        PlaceTool(copyButton, toolSize, width - 3f * toolStep, title);
        PlaceTool(pasteButton, toolSize, width - 2f * toolStep, title);
        PlaceTool(multiDayButton, toolSize, width - toolStep, title);

        float dayColumn = (width - 2f * margin) / Days;
        float dayTop = -(height - (margin + RowUnit));
        for (int d = 0; d < Days; d++)
        {
            qorIGui3dItem day = dayButtons[d].GetItem();
            day.SetSize(new Vector3(dayColumn - Gap, RowUnit, 0f));
            day.GetTransform().localPosition = new Vector3(margin + HalfGap + dayColumn * d, dayTop, PartDepth);
        }

        float length = height - (TitleHeight() + RowUnit * 3.5f);
        float hourColumn = (width - 2f * margin) / Hours;
        float rangeBase = dayTop + Gap + RowUnit * 0.5f;
        float textSize = qorGui3dFactory.TextSize;
        for (int h = 0; h < Hours; h++)
        {
            float x = margin + HalfGap + hourColumn * h;
            qorIGui3dSliderLogic range = hourRanges[h];
            qorIGui3dItem rangeItem = range.GetItem();
            rangeItem.SetSize(new Vector3(length, hourColumn - Gap, 0f));
            rangeItem.GetTransform().localPosition = new Vector3(x, rangeBase, PartDepth);
            if (h == 0 && range.Formatter != null)
                textSize = FittedTextSize(range);
            range.GetTextRenderer().SetTextHeight(textSize * 0.75f);
            range.Refresh();

            qorGui3dTextRenderer label = hourLabels[h];
            label.SetBoxSize(item.GetSize());
            label.SetOffset(new Vector3(x + margin + Gap, rangeBase - 2f * Gap, 0f));
            label.Apply();
        }
    }

    void PlaceTool(qorIGui3dButtonController button, Vector3 size, float x, float title)
    {
        qorIGui3dItem tool = button.GetItem();
        tool.SetSize(size);
        tool.GetTransform().localPosition = new Vector3(x, -title, PartDepth);
    }

    /// <summary>The title's rendered height.</summary>
    protected virtual float TitleHeight()
    {
        return titleText.GetBounds().Size.y;
    }

    // The style's text size, or less when the longer of the formatted ends would not fit the width
    // of a column. The text is measured at the style's size, so that the answer does not depend on
    // the size an earlier layout left the value texts at.
    float FittedTextSize(qorIGui3dSliderLogic range)
    {
        qorGui3dValueFormatter formatter = range.Formatter;
        float widest = range.GetMaximum();
        if (formatter(range.GetMinimum()).Length > formatter(widest).Length)
            widest = range.GetMinimum();
        float textSize = qorGui3dFactory.TextSize;
        qorIGui3dTextRenderer text = range.GetTextRenderer();
        text.SetTextHeight(textSize);
        text.Apply();
        float measured = text.MeasureText(formatter(widest)).x;
        float column = range.GetItem().GetSize().y;
        if (column < measured)
            return textSize * column / measured;
        return textSize;
    }

    /// <summary>
    /// Puts the value tip centred over the finger, two tip heights above it, and keeps it within the
    /// panel's width.
    /// </summary>
    public void PlaceValueTip()
    {
        Camera camera = qorGui3dFactory.GuiCamera.GetCamera();
        Vector2 finger = qorCamera3dManipulator.position;
        Vector3 p = camera.ScreenToWorldPoint(new Vector3(finger.x, finger.y, 0f));
        Vector3 tip = valueTip.GetBounds().Size;
        Transform tipTransform = valueTip.GetTransform();
        p.x = p.x - tip.x * 0.5f;
        p.y = p.y + tip.y * 2f;
        p.z = tipTransform.position.z;
        float left = item.GetTransform().position.x;
        float width = item.GetSize().x;
        if (p.x + tip.x > left + width)
            p.x = left + width - tip.x;
        else if (p.x < left)
            p.x = left;
        tipTransform.position = p;
    }

    /// <summary>The tip shows the text where the finger is; whether it is shown is left as it was.</summary>
    public void ShowValueTip(string text)
    {
        valueTip.SetText(text);
        valueTip.Apply();
        PlaceValueTip();
    }
}

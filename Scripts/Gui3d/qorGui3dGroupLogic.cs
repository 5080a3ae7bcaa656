using System.Collections.Generic;
using VaravEngine;

/// <summary>
/// The group's controller: a panel whose line handles are its children and know it as their
/// owner. The columns stand 0.01 outside the panel's left and right edges, handles of 0.1 x 0.1
/// with 0.01 between them, in the panel's plane.
/// </summary>
public class qorGui3dGroupLogic : qorIGui3dGroupLogic
{
    static readonly Vector3 LineSize = new Vector3(0.1f, 0.1f, 0f);
    static readonly Vector3 LineGap = new Vector3(0.01f, 0.01f, 0f);

    qorGui3dItemBase item;
    qorGui3dTextRenderer label;
    readonly List<qorIGui3dLineLogic> leftLines;
    readonly List<qorIGui3dLineLogic> rightLines;

    public qorGui3dGroupLogic()
    {
        leftLines = new List<qorIGui3dLineLogic>();
        rightLines = new List<qorIGui3dLineLogic>();
    }

    public void Init(GameObject root)
    {
        // Screen-size changes reach the item but move nothing.
        item = qorGui3dItemBase.Create(root, this, OnScreenResized, OnItemLayerChanged, OnItemResized);

        label = new qorGui3dTextRenderer();
        label.Init();
        label.SetTextColor(qorGui3dFactory.TextColor);
        Transform labelTransform = label.GetTransform();
        labelTransform.parent = root.transform;
        labelTransform.localPosition = new Vector3(0f, 0f, -0.01f);
    }

    public void Release()
    {
        item.Release();
    }

    public qorIGui3dItem GetItem() { return item; }
    public qorIGui3dTextRenderer GetTextRenderer() { return label; }
    public qorIGui3dPanelLogic AsPanel() { return null; }
    public qorIGui3dMeterLogic AsMeter() { return null; }
    public qorIGui3dGroupLogic AsGroup() { return this; }
    public qorIGui3dLineLogic AsLine() { return null; }
    public qorIGui3dButtonController AsButton() { return null; }
    public qorIGui3dTextController AsText() { return null; }
    public qorIGui3dLoginController AsLogin() { return null; }
    public qorIGui3dSliderLogic AsSlider() { return null; }
    public qorIGui3dStepperLogic AsStepper() { return null; }
    public qorIGui3dButtonPanelLogic AsButtonPanel() { return null; }
    public qorIGui3dChoiceLogic AsChoice() { return null; }
    public qorIGui3dDimmerLogic AsDimmer() { return null; }
    public qorIGui3dDialogLogic AsDialog() { return null; }
    public qorIGui3dSpareLogic AsSpare() { return null; }
    public qorIGui3dColorPickerLogic AsColorPicker() { return null; }
    public qorIGui3dScrollListLogic AsScrollList() { return null; }
    public qorIGui3dTabListController AsTabList() { return null; }
    public qorIGui3dVideoStreamController AsVideoStream() { return null; }

    public qorIGui3dLineLogic AddLeftLine(string name, Color color) { return AddLine(leftLines, name, color); }
    public qorIGui3dLineLogic RemoveLeftLine(qorIGui3dLineLogic line) { return RemoveLine(leftLines, line); }
    public qorIGui3dLineLogic GetLeftLine(int index) { return LineAt(leftLines, index); }
    public qorIGui3dLineLogic AddRightLine(string name, Color color) { return AddLine(rightLines, name, color); }
    public qorIGui3dLineLogic RemoveRightLine(qorIGui3dLineLogic line) { return RemoveLine(rightLines, line); }
    public qorIGui3dLineLogic GetRightLine(int index) { return LineAt(rightLines, index); }

    // The handle keeps the factory's place until the next Arrange.
    qorIGui3dLineLogic AddLine(List<qorIGui3dLineLogic> lines, string name, Color color)
    {
        qorIGui3dLineLogic line = qorGui3dFactory.CreateLine().GetController();
        qorIGui3dItem lineItem = line.GetItem();
        lineItem.GetGameObject().name = name;
        lineItem.GetMaterialRenderer().SetColor(color);
        lineItem.GetTransform().parent = item.GetTransform();
        line.SetOwner(this);
        lines.Add(line);
        return line;
    }

    static qorIGui3dLineLogic RemoveLine(List<qorIGui3dLineLogic> lines, qorIGui3dLineLogic line)
    {
        if (line == null || !lines.Remove(line))
            return null;
        return line;
    }

    static qorIGui3dLineLogic LineAt(List<qorIGui3dLineLogic> lines, int index)
    {
        if (index < 0 || index >= lines.Count)
            return null;
        return lines[index];
    }

    /// <summary>Stacks each column downwards from the panel's top edge; the panel and its label stay as they are.</summary>
    public void Arrange()
    {
        Vector3 place = new Vector3(-(LineSize.x + LineGap.x), 0f, 0f);
        Stack(leftLines, place);
        place = new Vector3(item.GetSize().x + LineGap.x, 0f, 0f);
        Stack(rightLines, place);
    }

    static void Stack(List<qorIGui3dLineLogic> lines, Vector3 place)
    {
        foreach (qorIGui3dLineLogic line in lines)
        {
            qorIGui3dItem lineItem = line.GetItem();
            lineItem.SetSize(LineSize);
            lineItem.GetTransform().localPosition = place;
            place.y -= LineSize.y + LineGap.y;
        }
    }

    void OnScreenResized(float width, float height)
    {
    }

    // Straight onto the handles' objects, so that they raise no layer notice of their own.
    void OnItemLayerChanged(GameObject gameObject, int previousLayer)
    {
        int layer = gameObject.layer;
        foreach (qorIGui3dLineLogic line in leftLines)
            line.GetItem().GetGameObject().layer = layer;
        foreach (qorIGui3dLineLogic line in rightLines)
            line.GetItem().GetGameObject().layer = layer;
    }

    void OnItemResized(qorIGui3dItem resized, Vector3 size, Vector3 previousSize)
    {
        Arrange();
    }
}

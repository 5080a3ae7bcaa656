using VaravEngine;

// The creators of the choice, colour picker, dimmer, meter, line and group widgets.
public static partial class qorGui3dFactory
{
    const string MeterName = "Meter";
    const string LineName = "Line";
    const string GroupName = "Group";
    const string ChoiceName = "Choice";
    const string ColorPickerName = "ColorPicker";
    const string DimmerName = "Dimmer";

    /// <summary>A meter over [0, 1] showing 0, its caption empty; it keeps the surface its controller chose (none).</summary>
    public static qorGui3dMeterWidget CreateMeter()
    {
        qorGui3dMeterWidget widget = AddWidget<qorGui3dMeterWidget>(MeterName);
        widget.GetController().GetItem().SetLayer(guiLayer);
        return widget;
    }

    /// <summary>A drag handle in the style's surface colour, its line hidden.</summary>
    public static qorGui3dLineWidget CreateLine()
    {
        qorGui3dLineWidget widget = AddWidget<qorGui3dLineWidget>(LineName);
        qorIGui3dItem item = widget.GetController().GetItem();
        item.GetMaterialRenderer().SetColor(normalColor);
        item.SetLayer(guiLayer);
        return widget;
    }

    /// <summary>A panel in the style's surface colour with no line handles yet.</summary>
    public static qorGui3dGroupWidget CreateGroup()
    {
        qorGui3dGroupWidget widget = AddWidget<qorGui3dGroupWidget>(GroupName);
        qorIGui3dItem item = widget.GetController().GetItem();
        item.GetMaterialRenderer().SetColor(normalColor);
        item.SetLayer(guiLayer);
        return widget;
    }

    /// <summary>A choice without buttons, in the colours its own controller gives it.</summary>
    public static qorGui3dChoiceWidget CreateChoice()
    {
        qorGui3dChoiceWidget widget = AddWidget<qorGui3dChoiceWidget>(ChoiceName);
        widget.GetController().GetItem().SetLayer(guiLayer);
        return widget;
    }

    /// <summary>A colour picker showing the style's colour wheel, in the colours its own controller gives it.</summary>
    public static qorGui3dColorPickerWidget CreateColorPicker()
    {
        qorGui3dColorPickerWidget widget = AddWidget<qorGui3dColorPickerWidget>(ColorPickerName);
        widget.GetController().GetItem().SetLayer(guiLayer);
        return widget;
    }

    /// <summary>A dimmer at level 0 with neither button tinted yet, in the style's surface colour.</summary>
    public static qorGui3dDimmerWidget CreateDimmer()
    {
        qorGui3dDimmerWidget widget = AddWidget<qorGui3dDimmerWidget>(DimmerName);
        qorIGui3dItem item = widget.GetController().GetItem();
        item.GetMaterialRenderer().SetColor(normalColor);
        item.SetLayer(guiLayer);
        return widget;
    }
}

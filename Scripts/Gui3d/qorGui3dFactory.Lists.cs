using VaravEngine;

// The creators of the list kinds and of the slider.
public static partial class qorGui3dFactory
{
    const string SliderName = "Slider";

    /// <summary>A slider over the range 0 to 1, in the style's normal colour.</summary>
    public static qorGui3dSliderWidget CreateSlider()
    {
        qorGui3dSliderWidget widget = AddWidget<qorGui3dSliderWidget>(SliderName);
        qorIGui3dItem item = widget.GetController().GetItem();
        item.GetMaterialRenderer().SetColor(normalColor);
        item.SetLayer(guiLayer);
        return widget;
    }
}

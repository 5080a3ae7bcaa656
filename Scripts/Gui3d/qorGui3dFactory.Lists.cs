using VaravEngine;

// The creators of the list kinds and of the slider.
public static partial class qorGui3dFactory
{
    const string TabListName = "TabList";
    const string ScrollListName = "ScrollList";
    const string ScrollListCameraName = "ScrollListCamera";
    const string SliderName = "Slider";

    /// <summary>A tab list on a private layer of its own (while any are left) or on the GUI layer.</summary>
    public static qorGui3dTabListWidget CreateTabList(bool ownLayer)
    {
        int layer = ownLayer ? AllocatePrivateLayer() : guiLayer;
        qorGui3dTabListWidget widget = AddWidget<qorGui3dTabListWidget>(TabListName);
        qorIGui3dItem item = widget.GetItem();
        item.GetMaterialRenderer().SetColor(normalColor);
        item.SetLayer(layer);
        return widget;
    }

    /// <summary>
    /// A scroll list on a private layer of its own (while any are left) or on the GUI layer, with
    /// the clip camera that draws that layer within the list's place on the screen.
    /// </summary>
    public static qorGui3dScrollListWidget CreateScrollList(bool ownLayer)
    {
        int layer = ownLayer ? AllocatePrivateLayer() : guiLayer;
        qorGui3dScrollListWidget widget = AddWidget<qorGui3dScrollListWidget>(ScrollListName);
        qorIGui3dItem item = widget.GetItem();
        item.GetMaterialRenderer().SetColor(normalColor);
        item.SetLayer(layer);
        Camera camera = CreateClipCamera(ScrollListCameraName, layer);
        widget.GetController().AttachClipCamera(camera);
        return widget;
    }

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

using VaravEngine;

// The creators of the choice, colour picker, dimmer, meter, line and group widgets.
public static partial class qorGui3dFactory
{
    const string MeterName = "Meter";

    /// <summary>A meter over [0, 1] showing 0, its caption empty; it keeps the surface its controller chose (none).</summary>
    public static qorGui3dMeterWidget CreateMeter()
    {
        qorGui3dMeterWidget widget = AddWidget<qorGui3dMeterWidget>(MeterName);
        widget.GetController().GetItem().SetLayer(guiLayer);
        return widget;
    }
}

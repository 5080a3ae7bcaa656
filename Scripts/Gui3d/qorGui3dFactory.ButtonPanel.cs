using VaravEngine;

// The creator of the weekly schedule editor, and the grey of its inactive hour bars.
public static partial class qorGui3dFactory
{
    const string ButtonPanelName = "ButtonPanel";

    static Color inactiveColor = Color8(150, 150, 150, 255);

    /// <summary>The colour of the hour bars of a schedule that is switched off.</summary>
    public static Color InactiveColor { get { return inactiveColor; } }

    /// <summary>A weekly schedule editor, in the colours its own controller gives it.</summary>
    public static qorGui3dButtonPanelWidget CreateButtonPanel()
    {
        qorGui3dButtonPanelWidget widget = AddWidget<qorGui3dButtonPanelWidget>(ButtonPanelName);
        widget.GetController().GetItem().SetLayer(guiLayer);
        return widget;
    }
}

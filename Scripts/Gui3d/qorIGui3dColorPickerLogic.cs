using VaravEngine;

/// <summary>Raised with the picker's colour.</summary>
public delegate void qorGui3dColorHandler(Color color);

/// <summary>
/// A colour wheel whose touched colour becomes the current colour, with a white and a black
/// button below it. The colour tints the picker's own surface at half opacity.
/// </summary>
public interface qorIGui3dColorPickerLogic : qorIGui3dController
{
    /// <summary>The finger lifted from the wheel; raised with the last colour.</summary>
    qorGui3dColorHandler ColorReleased { get; set; }
    /// <summary>The finger touched the wheel; raised after the touched colour was set.</summary>
    qorGui3dColorHandler ColorPressed { get; set; }
    /// <summary>Raised on every setting of the colour, also of the colour it already has.</summary>
    qorGui3dColorHandler ColorChanged { get; set; }
    qorIGui3dButtonController GetWhiteButton();
    qorIGui3dButtonController GetBlackButton();
    Color GetColor();
    void SetColor(Color color);
}

// The contracts of the widget kinds, one per kind; each kind's widget brings its operations.

public interface qorIGui3dPanelLogic : qorIGui3dController
{
}

public interface qorIGui3dMeterLogic : qorIGui3dController
{
}

public interface qorIGui3dGroupLogic : qorIGui3dController
{
}

public interface qorIGui3dLineLogic : qorIGui3dController
{
}

/// <summary>Raised with the button that was touched.</summary>
public delegate void qorGui3dButtonHandler(qorIGui3dButtonController button);

/// <summary>A button's four touch events; subscribers read, combine and write back.</summary>
public interface qorIGui3dButtonController : qorIGui3dController
{
    qorGui3dButtonHandler OnPressed { get; set; }
    qorGui3dButtonHandler OnReleased { get; set; }
    /// <summary>The touch ended away from the button it began on.</summary>
    qorGui3dButtonHandler OnReleasedAway { get; set; }
    qorGui3dButtonHandler OnClicked { get; set; }
}

public interface qorIGui3dTextController : qorIGui3dController
{
}

public interface qorIGui3dLoginController : qorIGui3dController
{
}

public interface qorIGui3dSliderLogic : qorIGui3dController
{
}

public interface qorIGui3dStepperLogic : qorIGui3dController
{
}

public interface qorIGui3dButtonPanelLogic : qorIGui3dController
{
}

public interface qorIGui3dChoiceLogic : qorIGui3dController
{
}

public interface qorIGui3dDimmerLogic : qorIGui3dController
{
}

/// <summary>Raised with the index (0 to 2) of the dialog button that was tapped.</summary>
public delegate void qorGui3dDialogHandler(byte index);

/// <summary>
/// A message with up to three answer buttons in a row along its bottom edge, one of them selected.
/// </summary>
public interface qorIGui3dDialogLogic : qorIGui3dController
{
    qorIGui3dButtonController GetFirstButton();
    qorIGui3dButtonController GetSecondButton();
    qorIGui3dButtonController GetThirdButton();
    byte GetSelection();
    /// <summary>Selects the button at that index; indices above 2 select the third.</summary>
    void SetSelection(byte index);
    int GetVisibleButtons();
    /// <summary>Bits 1, 2 and 4 show the first, second and third button at the next <see cref="Arrange"/>.</summary>
    void SetVisibleButtons(int mask);
    qorGui3dDialogHandler OnButtonChosen { get; set; }
    void Arrange();
}

/// <summary>A kind that no class implements.</summary>
public interface qorIGui3dSpareLogic : qorIGui3dController
{
}

public interface qorIGui3dColorPickerLogic : qorIGui3dController
{
}

public interface qorIGui3dScrollListLogic : qorIGui3dController
{
}

public interface qorIGui3dTabListController : qorIGui3dController
{
}

public interface qorIGui3dVideoStreamController : qorIGui3dController
{
}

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

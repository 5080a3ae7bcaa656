using VaravEngine;

/// <summary>Raised for the button that becomes the current choice, with its index.</summary>
public delegate void qorGui3dChoiceSelectedHandler(qorIGui3dButtonController button, int index);

/// <summary>Raised for a button that stops being shown as the current choice, with its index.</summary>
public delegate void qorGui3dChoiceDeselectedHandler(qorIGui3dButtonController button, int index);

/// <summary>
/// A captioned row of square buttons of which at most one is the current choice, tinted in the
/// highlight colour; a tap makes a button the current choice. Buttons are only ever added, and
/// indexes given to <see cref="SetCurrent"/> and <see cref="Select"/> are clamped to them.
/// </summary>
public interface qorIGui3dChoiceLogic : qorIGui3dController
{
    float GetButtonSize();
    /// <summary>Changes the preferred size at once; the buttons follow at the next <see cref="Arrange"/>.</summary>
    void SetButtonSize(float size);
    /// <summary>What the item needs for the caption and one row of all the buttons.</summary>
    Vector3 GetPreferredSize();
    int GetButtonCount();
    /// <summary>A new button at the end of the row, neither placed nor sized until the next <see cref="Arrange"/>.</summary>
    qorIGui3dButtonController AddButton();
    /// <summary>Writes the name below the button's picture, cut to its width; the row grows by a line of names.</summary>
    void NameButton(int index, string name);
    /// <summary>Makes the button current after raising its own deselection; the one current before keeps its tint.</summary>
    qorIGui3dButtonController SetCurrent(int index);
    /// <summary>Deselects the current button, then selects this one (again, when it is the current one).</summary>
    qorIGui3dButtonController Select(int index);
    qorIGui3dButtonController GetCurrentButton();
    /// <summary>Untints the current button and leaves none current, raising nothing.</summary>
    void ClearSelection();
    void Arrange();
    qorGui3dChoiceSelectedHandler ButtonSelected { get; set; }
    qorGui3dChoiceDeselectedHandler ButtonDeselected { get; set; }
}

/// <summary>Raised with a button panel's whole mode word (inactive 1, multi-day selection 4).</summary>
public delegate void qorGui3dButtonPanelModeHandler(int mode);

/// <summary>
/// The weekly schedule editor: a table of 7 x 24 values (index day x 24 + hour, Monday day 0)
/// shown one day at a time in 24 hour sliders, seven day buttons and five tool buttons.
/// </summary>
public interface qorIGui3dButtonPanelLogic : qorIGui3dController
{
    qorIGui3dButtonController GetActivateButton();
    qorIGui3dButtonController GetDeactivateButton();
    qorIGui3dButtonController GetPasteButton();
    qorIGui3dButtonController GetCopyButton();
    qorIGui3dButtonController GetMultiDayButton();
    /// <summary>The table itself: writes through it change the schedule.</summary>
    float[] GetValues();
    bool IsInactive();
    /// <summary>Shows the schedule as inactive or active, without reporting a mode change.</summary>
    void SetInactive(bool inactive);
    bool IsMultiDaySelect();
    /// <summary>Enters multi-day selection, or leaves it writing the hours shown into every selected day.</summary>
    void SetMultiDaySelect(bool on);
    qorGui3dButtonPanelModeHandler GetModeChanged();
    void SetModeChanged(qorGui3dButtonPanelModeHandler handler);
    /// <summary>The button of the day (above 6: Sunday), which becomes the current day; nothing is recoloured or reloaded.</summary>
    qorIGui3dButtonController GetDayButton(byte day);
    /// <summary>Shows the day in the hour sliders, or in multi-day selection toggles it; above 6 means Sunday.</summary>
    void SelectDay(byte day);
    /// <summary>Selects the day of the device's local date.</summary>
    void SelectToday();
    void ConfigureHourRanges(float minimum, float maximum, float step, string suffix, qorGui3dValueFormatter formatter);
    /// <summary>Takes the first 168 values of the source; the sliders show them once a day is selected.</summary>
    void SetValues(float[] source);
    void Layout();
}

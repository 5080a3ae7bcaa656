using VaravEngine;

/// <summary>Turns a slider's value into its label text.</summary>
public delegate string qorGui3dValueFormatter(float value);

/// <summary>Raised with a slider's value.</summary>
public delegate void qorGui3dValueHandler(float value);

/// <summary>
/// A value between a minimum and a maximum shown as a bar that fills the widget from its left edge,
/// with a label; a touch sets the value from the finger's horizontal place.
/// </summary>
public interface qorIGui3dSliderLogic : qorIGui3dController
{
    qorIGui3dItem GetBarItem();
    float GetStep();
    /// <summary>0 rounds nothing; a new step counts from the next change of the value.</summary>
    void SetStep(float step);
    float GetMinimum();
    void SetMinimum(float minimum);
    float GetMaximum();
    void SetMaximum(float maximum);
    float GetValue();
    void SetValue(float value);
    /// <summary>What follows the formatted value in the label.</summary>
    string GetUnit();
    void SetUnit(string unit);
    bool GetLabelFollowsFill();
    /// <summary>The label ends where the fill ends, or starts at the left edge while the fill is shorter than it.</summary>
    void SetLabelFollowsFill(bool follows);
    /// <summary>Sets the value from the touch in progress, as a press on the widget does; the hit is not read.</summary>
    void TrackTouch(RaycastHit hit);
    qorGui3dValueFormatter Formatter { get; set; }
    /// <summary>Raised by every touch, and by the other changes only when the value changed.</summary>
    qorGui3dValueHandler ValueChanged { get; set; }
    void Refresh();
}

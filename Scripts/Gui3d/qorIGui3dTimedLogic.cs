/// <summary>
/// A numeric stepper: a slider between a decrease and an increase button. The value operations go
/// to the slider, which keeps the value between the minimum and the maximum; the slider shows the
/// value with as many decimals as the step has, then the unit.
/// </summary>
public interface qorIGui3dTimedLogic : qorIGui3dController
{
    qorIGui3dSliderLogic GetRange();
    qorIGui3dController GetIncreaseButton();
    qorIGui3dController GetDecreaseButton();
    float GetMinimum();
    void SetMinimum(float minimum);
    float GetMaximum();
    void SetMaximum(float maximum);
    float GetStep();
    /// <summary>The decimals shown follow from the next <see cref="Refresh"/> or box-size change.</summary>
    void SetStep(float step);
    float GetValue();
    void SetValue(float value);
    string GetUnit();
    void SetUnit(string unit);
    /// <summary>Lays the buttons and the slider out in the box and counts the step's decimals.</summary>
    void Refresh();
}

/// <summary>
/// A value between a minimum and a maximum shown as a bar of equal segments, those below the value
/// lit. Range changes show at the next new value or the next <see cref="Arrange"/>.
/// </summary>
public interface qorIGui3dMeterLogic : qorIGui3dController
{
    qorIGui3dMeshRenderer GetLevelRenderer();
    float GetMinimum();
    /// <summary>Only stores; the bar is not redrawn.</summary>
    void SetMinimum(float minimum);
    float GetMaximum();
    /// <summary>Only stores; the bar is not redrawn.</summary>
    void SetMaximum(float maximum);
    float GetValue();
    /// <summary>A new value is shown at once; the value already shown does nothing.</summary>
    void SetValue(float value);
    /// <summary>Lays out the caption and the bar and shows the value in the current range.</summary>
    void Arrange();
}

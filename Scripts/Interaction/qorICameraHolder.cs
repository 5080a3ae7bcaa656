using VaravEngine;

/// <summary>
/// A behaviour that carries a camera of the GUI: the GUI camera's rig or a viewport. Screen
/// projection and the selection manager need only the camera, not the GUI kind that holds it.
/// </summary>
public interface qorICameraHolder
{
    Camera GetCamera();
}

/// <summary>Raised with a dimmer's new state: 0 off, 1 on.</summary>
public delegate void qorGui3dStateHandler(byte state);

/// <summary>
/// A dimmable light's control: an off and an on button, the one of the current state tinted in the
/// highlight colour, and a level slider below them from 0 to 1 in hundredths, labelled in per cent.
/// </summary>
public interface qorIGui3dDimmerLogic : qorIGui3dController
{
    qorIGui3dButtonController GetOnButton();
    qorIGui3dButtonController GetOffButton();
    qorIGui3dSliderLogic GetSlider();
    /// <summary>Raised when a button is clicked.</summary>
    qorGui3dStateHandler StateChanged { get; set; }
    /// <summary>Raised with each value the slider reports.</summary>
    qorGui3dValueHandler LevelChanging { get; set; }
    /// <summary>Raised with the slider's value when the finger leaves it.</summary>
    qorGui3dValueHandler LevelReleased { get; set; }
    byte GetState();
    /// <summary>Stores and shows the state, raising nothing; states other than 0 and 1 tint no button.</summary>
    void SetState(byte state);
    void Arrange();
}

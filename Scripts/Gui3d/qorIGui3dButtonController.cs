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

/// <summary>Raised with the camera picture and 1.0 when the first picture after a stop is shown.</summary>
public delegate void qorGui3dPictureHandler(qorIGui3dVideoStreamController picture, float progress);

/// <summary>
/// A camera picture in a box: still pictures fetched one after another, or a Motion-JPEG stream,
/// chosen by the mode's name. The address and the mode take effect at the next <see cref="Play"/>.
/// </summary>
public interface qorIGui3dVideoStreamController : qorIGui3dController
{
    /// <summary>The quad whose texture shows the picture.</summary>
    qorIGui3dController GetPicture();
    string GetUrl();
    void SetUrl(string url);
    string GetMode();
    /// <summary><c>ServerLinkConstants.VideoSnapshotMode</c> or <c>VideoStreamMode</c>; any other name plays nothing.</summary>
    void SetMode(string mode);
    qorGui3dPictureHandler GetOnFirstPicture();
    void SetOnFirstPicture(qorGui3dPictureHandler handler);
    /// <summary>Seconds at least between the starts of two snapshot requests (1 unless set).</summary>
    float GetSnapshotInterval();
    void SetSnapshotInterval(float seconds);
    void Play();
    void Stop();
    /// <summary>Fits the status text and the picture to the box again.</summary>
    void Refresh();
}

using qor.Zorva;
using VaravEngine;

/// <summary>
/// The session as the rest of the client sees it: its driver, through which everything reaches the
/// server, and the looks of its status label.
/// </summary>
public interface qorIZorvaSessionController
{
    DriverUqam Driver { get; }
    qorIGui3dController StatusLabel { get; }
    Vector3 StatusSize { get; set; }
    Color PendingColor { get; set; }
    Color DownloadColor { get; set; }
    Color ErrorColor { get; set; }
    Color OnlineColor { get; set; }
}

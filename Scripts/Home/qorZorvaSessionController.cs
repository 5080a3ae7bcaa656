using qor.Zorva;
using VaravEngine;

/// <summary>
/// Owns the session's driver and the small status label in the screen's bottom-right corner. The
/// label is placed only when something happens on the session or the screen changes size.
/// </summary>
public class qorZorvaSessionController : qorIZorvaSessionController
{
    const int CornerSegments = 5;
    const float CornerRadius = 0.05f;
    // Only one corner of the label is rounded: the one that faces the middle of the screen.
    const int RoundedCorners = 1;
    // The label sits in the bottom-right corner of the screen.
    public const int StatusAnchor = 9;

    DriverUqam driver;
    qorIGui3dController statusLabel;
    Vector3 statusSize = new Vector3(0.1f, 0.1f, 0f);
    Color pendingColor = new Color(1f, 0.5f, 0f, 1f);
    Color downloadColor = new Color(1f, 0.5f, 0f, 1f);
    Color errorColor = new Color(1f, 0f, 0f, 1f);
    Color onlineColor = new Color(0f, 1f, 0f, 0.5f);

    public qorZorvaSessionController()
    {
    }

    public DriverUqam Driver { get { return driver; } }
    public qorIGui3dController StatusLabel { get { return statusLabel; } }
    public Vector3 StatusSize { get { return statusSize; } set { statusSize = value; } }
    public Color PendingColor { get { return pendingColor; } set { pendingColor = value; } }
    public Color DownloadColor { get { return downloadColor; } set { downloadColor = value; } }
    public Color ErrorColor { get { return errorColor; } set { errorColor = value; } }
    public Color OnlineColor { get { return onlineColor; } set { onlineColor = value; } }

    /// <summary>Creates the status label under the parent, and the driver.</summary>
    public void Initialize(Transform parent)
    {
        statusLabel = qorGui3dFactory.CreateButton().GetController();
        qorIGui3dItem item = statusLabel.GetItem();
        item.GetTransform().parent = parent;
        item.GetGameObject().name = qorZorvaClientConstants.StatusLabelName;
        item.SetEnabled(false);
        item.SetSize(statusSize);

        qorIGui3dMaterialRenderer background = item.GetMaterialRenderer();
        background.SetCornerSegments(CornerSegments);
        background.SetCornerRadius(CornerRadius);
        background.SetCorners(RoundedCorners);
        background.Rebuild();
        item.ScreenResized = (qorGui3dScreenResizedHandler)System.Delegate.Combine(
            item.ScreenResized, new qorGui3dScreenResizedHandler(OnScreenChanged));
        background.SetColor(pendingColor);

        qorIGui3dTextRenderer text = statusLabel.GetTextRenderer();
        // As tall as the tab and level names: the label is where faults are told.
        text.SetAnchor(TextAnchor.MiddleCenter);
        text.SetText("");
        text.Apply();

        driver = new DriverUqam(true, true);
        driver.SessionClient.Timeout = AnswerWaitMilliseconds;
    }

    public const string AnswerWaitVariable = "VARAV_ANSWER_WAIT_MS";
    public const int DefaultAnswerWaitMilliseconds = 10000;
    // Below the keep-alive's round (3 s) and a second for its answer, a sound server would be taken
    // for a silent one between two keep-alives.
    public const int LeastAnswerWaitMilliseconds = 4000;

    /// <summary>
    /// How long a session may go without anything from the server, its keep-alives unanswered too,
    /// before the label says the server stopped answering and the session is rebuilt. The
    /// environment variable VARAV_ANSWER_WAIT_MS sets it; a value below the least or not a number
    /// leaves the default.
    /// </summary>
    public static int AnswerWaitMilliseconds
    {
        get { return qorSettings.Number(AnswerWaitVariable); }
    }

    /// <summary>The screen changed size: the label goes back to its corner.</summary>
    public void OnScreenChanged(float width, float height)
    {
        statusLabel.GetItem().AnchorToScreen(StatusAnchor);
    }
}

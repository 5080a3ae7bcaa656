using System.Collections;
using System.Globalization;
using qor.Zorva;
using VaravEngine;

/// <summary>
/// The session component: the application's one connection to the home server. It drains the
/// driver's events once per frame and shows the session's state on the status label: a pulse
/// while connecting, red with the reason on a failure, the percentage of a download, and a short
/// fade-in on every received frame.
/// </summary>
public class qorZorvaSession : MonoBehaviour
{
    // Started and stopped by name: each must be exactly the name of its coroutine method.
    const string PulseRoutine = "PulseStatus";
    const string FlashRoutine = "FlashStatus";
    const float AnimationSeconds = 1f;
    const float ErrorWidthFactor = 6f;
    const float DownloadWidthFactor = 3f;
    const float LeastDownloadAlpha = 0.3f;

    qorZorvaSessionController controller;

    public qorZorvaSessionController Controller { get { return controller; } }

    void Awake()
    {
        useGUILayout = false;
        controller = new qorZorvaSessionController();
        controller.Initialize(transform);
        DriverUqam driver = controller.Driver;
        driver.Connecting += OnConnecting;
        driver.Disconnected += OnDisconnected;
        driver.StateChanged += OnStateChanged;
        driver.DownloadProgress += OnDownloadProgress;
        driver.ConfigurationAvailable += OnConfigurationAvailable;
        driver.ConfigurationReady += OnConfigurationReady;
        driver.ConnectionChanged += OnConnectionChanged;
        driver.FrameReceived += OnFrameReceived;
    }

    void Start()
    {
    }

    public void Update()
    {
        controller.Driver.PumpEvents();
    }

    // The engine's notification when the application goes to the background and comes back.
    void OnApplicationPause(bool paused)
    {
        OnPauseChanged(paused);
    }

    public void OnPauseChanged(bool paused)
    {
        if (paused)
            controller.Driver.SignalWorker();
        else
            controller.Driver.Refresh();
    }

    public void Shutdown()
    {
        controller.Driver.Disconnect();
    }

    public void Pause()
    {
        controller.Driver.SignalWorker();
    }

    public void Resume()
    {
        controller.Driver.Refresh();
    }

    // ---- the label ----------------------------------------------------------------------------

    qorIGui3dItem LabelItem { get { return controller.StatusLabel.GetItem(); } }
    qorIGui3dTextRenderer LabelText { get { return controller.StatusLabel.GetTextRenderer(); } }

    void SetBackground(Color color)
    {
        LabelItem.GetMaterialRenderer().SetColor(color);
    }

    void PlaceAt(Vector3 size)
    {
        LabelItem.SetSize(size);
        LabelItem.AnchorToScreen(qorZorvaSessionController.StatusAnchor);
    }

    // The label's text, at its base size in its corner.
    void Restore(string text)
    {
        LabelText.SetText(text);
        PlaceAt(controller.StatusSize);
        LabelText.Apply();
    }

    Vector3 Widened(float factor)
    {
        Vector3 size = controller.StatusSize;
        return new Vector3(factor * size.x, size.y, size.z);
    }

    // ---- driver events ------------------------------------------------------------------------

    void OnConnecting(DriverUqam driver)
    {
        LabelText.SetText(qorZorvaClientConstants.StatusConnectingText);
        SetBackground(controller.PendingColor);
        PlaceAt(controller.StatusSize);
        LabelText.Apply();
        StopCoroutine(PulseRoutine);
        StartCoroutine(PulseRoutine);
    }

    void OnDisconnected(DriverUqam driver)
    {
        Restore(qorZorvaClientConstants.StatusConnectingText);
        StopCoroutine(PulseRoutine);
        SetBackground(controller.PendingColor);
    }

    void OnStateChanged(DriverUqam driver, TcpClient.EState state, object argument)
    {
        Restore("");
        StopCoroutine(PulseRoutine);
        LabelText.SetText("");
        if (state == TcpClient.EState.Connected)
        {
            SetBackground(controller.OnlineColor);
        }
        else
        {
            PlaceAt(Widened(ErrorWidthFactor));
            SetBackground(controller.ErrorColor);
            LabelText.SetText(argument != null ? argument.ToString() : "");
        }
        LabelText.Apply();
    }

    void OnDownloadProgress(DriverUqam driver, TcpClientUqam.IDownloadConfiguration download)
    {
        LabelText.SetText("");
        PlaceAt(Widened(DownloadWidthFactor));
        LabelText.Apply();
        if (download.IsComplete)
        {
            SetBackground(download.State != (int)EDownloadState.NoError ? controller.ErrorColor : controller.OnlineColor);
            return;
        }
        float progress = download.Progress;
        Color color = controller.DownloadColor;
        color.a = Mathf.Lerp(LeastDownloadAlpha, color.a, progress);
        SetBackground(color);
        LabelText.SetText(((int)(progress * 100f)).ToString(CultureInfo.InvariantCulture) +
                          qorZorvaClientConstants.StatusPercentSuffix);
        LabelText.Apply();
    }

    void OnConfigurationAvailable(DriverUqam driver, string path, string userName)
    {
        Restore("");
        SetBackground(controller.DownloadColor);
    }

    void OnConfigurationReady(DriverUqam driver)
    {
        Restore("");
        SetBackground(controller.OnlineColor);
    }

    void OnConnectionChanged(DriverUqam driver, TcpClient.EType type, TcpClient.EState state, object argument)
    {
        Restore("");
        SetBackground(controller.ErrorColor);
    }

    void OnFrameReceived(DriverUqam driver, IFrame frame)
    {
        Restore("");
        StopCoroutine(FlashRoutine);
        StartCoroutine(FlashRoutine);
        SetBackground(controller.OnlineColor);
    }

    // ---- animations ---------------------------------------------------------------------------

    // The background swells from transparent to the pending colour in a second and fades back in
    // the next, until stopped.
    IEnumerator PulseStatus()
    {
        float duration = AnimationSeconds;
        float t = 0f;
        bool rising = true;
        Color color = controller.PendingColor;
        while (true)
        {
            if (rising)
            {
                t += Time.deltaTime / duration;
                if (t >= 1f)
                {
                    t = 1f;
                    rising = false;
                }
            }
            else
            {
                t -= Time.deltaTime / duration;
                if (t <= 0f)
                {
                    t = 0f;
                    rising = true;
                }
            }
            color.a = qorAnimatorUtility.EaseOutExpo(0f, controller.PendingColor.a, t);
            SetBackground(color);
            yield return null;
        }
    }

    // One fade-in of the online colour.
    IEnumerator FlashStatus()
    {
        float duration = AnimationSeconds;
        float t = 0f;
        Color color = controller.OnlineColor;
        while (t <= 1f)
        {
            t += Time.deltaTime / duration;
            color.a = qorAnimatorUtility.EaseOutExpo(0f, controller.OnlineColor.a, t);
            SetBackground(color);
            yield return null;
        }
    }
}

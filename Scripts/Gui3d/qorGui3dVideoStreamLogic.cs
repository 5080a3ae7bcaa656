using qor.Video;
using qor.Zorva;
using VaravEngine;

/// <summary>
/// The camera picture's controller. In snapshot mode one web request is in flight at a time and
/// the next starts once a picture arrived and the snapshot interval has passed since the last
/// request began, on the game's clock and on the wall's alike, so neither a slow nor a fast frame
/// rate asks a camera more often than that; a failed request keeps the last picture and the next
/// waits, longer after each failure in a row. In stream mode the Motion-JPEG client fills its
/// queue on its own thread and each frame shows the oldest queued picture and drops the rest. The
/// picture is scaled down into the box, keeping its aspect ratio, and centred; a status text fills
/// the box until the first picture. Every camera shown shares one allowance of snapshot requests a
/// second: a plan of a thousand cameras asks its server no more often than a plan of a few, and a
/// camera past the allowance asks on a later frame.
/// </summary>
public class qorGui3dVideoStreamLogic : qorIGui3dVideoStreamController
{
    public const string WaitingText = "Waiting for the camera";
    const float FirstRetryDelay = 0.5f;
    const float LongestRetryDelay = 10f;
    /// <summary>The least time between the starts of two snapshot requests, unless set otherwise.</summary>
    public const float DefaultSnapshotInterval = 1f;
    const string RedactedUserInfo = "***";
    /// <summary>The snapshot requests all the cameras together may start in one second.</summary>
    public const int SnapshotsASecond = 20;
    // The second the allowance counts, on the wall's clock, and the requests started in it.
    static float allowanceSecond = float.MinValue;
    static int allowanceUsed;

    qorGui3dItemBase item;
    qorGui3dTextRenderer textRenderer;
    qorIGui3dController picture;
    MjpegClient stream;
    WWW snapshot;
    string url = "";
    string mode = "";
    qorGui3dPictureHandler onFirstPicture;
    bool hasPicture;
    // Snapshot mode between a failed request and the next one.
    bool retrying;
    float retryWait;
    float retryDelay = FirstRetryDelay;
    float snapshotInterval = DefaultSnapshotInterval;
    // When the last snapshot request started, on both clocks, and whether the next one waits for
    // the interval to pass.
    float requestedAtGameTime;
    float requestedAtWallTime;
    bool pacing;

    public qorGui3dVideoStreamLogic()
    {
    }

    public void Initialize(GameObject gameObject)
    {
        item = qorGui3dItemBase.Create(gameObject, this, OnScreenChanged, OnLayerChanged, OnSizeChanged);
        qorGui3dFactory.StyleSurface(item.GetMaterialRenderer(), qorGui3dFactory.NormalColor);

        textRenderer = new qorGui3dTextRenderer();
        textRenderer.Init();
        textRenderer.SetAnchor(TextAnchor.MiddleCenter);
        textRenderer.SetText(WaitingText);
        textRenderer.SetTextColor(qorGui3dFactory.TextColor);
        Transform textTransform = textRenderer.GetTransform();
        textTransform.parent = gameObject.transform;
        textTransform.localPosition = new Vector3(0f, 0f, -0.01f);

        qorGui3dPanelWidget quad = qorGui3dFactory.CreatePanel();
        quad.transform.parent = gameObject.transform;
        quad.transform.localPosition = new Vector3(0f, 0f, -0.01f);
        picture = quad.GetController();
        qorIGui3dItem pictureItem = picture.GetItem();
        // The picture takes no touches, and shows nothing until the first fit.
        pictureItem.SetEnabled(false);
        pictureItem.SetSize(new Vector3(0f, 0f, 0f));
        qorIGui3dMaterialRenderer pictureSurface = pictureItem.GetMaterialRenderer();
        pictureSurface.SetColor(new Color(1f, 1f, 1f, 1f));
        pictureSurface.SetTexture(new Texture2D(0, 0, TextureFormat.RGB24, false));
    }

    /// <summary>Stops, frees the picture's texture and what was made to draw it, and ends the item's screen-size subscription.</summary>
    public void Release()
    {
        Stop();
        qorGui3dMaterialRenderer.DestroyWithTexture(PictureTexture());
        item.Release();
    }

    public qorIGui3dItem GetItem() { return item; }
    public qorIGui3dTextRenderer GetTextRenderer() { return textRenderer; }
    public qorIGui3dPanelLogic AsPanel() { return null; }
    public qorIGui3dMeterLogic AsMeter() { return null; }
    public qorIGui3dGroupLogic AsGroup() { return null; }
    public qorIGui3dLineLogic AsLine() { return null; }
    public qorIGui3dButtonController AsButton() { return null; }
    public qorIGui3dTextController AsText() { return null; }
    public qorIGui3dLoginController AsLogin() { return null; }
    public qorIGui3dSliderLogic AsSlider() { return null; }
    public qorIGui3dStepperLogic AsStepper() { return null; }
    public qorIGui3dButtonPanelLogic AsButtonPanel() { return null; }
    public qorIGui3dChoiceLogic AsChoice() { return null; }
    public qorIGui3dDimmerLogic AsDimmer() { return null; }
    public qorIGui3dDialogLogic AsDialog() { return null; }
    public qorIGui3dSpareLogic AsSpare() { return null; }
    public qorIGui3dColorPickerLogic AsColorPicker() { return null; }
    public qorIGui3dScrollListLogic AsScrollList() { return null; }
    public qorIGui3dTabListController AsTabList() { return null; }
    public qorIGui3dVideoStreamController AsVideoStream() { return this; }

    public qorIGui3dController GetPicture() { return picture; }
    public string GetUrl() { return url; }
    public void SetUrl(string value) { url = value; }
    public string GetMode() { return mode; }
    public void SetMode(string value) { mode = value; }
    public qorGui3dPictureHandler GetOnFirstPicture() { return onFirstPicture; }
    public void SetOnFirstPicture(qorGui3dPictureHandler handler) { onFirstPicture = handler; }

    /// <summary>The stream client once stream mode played; kept for later plays.</summary>
    public MjpegClient GetStream() { return stream; }

    /// <summary>The snapshot request in flight; null between requests.</summary>
    public WWW GetSnapshot() { return snapshot; }

    public float GetSnapshotInterval() { return snapshotInterval; }
    /// <summary>Seconds at least between the starts of two snapshot requests; a negative value counts as 0.</summary>
    public void SetSnapshotInterval(float seconds) { snapshotInterval = seconds > 0f ? seconds : 0f; }

    /// <summary>
    /// Starts the transport the mode names. The address comes from the server's configuration, so
    /// only http and https (http alone for a stream) with a host are fetched; the rest is refused
    /// with a log line that masks any user information. No address yet plays nothing, silently.
    /// </summary>
    public void Play()
    {
        Stop();
        if (string.IsNullOrEmpty(url))
            return;
        if (string.Equals(mode, ServerLinkConstants.VideoSnapshotMode, System.StringComparison.Ordinal))
        {
            if (!IsAcceptedUrl(url, true))
            {
                Debug.LogWarning("Camera picture: refused snapshot address " + RedactUrl(url));
                return;
            }
            if (snapshot == null && !RequestSnapshot())
                pacing = true;
        }
        else if (string.Equals(mode, ServerLinkConstants.VideoStreamMode, System.StringComparison.Ordinal))
        {
            if (!IsAcceptedUrl(url, false))
            {
                Debug.LogWarning("Camera picture: refused stream address " + RedactUrl(url));
                return;
            }
            if (stream == null)
                stream = new MjpegClient();
            stream.SetUrl(url);
            stream.Start();
        }
    }

    /// <summary>Stops the stream (the client stays for the next play) and disposes of a request in flight.</summary>
    public void Stop()
    {
        hasPicture = false;
        retrying = false;
        pacing = false;
        retryDelay = FirstRetryDelay;
        if (stream != null)
            stream.Stop();
        if (snapshot != null)
        {
            // Dropped unfinished, a request would live on until its finaliser.
            snapshot.Dispose();
            snapshot = null;
        }
    }

    public void Refresh()
    {
        FitPicture();
    }

    /// <summary>One frame: at most one new picture, from the stream's queue or the finished request.</summary>
    public void Update()
    {
        if (stream != null)
        {
            byte[] frame = stream.DequeueFrame();
            if (frame != null && PictureTexture().LoadImage(frame))
            {
                FitPicture();
                ShowFirstPicture();
            }
            stream.ClearFrames();
        }
        if (snapshot != null)
        {
            if (snapshot.isDone)
                TakeSnapshot();
        }
        else if (retrying)
        {
            retryWait -= Time.deltaTime;
            if (retryWait <= 0f)
            {
                retrying = false;
                pacing = !RequestSnapshot();
            }
        }
        else if (pacing && IntervalPassed())
            pacing = !RequestSnapshot();
    }

    // False when the cameras' allowance for this second is spent: asked again on a later frame.
    bool RequestSnapshot()
    {
        float now = Time.realtimeSinceStartup;
        if (now - allowanceSecond >= 1f || now < allowanceSecond)
        {
            allowanceSecond = now;
            allowanceUsed = 0;
        }
        if (allowanceUsed >= SnapshotsASecond)
            return false;
        allowanceUsed++;
        requestedAtGameTime = Time.time;
        requestedAtWallTime = Time.realtimeSinceStartup;
        snapshot = new WWW(url);
        return true;
    }

    bool IntervalPassed()
    {
        return Time.time - requestedAtGameTime >= snapshotInterval &&
               Time.realtimeSinceStartup - requestedAtWallTime >= snapshotInterval;
    }

    void TakeSnapshot()
    {
        WWW finished = snapshot;
        snapshot = null;
        string error = finished.error;
        if (string.IsNullOrEmpty(error))
        {
            finished.LoadImageIntoTexture(PictureTexture());
            finished.Dispose();
            retryDelay = FirstRetryDelay;
            FitPicture();
            // The next picture is asked for on a later frame, once the interval has passed.
            pacing = true;
            ShowFirstPicture();
            return;
        }
        finished.Dispose();
        // A dead camera is asked again after a pause that doubles up to its longest.
        if (retryDelay == FirstRetryDelay)
            Debug.LogWarning("Camera picture: snapshot from " + RedactUrl(url) + " failed: " + error);
        retrying = true;
        retryWait = retryDelay;
        retryDelay = System.Math.Min(retryDelay * 2f, LongestRetryDelay);
    }

    void ShowFirstPicture()
    {
        if (hasPicture)
            return;
        hasPicture = true;
        // The log shows when a camera first answered with a picture, as it shows its failures.
        Debug.Log("Camera picture: first picture from " + RedactUrl(url));
        textRenderer.SetText("");
        textRenderer.Apply();
        if (onFirstPicture != null)
            onFirstPicture(this, 1.0f);
    }

    Texture2D PictureTexture()
    {
        return picture.GetItem().GetMaterialRenderer().GetTexture();
    }

    // Scaled down (never up) into the box, centred in it; the box hangs from its top-left corner.
    void FitPicture()
    {
        Vector3 box = item.GetSize();
        textRenderer.SetBoxSize(box);
        textRenderer.Apply();
        Texture2D texture = PictureTexture();
        Vector3 fitted = new Vector3(0f, 0f, 0f);
        if (texture != null && texture.width > 0 && texture.height > 0)
            fitted = qorVectorUtility.FitSize(box.x, box.y, texture.width, texture.height);
        qorIGui3dItem pictureItem = picture.GetItem();
        qorIGui3dMaterialRenderer surface = pictureItem.GetMaterialRenderer();
        surface.SetSize(fitted);
        Transform pictureTransform = pictureItem.GetTransform();
        Vector3 local = pictureTransform.localPosition;
        pictureTransform.localPosition = new Vector3((box.x - fitted.x) * 0.5f, (box.y - fitted.y) * -0.5f, local.z);
        surface.Rebuild();
    }

    void OnScreenChanged(float width, float height)
    {
        textRenderer.SetBoxSize(item.GetSize());
        textRenderer.Apply();
    }

    void OnSizeChanged(qorIGui3dItem changed, Vector3 size, Vector3 previousSize)
    {
        FitPicture();
    }

    void OnLayerChanged(GameObject gameObject, int previousLayer)
    {
        textRenderer.GetGameObject().layer = gameObject.layer;
        picture.GetItem().SetLayer(gameObject.layer);
    }

    /// <summary>An http (or, when allowed, https) address with a host, without blanks or control characters.</summary>
    public static bool IsAcceptedUrl(string address, bool allowHttps)
    {
        if (string.IsNullOrEmpty(address))
            return false;
        foreach (char c in address)
            if (c <= ' ' || c == '\u007F')
                return false;
        int start;
        if (address.StartsWith("http://", System.StringComparison.OrdinalIgnoreCase))
            start = 7;
        else if (allowHttps && address.StartsWith("https://", System.StringComparison.OrdinalIgnoreCase))
            start = 8;
        else
            return false;
        int end = AuthorityEnd(address, start);
        int at = address.LastIndexOf('@', end - 1, end - start);
        string hostPort = address.Substring(at < 0 ? start : at + 1, end - (at < 0 ? start : at + 1));
        int colon = hostPort.LastIndexOf(':');
        string host = colon < 0 || hostPort.EndsWith("]", System.StringComparison.Ordinal) ? hostPort : hostPort.Substring(0, colon);
        return host.Length > 0;
    }

    /// <summary>The address with the user information of its authority masked.</summary>
    public static string RedactUrl(string address)
    {
        if (address == null)
            return "";
        int scheme = address.IndexOf("://", System.StringComparison.Ordinal);
        int start = scheme < 0 ? 0 : scheme + 3;
        int end = AuthorityEnd(address, start);
        int at = end > start ? address.LastIndexOf('@', end - 1, end - start) : -1;
        return at < 0 ? address : address.Substring(0, start) + RedactedUserInfo + address.Substring(at);
    }

    static int AuthorityEnd(string address, int start)
    {
        int end = address.IndexOfAny(new[] {'/', '?', '#'}, start);
        return end < 0 ? address.Length : end;
    }
}

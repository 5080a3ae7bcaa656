using System.Collections;
using System.Xml;
using qor.Zorva;
using VaravEngine;

/// <summary>
/// A camera's picture over the carrier. The value is a few XML elements naming the picture's
/// address and its mode; the widget hands both to a camera view in front of the carrier and
/// starts it while the carrier is on screen. Until the first picture the view shows a placeholder
/// in the editing colour with the loading progress; then the placeholder fades away. It sends
/// nothing and takes no touches.
/// </summary>
/// <remarks>
/// The address comes from the server, so only an http or https address with a host reaches the
/// view; another is logged with its user information masked and changes nothing. The user
/// information leaves the device only as the camera request's authorisation.
/// </remarks>
public class qorZorvaParameterWidget18 : MonoBehaviour
{
    // Around the value's elements, so that they read as one document.
    const string OpeningText = "<camera>";
    const string ClosingText = "</camera>";
    const string FadeRoutine = "FadeEntry";
    const string ReadLogPrefix = "device widget 18: the value could not be read: ";
    const string RefusedLogPrefix = "device widget 18: refused camera address ";

    readonly qorZorvaParameterBinding binding;
    readonly qorZorvaParameterWidgetSupport support;
    qorIGui3dButtonController carrier;
    qorIGui3dVideoStreamController video;
    string streamUrl;
    string streamMode;
    // A value that came while the carrier was off screen: the view starts when it comes on.
    bool startWhenOnScreen;

    public qorZorvaParameterWidget18()
    {
        binding = new qorZorvaParameterBinding();
        binding.Values = qorZorvaValueLimits.Of(ServerLinkConstants.PlanKindCamera);
        support = new qorZorvaParameterWidgetSupport();
    }

    public qorZorvaParameterBinding Binding { get { return binding; } }
    public qorZorvaParameterWidgetSupport Support { get { return support; } }
    public qorIGui3dVideoStreamController Video { get { return video; } }
    public string StreamUrl { get { return streamUrl; } }
    public string StreamMode { get { return streamMode; } }

    void Awake()
    {
        useGUILayout = false;
        qorZorvaParameterWidgets.AddFrameHandler(binding, OnFrame);
        carrier = qorZorvaParameterWidgets.FindCarrier(this);
        if (carrier != null)
        {
            qorIGui3dItem item = carrier.GetItem();
            item.SizeChanged = (qorGui3dSizeChangedHandler)System.Delegate.Combine(
                item.SizeChanged, new qorGui3dSizeChangedHandler(OnCarrierSizeChanged));
            item.SetEnabled(false);
            // The view draws the carrier's place; the carrier draws nothing of its own.
            qorIGui3dMaterialRenderer background = item.GetMaterialRenderer();
            background.SetEmpty(true);
            background.Rebuild();
        }

        video = qorGui3dFactory.CreateVideoStream().GetController();
        qorIGui3dItem view = video.GetItem();
        view.SetEnabled(false);
        video.SetOnFirstPicture((qorGui3dPictureHandler)System.Delegate.Combine(
            video.GetOnFirstPicture(), new qorGui3dPictureHandler(OnProgress)));
        Transform viewTransform = view.GetTransform();
        viewTransform.parent = transform;
        viewTransform.localPosition = new Vector3(0f, 0f, -0.01f);
        if (carrier != null)
            view.SetLayer(carrier.GetItem().GetLayer());

        qorZorvaParameterWidgets.AddStateProvider(support, CaptureState);
    }

    void OnEnable()
    {
        Refresh();
        // The view starts itself as it comes back with the widget; a second start would drop the
        // connection it has just opened.
        startWhenOnScreen = false;
    }

    void OnCarrierSizeChanged(qorIGui3dItem item, Vector3 newSize, Vector3 previousSize)
    {
        video.GetItem().SetSize(item.GetSize());
    }

    public void OnFrame(IFrame frame)
    {
        try
        {
            XmlDocument document = qor.Zorva.qorValueDocument.Parse(OpeningText + frame.GetValueString() + ClosingText);
            foreach (XmlNode node in document.DocumentElement.ChildNodes)
            {
                XmlNode content = node.FirstChild;
                if (content == null || content.Value == null)
                    continue;
                if (node.Name == ServerLinkConstants.CameraUrlElement)
                    TakeUrl(content.Value);
                else if (node.Name == ServerLinkConstants.CameraModeElement)
                    streamMode = content.Value;
            }
            video.SetUrl(streamUrl);
            video.SetMode(streamMode);
            startWhenOnScreen = !CarrierOnScreen();
            if (!startWhenOnScreen)
                video.Play();
        }
        catch (System.Exception e)
        {
            // The message names the fault and its place, never the value's text.
            qorUtility.LogWarning(ReadLogPrefix + qorUtility.Describe(e));
        }
    }

    // The server sends the camera's value once, often before the area's first frame has drawn the
    // carrier; without this the view would wait for the next value, which may never come.
    void Update()
    {
        if (startWhenOnScreen && CarrierOnScreen())
        {
            startWhenOnScreen = false;
            video.Play();
        }
    }

    bool CarrierOnScreen()
    {
        Renderer drawn = carrier != null ? carrier.GetItem().GetGameObject().renderer : null;
        return drawn != null && drawn.isVisible;
    }

    void TakeUrl(string address)
    {
        if (qorGui3dVideoStreamLogic.IsAcceptedUrl(address, true))
            streamUrl = address;
        else
            qorUtility.LogWarning(RefusedLogPrefix + qorGui3dVideoStreamLogic.RedactUrl(address));
    }

    /// <summary>The loading feedback on the placeholder; the first picture ends it and fades the placeholder out.</summary>
    public void OnProgress(qorIGui3dVideoStreamController view, float progress)
    {
        qorIGui3dMaterialRenderer background = video.GetItem().GetMaterialRenderer();
        Color color = background.GetColor();
        color.a = Mathf.Lerp(color.a, 1f, progress);
        background.SetColor(color);
        qorIGui3dTextRenderer text = video.GetTextRenderer();
        int percent = (int)(float)(progress * 100f);
        text.SetText(percent.ToString(System.Globalization.CultureInfo.CurrentCulture) + qorZorvaParameterWidget12.PercentSuffix);
        if (progress == 1f)
        {
            text.SetText("");
            background.SetHidden(true);
            StartCoroutine(FadeRoutine);
        }
        text.Apply();
    }

    IEnumerator FadeEntry()
    {
        return new qorZorvaEntryFade18(this);
    }

    /// <summary>The placeholder's colour one frame's share closer to transparent.</summary>
    internal void FadeStep(Color target, float t)
    {
        qorIGui3dMaterialRenderer background = video.GetItem().GetMaterialRenderer();
        background.SetColor(Color.Lerp(background.GetColor(), target, t));
    }

    public object CaptureState(int key)
    {
        return qorZorvaParameterPopups.Capture<qorZorvaParameterState18>(carrier);
    }

    /// <summary>The placeholder: the placement of look 0, no texture, the editing colour.</summary>
    public void Refresh()
    {
        qorZorvaParameterState18 state = support.GetState(0) as qorZorvaParameterState18;
        if (state == null)
            return;
        qorIGui3dMaterialRenderer background = video.GetItem().GetMaterialRenderer();
        background.SetTextureOffset(state.TextureOffset);
        background.SetTextureScale(state.TextureScale);
        background.SetTexture(null);
        background.SetColor(qorGui3dFactory.HighlightColor);
        qorIGui3dTextRenderer text = video.GetTextRenderer();
        text.SetTextColor(qorGui3dFactory.TextColor);
        text.Apply();
    }
}

/// <summary>
/// The fade of widget 18's placeholder, one step a frame: each step moves the colour from where it
/// is towards transparent by the time since the start, so it slows down and arrives on the step at
/// which a second has passed.
/// </summary>
public class qorZorvaEntryFade18 : IEnumerator
{
    readonly qorZorvaParameterWidget18 widget;
    Color target;
    float elapsed;
    int step;

    public qorZorvaEntryFade18(qorZorvaParameterWidget18 widget)
    {
        this.widget = widget;
    }

    public object Current { get { return null; } }

    public bool MoveNext()
    {
        if (step < 0)
            return false;
        if (step == 0)
        {
            target = new Color(0f, 0f, 0f, 0f);
            elapsed = 0f;
        }
        ++step;
        elapsed += Time.deltaTime;
        widget.FadeStep(target, elapsed);
        if (elapsed < 1f)
            return true;
        step = -1;
        return false;
    }

    public void Reset()
    {
        step = 0;
    }
}

using qor.Zorva;

/// <summary>
/// Binds one widget to one device parameter. It holds no value of the parameter: the widget keeps
/// what it last sent or received. Its own frame handler stays first in the chain, so the widget's
/// handler sees <see cref="Pending"/> already cleared by an answer.
/// </summary>
public class qorZorvaParameterBinding : qorIZorvaParameterController
{
    const string RestoreLogPrefix = "parameter binding: the last value could not be shown again, id ";

    qorIZorvaSessionController sessionController;
    string label = "";
    ParameterFrameHandler frameHandler;
    int parameterId;
    bool forceSend;
    bool pending = true;
    // The last frame of the parameter: the value the widget goes back to when one of its own could
    // not reach the server. Frames are not reused once delivered.
    IFrame lastFrame;

    public qorZorvaParameterBinding()
    {
        frameHandler = OnFrame;
    }

    public qorIZorvaSessionController SessionController
    {
        get { return sessionController; }
        set { sessionController = value; }
    }

    public int ParameterId { get { return parameterId; } set { parameterId = value; } }
    public string Label { get { return label; } set { label = value; } }
    public bool ForceSend { get { return forceSend; } set { forceSend = value; } }
    public bool Pending { get { return pending; } }
    /// <summary>Whether a frame of the parameter has come: until then its value is not known.</summary>
    public bool HasValue { get { return lastFrame != null; } }
    /// <summary>What the element takes from the server: every frame passes the check with these first.</summary>
    public qorZorvaValueLimits Values { get; set; }

    /// <summary>
    /// A value of the parameter was refused: the widget keeps its last good one. A wait for the
    /// answer to a value sent ends with the last good value shown again; without one the element
    /// goes on showing a value not known.
    /// </summary>
    public void Refused()
    {
        if (pending)
            RestoreLastValue();
    }

    /// <summary>Setting none appends the binding's own handler to the chain instead of clearing it.</summary>
    public ParameterFrameHandler FrameHandler
    {
        get { return frameHandler; }
        set
        {
            if (value != null)
                frameHandler = value;
            else
                frameHandler = (ParameterFrameHandler)System.Delegate.Combine(frameHandler, new ParameterFrameHandler(OnFrame));
        }
    }

    // Each send is dropped without a session; with one it queues a command frame under the
    // parameter's id and waits for the answer. A send while the session is down is dropped too,
    // with the resident told and the widget put back to its value: no answer could end the wait,
    // and the widget would stay dimmed, or show a value the installation never took.
    TcpClientUqam Prepare()
    {
        if (sessionController == null)
            return null;
        DriverUqam driver = sessionController.Driver;
        if (driver == null)
            return null;
        if (!driver.IsConnected)
        {
            NotSent(driver);
            return null;
        }
        pending = true;
        return driver.SessionClient;
    }

    // The session client drops a frame quietly when the session went down between the check above
    // and the send; the frame is taken as lost then.
    void Sent()
    {
        DriverUqam driver = sessionController != null ? sessionController.Driver : null;
        if (driver != null && !driver.IsConnected)
            NotSent(driver);
    }

    void NotSent(DriverUqam driver)
    {
        driver.ShowNotice(qorZorvaClientConstants.StatusNotSentText);
        RestoreLastValue();
    }

    public void SendString(string value)
    {
        TcpClientUqam client = Prepare();
        if (client == null)
            return;
        client.SendStringValue(parameterId, value, false);
        Sent();
    }

    public void SendFloat(float value)
    {
        TcpClientUqam client = Prepare();
        if (client == null)
            return;
        client.SendFloatValue(parameterId, value, false);
        Sent();
    }

    public void SendByte(byte value)
    {
        TcpClientUqam client = Prepare();
        if (client == null)
            return;
        client.SendByteValue(parameterId, value, false);
        Sent();
    }

    public void SendBytes(byte[] value)
    {
        TcpClientUqam client = Prepare();
        if (client == null)
            return;
        client.SendBytesValue(parameterId, value, false);
        Sent();
    }

    public void SendUInt32(uint value)
    {
        TcpClientUqam client = Prepare();
        if (client == null)
            return;
        client.SendUInt32Value(parameterId, value, false);
        Sent();
    }

    /// <summary>
    /// Hands the widget the value the server last gave again, which ends any wait: the widget shows
    /// that value as if it had just come, its pop-ups too, and sends nothing back. False, and the
    /// widget left as it is, when the server never gave one: the widget goes on waiting for it.
    /// </summary>
    public bool RestoreLastValue()
    {
        IFrame frame = lastFrame;
        if (frame == null)
            return false;
        pending = false;
        ParameterFrameHandler handler = frameHandler;
        try
        {
            if (handler != null)
                handler(frame);
        }
        catch (System.Exception e)
        {
            qorUtility.LogError(RestoreLogPrefix + parameterId + ": " + qorUtility.Describe(e));
        }
        return true;
    }

    /// <summary>
    /// A request still unanswered when the session is lost is answered by nobody: the widget goes
    /// back to the server's last value. True when it did.
    /// </summary>
    public bool RestoreIfUnanswered()
    {
        return pending && RestoreLastValue();
    }

    /// <summary>
    /// Whether the frame is an answer repeating the value the widget already shows: nothing is
    /// waited for and the last frame holds the same value of the same type. A widget draws its look
    /// from the value alone, so handing it the frame again would only redraw the same look.
    /// </summary>
    public bool Repeats(IFrame frame)
    {
        IFrame last = lastFrame;
        if (pending || last == null || frame.GetKind() != (int)EFrameKind.Answer || frame.GetType() != last.GetType())
            return false;
        int length = frame.GetPayloadLength();
        int offset = frame.GetPayloadOffset();
        int lastOffset = last.GetPayloadOffset();
        if (length != last.GetPayloadLength())
            return false;
        byte[] bytes = frame.GetBuffer();
        byte[] lastBytes = last.GetBuffer();
        if (offset + length > bytes.Length || lastOffset + length > lastBytes.Length)
            return false;
        for (int i = 0; i < length; i++)
            if (bytes[offset + i] != lastBytes[lastOffset + i])
                return false;
        return true;
    }

    /// <summary>An answer or a flagged command ends the wait; queries and commands do not.</summary>
    public void OnFrame(IFrame frame)
    {
        lastFrame = frame;
        int kind = frame.GetKind();
        if (kind == (int)EFrameKind.FlaggedCommand || kind == (int)EFrameKind.Answer)
            pending = false;
    }
}

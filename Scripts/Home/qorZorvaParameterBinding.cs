using qor.Zorva;

/// <summary>
/// Binds one widget to one device parameter. It holds no value of the parameter: the widget keeps
/// what it last sent or received. Its own frame handler stays first in the chain, so the widget's
/// handler sees <see cref="Pending"/> already cleared by an answer.
/// </summary>
public class qorZorvaParameterBinding : qorIZorvaParameterController
{
    qorIZorvaSessionController sessionController;
    string label = "";
    ParameterFrameHandler frameHandler;
    int parameterId;
    bool forceSend;
    bool pending = true;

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
    // with the resident told: no answer could end the wait, and the widget would stay dimmed.
    TcpClientUqam Prepare()
    {
        if (sessionController == null)
            return null;
        DriverUqam driver = sessionController.Driver;
        if (driver == null)
            return null;
        if (!driver.IsConnected)
        {
            driver.ShowNotice(qorZorvaClientConstants.StatusNotSentText);
            return null;
        }
        pending = true;
        return driver.SessionClient;
    }

    public void SendString(string value)
    {
        TcpClientUqam client = Prepare();
        if (client != null)
            client.SendStringValue(parameterId, value, false);
    }

    public void SendFloat(float value)
    {
        TcpClientUqam client = Prepare();
        if (client != null)
            client.SendFloatValue(parameterId, value, false);
    }

    public void SendByte(byte value)
    {
        TcpClientUqam client = Prepare();
        if (client != null)
            client.SendByteValue(parameterId, value, false);
    }

    public void SendBytes(byte[] value)
    {
        TcpClientUqam client = Prepare();
        if (client != null)
            client.SendBytesValue(parameterId, value, false);
    }

    public void SendUInt32(uint value)
    {
        TcpClientUqam client = Prepare();
        if (client != null)
            client.SendUInt32Value(parameterId, value, false);
    }

    /// <summary>An answer or a flagged command ends the wait; queries and commands do not.</summary>
    public void OnFrame(IFrame frame)
    {
        int kind = frame.GetKind();
        if (kind == (int)EFrameKind.FlaggedCommand || kind == (int)EFrameKind.Answer)
            pending = false;
    }
}

using qor.Zorva;

/// <summary>Called with a frame of the widget's parameter; chained callbacks run in the order added.</summary>
public delegate void ParameterFrameHandler(IFrame frame);

/// <summary>A device-parameter widget's only way to the server: it sends the widget's values under
/// the parameter's id and hands the parameter's frames to the widget.</summary>
public interface qorIZorvaParameterController
{
    qorIZorvaSessionController SessionController { get; set; }
    int ParameterId { get; set; }
    string Label { get; set; }
    bool ForceSend { get; set; }
    /// <summary>True while a sent value is unanswered, and before the first answer.</summary>
    bool Pending { get; }
    ParameterFrameHandler FrameHandler { get; set; }
    void SendString(string value);
    void SendFloat(float value);
    void SendByte(byte value);
    void SendBytes(byte[] value);
}

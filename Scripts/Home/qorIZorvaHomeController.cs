/// <summary>
/// The home as the rest of the client sees it: the login panel, the session, and the one connection
/// attempt the home makes by itself when it starts.
/// </summary>
public interface qorIZorvaHomeController
{
    qorIGui3dLoginController LoginPanel { get; }
    qorIZorvaSessionController SessionController { get; }
    bool AutoConnect { get; }
    /// <summary>Connects the session's driver with the values the login panel shows.</summary>
    void ConnectToServer();
}

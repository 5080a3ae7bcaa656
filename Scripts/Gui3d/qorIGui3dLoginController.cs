/// <summary>Raised with the login panel.</summary>
public delegate void qorGui3dLoginHandler(qorIGui3dLoginController sender);

/// <summary>Raised with a profile's four texts. The password is among them: handlers never log them.</summary>
public delegate void qorGui3dLoginProfileHandler(qorIGui3dLoginController sender, string name, string address, string user,
                                                 string password);

/// <summary>Raised with the profile's name before the change and its four new texts.</summary>
public delegate void qorGui3dLoginProfileChangedHandler(qorIGui3dLoginController sender, string previousName, string name,
                                                        string address, string user, string password);

/// <summary>
/// The panel of connection profiles: four fields of the profile shown, previous and next through
/// the profiles (past the last one an empty form for a new one), connect and disconnect. The
/// profiles live in memory only; every change and both actions are reported through the events.
/// </summary>
public interface qorIGui3dLoginController : qorIGui3dController
{
    qorIGui3dTextController GetNameField();
    qorIGui3dTextController GetAddressField();
    qorIGui3dTextController GetUserField();
    qorIGui3dTextController GetPasswordField();
    qorIGui3dButtonController GetConnectButton();
    qorIGui3dButtonController GetDisconnectButton();
    qorIGui3dButtonController GetPreviousButton();
    qorIGui3dButtonController GetNextButton();
    qorGui3dLoginHandler OnDisconnect { get; set; }
    qorGui3dLoginHandler OnConnect { get; set; }
    qorGui3dLoginHandler OnPrevious { get; set; }
    /// <summary>Raised after stepping onto an existing profile; not onto the empty form.</summary>
    qorGui3dLoginHandler OnNext { get; set; }
    qorGui3dLoginProfileHandler OnProfileAdded { get; set; }
    /// <summary>Raised when a profile whose four fields were emptied is left.</summary>
    qorGui3dLoginProfileHandler OnProfileRemoved { get; set; }
    qorGui3dLoginProfileChangedHandler OnProfileChanged { get; set; }
    /// <summary>The profile shown; the profile count while the empty form is shown.</summary>
    int GetCurrentIndex();
    /// <summary>Shows the profile at the index (0 below 0), or the empty form past the last one.</summary>
    void SetCurrentIndex(int index);
    /// <summary>Appends a profile without an event; the fields stay as they are.</summary>
    void AddProfile(string name, string address, string user, string password);
    void GetFields(out string name, out string address, out string user, out string password);
    /// <summary>
    /// Says, under the address field, the rows below it moved down, why the address was not saved; it stays, whatever else the screen
    /// says, until the address is edited or another profile is shown. None or empty takes it away.
    /// </summary>
    void ShowRefusal(string text);
    /// <summary>What the form says of its address now; empty when nothing.</summary>
    string GetRefusal();
    void Arrange();
}

/// <summary>Raised with the text field concerned.</summary>
public delegate void qorGui3dTextHandler(qorIGui3dTextController text);

/// <summary>
/// An editable text field: the keyboard it opens with, and its four edit events. The setters
/// replace a whole callback list; whoever only adds a handler combines it with the current one.
/// </summary>
public interface qorIGui3dTextController : qorIGui3dController
{
    int GetKeyboardType();
    /// <summary>The platform's keyboard type, passed to the on-screen keyboard unchanged.</summary>
    void SetKeyboardType(int keyboardType);
    bool GetSecure();
    /// <summary>Shown masked, and entered on a secure keyboard without autocorrection; takes effect at the next refresh.</summary>
    void SetSecure(bool secure);
    bool GetAlert();
    void SetAlert(bool alert);
    bool GetAutocorrection();
    void SetAutocorrection(bool autocorrection);
    qorGui3dTextHandler GetOnEditBegin();
    void SetOnEditBegin(qorGui3dTextHandler handler);
    qorGui3dTextHandler GetOnTextChanged();
    void SetOnTextChanged(qorGui3dTextHandler handler);
    qorGui3dTextHandler GetOnEditDone();
    void SetOnEditDone(qorGui3dTextHandler handler);
    qorGui3dTextHandler GetOnEditCancel();
    void SetOnEditCancel(qorGui3dTextHandler handler);
    /// <summary>Fits the text to the field's box and places the caret.</summary>
    void Refresh();
}

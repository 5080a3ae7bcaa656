using System.Collections.Generic;
using VaravEngine;

/// <summary>
/// The login panel's controller: a title, four labelled fields of the profile shown, previous and
/// next in the top corners, disconnect and connect along the bottom. Navigating and the two
/// actions first commit the fields' edits to the profile shown. The profiles carry passwords:
/// they stay in memory, and nothing here logs a field's text or an event's arguments.
/// </summary>
public class qorGui3dLoginLogic : qorIGui3dLoginController
{
    /// <summary>One connection profile.</summary>
    public class Profile
    {
        public string Name = "";
        public string Address = "";
        public string User = "";
        public string Password = "";
    }

    const string TitleName = "LoginTitle";
    const string RefusalName = "LoginRefusal";
    const string RefusalPrefix = "Address: ";
    // A refusal's line breaks at a word past this many characters: it stands under the field it
    // is about, some thirty wide.
    const int RefusalLineLength = 29;
    // The row of the field every refusal is about: the address, its port written in it.
    const int RefusedRow = 1;
    const string TitleText = "Connection";
    const string NextName = "LoginNext";
    const string PreviousName = "LoginPrevious";
    const string ConnectName = "LoginConnect";
    const string DisconnectName = "LoginDisconnect";
    const string NextText = ">";
    const string PreviousText = "<";
    const string ConnectText = "Connect";
    const string DisconnectText = "Disconnect";
    const int UrlKeyboard = 3;
    // The rounded corner of each button: the one it shares with the panel.
    const int NextCorners = 2;
    const int PreviousCorners = 1;
    const int ConnectCorners = 4;
    const int DisconnectCorners = 8;
    const float LabelAlpha = 0.2f;

    static readonly string[] LabelNames = {"LoginNameLabel", "LoginAddressLabel", "LoginUserLabel", "LoginPasswordLabel"};
    static readonly string[] LabelTexts = {"Name", "Address", "User", "Password"};
    static readonly string[] FieldNames = {"LoginName", "LoginAddress", "LoginUser", "LoginPassword"};
    static readonly string[] Placeholders = {"Profile name", "Server address", "User name", "Password"};

    List<Profile> profiles;
    qorGui3dItemBase item;
    qorGui3dTextRenderer title;
    qorGui3dTextRenderer refusal;
    string refusalText = "";
    readonly qorIGui3dTextController[] labels = new qorIGui3dTextController[4];
    readonly qorIGui3dTextController[] fields = new qorIGui3dTextController[4];
    qorIGui3dButtonController connectButton;
    qorIGui3dButtonController disconnectButton;
    qorIGui3dButtonController nextButton;
    qorIGui3dButtonController previousButton;
    qorGui3dLoginHandler onDisconnect;
    qorGui3dLoginHandler onConnect;
    qorGui3dLoginHandler onPrevious;
    qorGui3dLoginHandler onNext;
    qorGui3dLoginProfileHandler onProfileAdded;
    qorGui3dLoginProfileHandler onProfileRemoved;
    qorGui3dLoginProfileChangedHandler onProfileChanged;
    int currentIndex;
    bool edited;

    public qorGui3dLoginLogic()
    {
    }

    public void Init(GameObject root)
    {
        item = qorGui3dItemBase.Create(root, this, OnScreenResized, OnItemLayerChanged, OnItemResized);
        qorGui3dFactory.StyleSurface(item.GetMaterialRenderer(), qorGui3dFactory.PanelColor);

        title = new qorGui3dTextRenderer();
        title.Init();
        title.GetGameObject().name = TitleName;
        title.SetText(TitleText);
        title.SetTextHeight(qorGui3dFactory.TextSize * 3.0f);
        title.SetAnchor(TextAnchor.UpperCenter);
        title.SetTextColor(qorGui3dFactory.TextColor);
        Attach(title.GetTransform(), root);

        refusal = new qorGui3dTextRenderer();
        refusal.Init();
        refusal.GetGameObject().name = RefusalName;
        refusal.SetText("");
        refusal.SetTextHeight(qorGui3dFactory.TextSize);
        refusal.SetAnchor(TextAnchor.UpperLeft);
        refusal.SetTextColor(qorGui3dFactory.TextColor);
        Attach(refusal.GetTransform(), root);

        nextButton = MakeNavigation(root, NextName, NextText, NextCorners, OnNextClicked);
        previousButton = MakeNavigation(root, PreviousName, PreviousText, PreviousCorners, OnPreviousClicked);

        for (int i = 0; i < 4; i++)
        {
            qorGui3dTextWidget label = qorGui3dFactory.CreateText();
            label.gameObject.name = LabelNames[i];
            qorIGui3dTextController labelLogic = label.GetController();
            labelLogic.GetTextRenderer().SetText(LabelTexts[i]);
            labelLogic.GetTextRenderer().SetOffset(new Vector3(0.01f, 0f, 0f));
            labelLogic.GetItem().SetEnabled(false);
            Color colour = qorGui3dFactory.NormalColor;
            colour.a = LabelAlpha;
            labelLogic.GetItem().GetMaterialRenderer().SetColor(colour);
            Attach(label.transform, root);
            labels[i] = labelLogic;
        }
        for (int i = 0; i < 4; i++)
        {
            qorGui3dTextWidget field = qorGui3dFactory.CreateText();
            field.gameObject.name = FieldNames[i];
            qorIGui3dTextController fieldLogic = field.GetController();
            qorIGui3dTextRenderer text = fieldLogic.GetTextRenderer();
            text.SetText("");
            text.SetOffset(new Vector3(0.01f, 0f, 0f));
            text.SetPlaceholder(Placeholders[i]);
            text.SetMarked(true);
            fieldLogic.SetOnTextChanged((qorGui3dTextHandler)System.Delegate.Combine(fieldLogic.GetOnTextChanged(),
                                                                                     new qorGui3dTextHandler(OnFieldTextChanged)));
            Attach(field.transform, root);
            fields[i] = fieldLogic;
        }
        fields[0].SetAutocorrection(true);
        fields[1].SetKeyboardType(UrlKeyboard);
        qorIGui3dTextController password = fields[3];
        password.SetSecure(true);
        password.SetAlert(true);
        password.SetAutocorrection(false);

        connectButton = MakeAction(root, ConnectName, ConnectText, ConnectCorners, OnConnectClicked);
        disconnectButton = MakeAction(root, DisconnectName, DisconnectText, DisconnectCorners, OnDisconnectClicked);

        profiles = new List<Profile>();
    }

    public void Release()
    {
        item.Release();
    }

    static void Attach(Transform part, GameObject root)
    {
        part.parent = root.transform;
        part.localPosition = new Vector3(0f, 0f, -0.01f);
    }

    static qorIGui3dButtonController MakeNavigation(GameObject root, string name, string label, int corners,
                                                    qorGui3dButtonHandler onClicked)
    {
        qorGui3dButtonWidget widget = qorGui3dFactory.CreateButton();
        widget.gameObject.name = name;
        qorGui3dButtonLogic button = widget.GetController();
        button.GetTextRenderer().SetText(label);
        qorIGui3dMaterialRenderer surface = button.GetItem().GetMaterialRenderer();
        surface.SetCornerSegments(qorGui3dFactory.CornerSegments);
        surface.SetCornerRadius(qorGui3dFactory.CornerRadius);
        surface.SetCorners(corners);
        surface.Rebuild();
        button.OnClicked = (qorGui3dButtonHandler)System.Delegate.Combine(button.OnClicked, onClicked);
        Attach(widget.transform, root);
        return button;
    }

    // Their meshes are rebuilt when the layout sizes them.
    static qorIGui3dButtonController MakeAction(GameObject root, string name, string label, int corners,
                                                qorGui3dButtonHandler onClicked)
    {
        qorGui3dButtonWidget widget = qorGui3dFactory.CreateButton();
        widget.gameObject.name = name;
        qorGui3dButtonLogic button = widget.GetController();
        qorIGui3dMaterialRenderer surface = button.GetItem().GetMaterialRenderer();
        surface.SetCorners(corners);
        surface.SetCornerSegments(qorGui3dFactory.CornerSegments);
        surface.SetCornerRadius(qorGui3dFactory.CornerRadius);
        qorIGui3dTextRenderer text = button.GetTextRenderer();
        text.SetTextHeight(qorGui3dFactory.TextSize * 2.0f);
        text.SetText(label);
        button.OnClicked = (qorGui3dButtonHandler)System.Delegate.Combine(button.OnClicked, onClicked);
        Attach(widget.transform, root);
        return button;
    }

    public qorIGui3dItem GetItem() { return item; }
    public qorIGui3dTextRenderer GetTextRenderer() { return title; }
    public qorIGui3dPanelLogic AsPanel() { return null; }
    public qorIGui3dMeterLogic AsMeter() { return null; }
    public qorIGui3dGroupLogic AsGroup() { return null; }
    public qorIGui3dLineLogic AsLine() { return null; }
    public qorIGui3dButtonController AsButton() { return null; }
    public qorIGui3dTextController AsText() { return null; }
    public qorIGui3dLoginController AsLogin() { return this; }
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
    public qorIGui3dVideoStreamController AsVideoStream() { return null; }

    public qorIGui3dTextController GetNameField() { return fields[0]; }
    public qorIGui3dTextController GetAddressField() { return fields[1]; }
    public qorIGui3dTextController GetUserField() { return fields[2]; }
    public qorIGui3dTextController GetPasswordField() { return fields[3]; }
    public qorIGui3dButtonController GetConnectButton() { return connectButton; }
    public qorIGui3dButtonController GetDisconnectButton() { return disconnectButton; }
    public qorIGui3dButtonController GetPreviousButton() { return previousButton; }
    public qorIGui3dButtonController GetNextButton() { return nextButton; }

    /// <summary>The four labels, name to password.</summary>
    public qorIGui3dTextController GetLabel(int row) { return labels[row]; }

    public qorGui3dLoginHandler OnDisconnect { get { return onDisconnect; } set { onDisconnect = value; } }
    public qorGui3dLoginHandler OnConnect { get { return onConnect; } set { onConnect = value; } }
    public qorGui3dLoginHandler OnPrevious { get { return onPrevious; } set { onPrevious = value; } }
    public qorGui3dLoginHandler OnNext { get { return onNext; } set { onNext = value; } }
    public qorGui3dLoginProfileHandler OnProfileAdded { get { return onProfileAdded; } set { onProfileAdded = value; } }
    public qorGui3dLoginProfileHandler OnProfileRemoved { get { return onProfileRemoved; } set { onProfileRemoved = value; } }
    public qorGui3dLoginProfileChangedHandler OnProfileChanged { get { return onProfileChanged; } set { onProfileChanged = value; } }

    public int GetCurrentIndex() { return currentIndex; }

    public void SetCurrentIndex(int index)
    {
        int wanted = System.Math.Max(index, 0);
        if (wanted <= profiles.Count - 1)
        {
            currentIndex = wanted;
            ShowProfile(profiles[wanted]);
        }
        else
        {
            currentIndex = profiles.Count;
            ClearFields();
        }
    }

    public void AddProfile(string name, string address, string user, string password)
    {
        Profile profile = new Profile();
        profile.Name = name ?? "";
        profile.Address = address ?? "";
        profile.User = user ?? "";
        profile.Password = password ?? "";
        profiles.Add(profile);
    }

    public void ShowRefusal(string text)
    {
        if (refusalText == (text ?? ""))
            return;
        refusalText = text ?? "";
        refusal.SetText(refusalText.Length == 0 ? "" : Broken(RefusalPrefix + refusalText));
        refusal.Apply();
        // The rows under the field make room for what is said of it, and take it back.
        Arrange();
    }

    public string GetRefusal() { return refusalText; }

    // The text in lines of about RefusalLineLength characters, broken at spaces.
    static string Broken(string text)
    {
        var lines = new System.Text.StringBuilder();
        int lineStart = 0;
        while (text.Length - lineStart > RefusalLineLength)
        {
            int at = text.LastIndexOf(' ', lineStart + RefusalLineLength, RefusalLineLength);
            if (at <= lineStart)
                break;
            lines.Append(text, lineStart, at - lineStart).Append('\n');
            lineStart = at + 1;
        }
        return lines.Append(text, lineStart, text.Length - lineStart).ToString();
    }

    public void GetFields(out string name, out string address, out string user, out string password)
    {
        name = FieldText(0);
        address = FieldText(1);
        user = FieldText(2);
        password = FieldText(3);
    }

    /// <summary>The number of profiles kept.</summary>
    public int GetProfileCount() { return profiles.Count; }

    public void Arrange()
    {
        qorIGui3dMaterialRenderer surface = item.GetMaterialRenderer();
        surface.Rebuild();
        Vector3 size = item.GetSize();
        float margin = surface.GetCornerRadius();
        title.SetBoxSize(size);
        title.SetOffset(new Vector3(margin, -margin, 0f));
        title.Apply();

        float inner = size.x - 2f * margin;
        Vector3 cell = new Vector3(inner * 0.3333f - 0.01f, size.y * 0.1f, 0f);
        Vector3 navigation = new Vector3(cell.x * 0.5f, cell.y, 0f);
        Place(previousButton.GetItem(), navigation, new Vector3(margin, -margin, -0.01f));
        Place(nextButton.GetItem(), navigation, new Vector3(size.x - margin - navigation.x, -margin, -0.01f));

        float titleHeight = title.GetBounds().Size.y;
        float rowY = -titleHeight;
        float fieldX = margin + cell.x + 0.01f;
        for (int k = 1; k <= 4; k++)
        {
            rowY -= cell.y + 0.01f;
            Place(labels[k - 1].GetItem(), cell, new Vector3(margin, rowY, -0.01f));
            Place(fields[k - 1].GetItem(), new Vector3(inner * 0.6666f, cell.y, 0f), new Vector3(fieldX, rowY, -0.01f));
            if (k - 1 != RefusedRow)
                continue;
            // The refusal right under the field it is about, where the resident looks to mend it.
            // A text's place is its offset from its anchor: its position is set anew from them
            // (the position given it once put the refusal over the title).
            // Its box runs from the panel's corner to the field's right end and the panel's foot: a
            // text is clipped to its box, and the refusal had none, so was never drawn.
            refusal.GetTransform().localPosition = new Vector3(0f, 0f, -0.01f);
            refusal.SetBoxSize(new Vector3(fieldX + inner * 0.6666f, size.y, 0f));
            refusal.SetOffset(new Vector3(fieldX, rowY - cell.y - 0.005f, 0f));
            refusal.Apply();
            if (refusalText.Length > 0)
            {
                float scale = Mathf.Max(Mathf.Abs(item.GetTransform().lossyScale.y), 1e-6f);
                rowY -= refusal.GetBounds().Size.y / scale + 0.01f;
            }
        }

        float actionY = rowY - (cell.y + size.x * 0.1f);
        float width = (inner - 0.01f) * 0.5f;
        Vector3 actionSize = new Vector3(width, size.y + actionY - margin, 0f);
        Place(disconnectButton.GetItem(), actionSize, new Vector3(margin, actionY, -0.01f));
        Place(connectButton.GetItem(), actionSize, new Vector3(margin + width + 0.01f, actionY, -0.01f));
    }

    static void Place(qorIGui3dItem part, Vector3 size, Vector3 position)
    {
        part.SetSize(size);
        part.GetTransform().localPosition = position;
    }

    void OnScreenResized(float width, float height)
    {
        Arrange();
    }

    void OnItemResized(qorIGui3dItem changed, Vector3 size, Vector3 previousSize)
    {
        Arrange();
    }

    void OnItemLayerChanged(GameObject gameObject, int previousLayer)
    {
        int layer = item.GetGameObject().layer;
        for (int i = 0; i < 4; i++)
        {
            labels[i].GetItem().SetLayer(layer);
            fields[i].GetItem().SetLayer(layer);
        }
        connectButton.GetItem().SetLayer(layer);
        disconnectButton.GetItem().SetLayer(layer);
        nextButton.GetItem().SetLayer(layer);
        previousButton.GetItem().SetLayer(layer);
        title.GetGameObject().layer = layer;
        refusal.GetGameObject().layer = layer;
    }

    // The most characters each field takes: a name, a host name as long as the name system allows
    // with a colon and a port, a user name and a password. Typed or pasted past it, a field keeps
    // its first characters; nothing longer is shown, saved or sent.
    static readonly int[] FieldLengths = {64, 253 + 1 + 5, 255, 255};

    static string Bounded(int row, string text)
    {
        text = text ?? "";
        return text.Length > FieldLengths[row] ? text.Substring(0, FieldLengths[row]) : text;
    }

    void OnFieldTextChanged(qorIGui3dTextController field)
    {
        edited = true;
        for (int row = 0; row < fields.Length; row++)
        {
            if (!ReferenceEquals(fields[row], field))
                continue;
            string text = field.GetTextRenderer().GetText() ?? "";
            if (text.Length > FieldLengths[row])
                SetField(row, text);
            // The resident mends the address: what was said of the old one is gone.
            if (row == 1 && refusalText.Length > 0)
                ShowRefusal(null);
        }
    }

    string FieldText(int row)
    {
        return Bounded(row, fields[row].GetTextRenderer().GetText());
    }

    Profile CurrentProfile()
    {
        return currentIndex >= 0 && currentIndex <= profiles.Count - 1 ? profiles[currentIndex] : null;
    }

    // The fields' edits go into the profile shown; on the new-profile form they wait for next.
    void Commit()
    {
        if (!edited)
            return;
        Profile profile = CurrentProfile();
        if (profile != null)
        {
            string previousName = profile.Name;
            profile.Name = FieldText(0);
            profile.Address = FieldText(1);
            profile.User = FieldText(2);
            profile.Password = FieldText(3);
            if (onProfileChanged != null)
                onProfileChanged(this, previousName, profile.Name, profile.Address, profile.User, profile.Password);
        }
        edited = false;
    }

    bool FieldsEmpty()
    {
        for (int i = 0; i < 4; i++)
            if (FieldText(i).Length > 0)
                return false;
        return true;
    }

    // The steps before every move: commit, add the form as a profile, drop an emptied profile.
    // True when a profile was removed.
    bool PrepareMove()
    {
        Commit();
        if (currentIndex == profiles.Count && !FieldsEmpty())
        {
            AddProfile(FieldText(0), FieldText(1), FieldText(2), FieldText(3));
            if (onProfileAdded != null)
                onProfileAdded(this, FieldText(0), FieldText(1), FieldText(2), FieldText(3));
        }
        Profile current = CurrentProfile();
        if (current != null && FieldsEmpty())
        {
            profiles.RemoveAt(currentIndex);
            if (onProfileRemoved != null)
                onProfileRemoved(this, current.Name, current.Address, current.User, current.Password);
            return true;
        }
        return false;
    }

    void OnNextClicked(qorIGui3dButtonController button)
    {
        if (!PrepareMove())
            currentIndex++;
        if (currentIndex < profiles.Count)
        {
            ShowProfile(profiles[currentIndex]);
            if (onNext != null)
                onNext(this);
        }
        else
        {
            currentIndex = profiles.Count;
            ClearFields();
        }
    }

    void OnPreviousClicked(qorIGui3dButtonController button)
    {
        PrepareMove();
        currentIndex = System.Math.Max(currentIndex - 1, 0);
        if (currentIndex < profiles.Count)
            ShowProfile(profiles[currentIndex]);
        if (onPrevious != null)
            onPrevious(this);
    }

    void OnConnectClicked(qorIGui3dButtonController button)
    {
        Commit();
        if (onConnect != null)
            onConnect(this);
    }

    void OnDisconnectClicked(qorIGui3dButtonController button)
    {
        Commit();
        if (onDisconnect != null)
            onDisconnect(this);
    }

    void ShowProfile(Profile profile)
    {
        ShowRefusal(null);
        SetField(0, profile.Name);
        SetField(1, profile.Address);
        SetField(2, profile.User);
        SetField(3, profile.Password);
    }

    void ClearFields()
    {
        ShowRefusal(null);
        for (int i = 0; i < 4; i++)
            SetField(i, "");
    }

    void SetField(int row, string text)
    {
        fields[row].GetTextRenderer().SetText(Bounded(row, text));
        fields[row].Refresh();
    }
}

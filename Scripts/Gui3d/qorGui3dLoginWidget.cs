using VaravEngine;

/// <summary>
/// The login panel's component: its controller is made with it and built when it wakes; fields
/// and buttons light up while they are edited or pressed, and the buttons go back to their
/// normal colour when the panel is disabled.
/// </summary>
public class qorGui3dLoginWidget : MonoBehaviour
{
    readonly qorGui3dLoginLogic controller;

    public qorGui3dLoginWidget()
    {
        controller = new qorGui3dLoginLogic();
    }

    public qorGui3dLoginLogic GetController() { return controller; }

    void Awake()
    {
        useGUILayout = false;
        controller.Init(gameObject);
        foreach (qorIGui3dTextController field in new[] {controller.GetNameField(), controller.GetAddressField(),
                                                         controller.GetUserField(), controller.GetPasswordField()})
        {
            field.SetOnEditBegin(Add(field.GetOnEditBegin(), HighlightField));
            field.SetOnEditDone(Add(field.GetOnEditDone(), NormalField));
            field.SetOnEditCancel(Add(field.GetOnEditCancel(), NormalField));
        }
        foreach (qorIGui3dButtonController button in Buttons())
        {
            button.OnPressed = (qorGui3dButtonHandler)System.Delegate.Combine(button.OnPressed, new qorGui3dButtonHandler(HighlightButton));
            button.OnReleased = (qorGui3dButtonHandler)System.Delegate.Combine(button.OnReleased, new qorGui3dButtonHandler(NormalButton));
        }
    }

    qorIGui3dButtonController[] Buttons()
    {
        return new[] {controller.GetConnectButton(), controller.GetDisconnectButton(), controller.GetPreviousButton(),
                      controller.GetNextButton()};
    }

    static qorGui3dTextHandler Add(qorGui3dTextHandler current, qorGui3dTextHandler handler)
    {
        return (qorGui3dTextHandler)System.Delegate.Combine(current, handler);
    }

    static void HighlightField(qorIGui3dTextController field)
    {
        field.GetItem().GetMaterialRenderer().SetColor(qorGui3dFactory.HighlightColor);
    }

    static void NormalField(qorIGui3dTextController field)
    {
        field.GetItem().GetMaterialRenderer().SetColor(qorGui3dFactory.NormalColor);
    }

    static void HighlightButton(qorIGui3dButtonController button)
    {
        button.GetItem().GetMaterialRenderer().SetColor(qorGui3dFactory.HighlightColor);
    }

    static void NormalButton(qorIGui3dButtonController button)
    {
        button.GetItem().GetMaterialRenderer().SetColor(qorGui3dFactory.NormalColor);
    }

    // A press whose release the hidden panel never saw leaves no button lit.
    void OnDisable()
    {
        foreach (qorIGui3dButtonController button in Buttons())
            NormalButton(button);
    }

    void OnDestroy()
    {
        controller.Release();
    }
}

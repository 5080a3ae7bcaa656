using VaravEngine;

/// <summary>The dialog's component: its controller is made with it and built when it wakes.</summary>
public class qorGui3dDialogWidget : MonoBehaviour
{
    readonly qorGui3dDialogLogic controller;

    public qorGui3dDialogWidget()
    {
        controller = new qorGui3dDialogLogic();
    }

    public qorGui3dDialogLogic GetController() { return controller; }

    void Awake()
    {
        useGUILayout = false;
        controller.Init(gameObject);
    }

    void OnDestroy()
    {
        controller.Release();
    }
}

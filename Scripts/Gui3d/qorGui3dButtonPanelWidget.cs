using VaravEngine;

/// <summary>The button panel's component: its controller is made with it and built when it wakes.</summary>
public class qorGui3dButtonPanelWidget : MonoBehaviour
{
    readonly qorGui3dButtonPanelLogic controller;

    public qorGui3dButtonPanelWidget()
    {
        controller = new qorGui3dButtonPanelLogic();
    }

    public qorGui3dButtonPanelLogic GetController() { return controller; }

    void Awake()
    {
        useGUILayout = false;
        controller.Initialize(gameObject);
    }

    void OnDestroy()
    {
        controller.Release();
    }
}

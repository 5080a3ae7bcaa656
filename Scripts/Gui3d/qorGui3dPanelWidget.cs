using VaravEngine;

/// <summary>The panel's component: its controller is made with it and built when it wakes.</summary>
public class qorGui3dPanelWidget : MonoBehaviour
{
    readonly qorGui3dPanelLogic controller;

    public qorGui3dPanelWidget()
    {
        controller = new qorGui3dPanelLogic();
    }

    public qorGui3dPanelLogic GetController() { return controller; }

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

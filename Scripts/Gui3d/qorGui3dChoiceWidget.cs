using VaravEngine;

/// <summary>The choice's component: its controller is made with it and built when it wakes.</summary>
public class qorGui3dChoiceWidget : MonoBehaviour
{
    readonly qorGui3dChoiceLogic controller;

    public qorGui3dChoiceWidget()
    {
        controller = new qorGui3dChoiceLogic();
    }

    public qorGui3dChoiceLogic GetController() { return controller; }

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

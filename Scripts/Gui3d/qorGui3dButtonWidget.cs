using VaravEngine;

/// <summary>The button's component: its controller is made with it and built when it wakes.</summary>
public class qorGui3dButtonWidget : MonoBehaviour
{
    readonly qorGui3dButtonLogic controller;

    public qorGui3dButtonWidget()
    {
        controller = new qorGui3dButtonLogic();
    }

    public qorGui3dButtonLogic GetController() { return controller; }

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

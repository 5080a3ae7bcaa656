using VaravEngine;

/// <summary>The dimmer's component: its controller is made with it and built when it wakes.</summary>
public class qorGui3dDimmerWidget : MonoBehaviour
{
    readonly qorGui3dDimmerLogic controller;

    public qorGui3dDimmerWidget()
    {
        controller = new qorGui3dDimmerLogic();
    }

    public qorGui3dDimmerLogic GetController() { return controller; }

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

using VaravEngine;

/// <summary>The meter's component: its controller is made with it and built when it wakes.</summary>
public class qorGui3dMeterWidget : MonoBehaviour
{
    readonly qorGui3dMeterLogic controller;

    public qorGui3dMeterWidget()
    {
        controller = new qorGui3dMeterLogic();
    }

    public qorGui3dMeterLogic GetController() { return controller; }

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

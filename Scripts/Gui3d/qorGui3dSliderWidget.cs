using VaravEngine;

/// <summary>The slider's component: its controller is made with it and built when it wakes.</summary>
public class qorGui3dSliderWidget : MonoBehaviour
{
    readonly qorGui3dSliderLogic controller;

    public qorGui3dSliderWidget()
    {
        controller = new qorGui3dSliderLogic();
    }

    public qorGui3dSliderLogic GetController() { return controller; }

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

using VaravEngine;

/// <summary>The colour picker's component: its controller is made with it and built when it wakes.</summary>
public class qorGui3dColorPickerWidget : MonoBehaviour
{
    readonly qorGui3dColorPickerLogic controller;

    public qorGui3dColorPickerWidget()
    {
        controller = new qorGui3dColorPickerLogic();
    }

    public qorGui3dColorPickerLogic GetController() { return controller; }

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

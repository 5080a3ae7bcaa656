using VaravEngine;

/// <summary>The group's component: its controller is made with it and built when it wakes.</summary>
public class qorGui3dGroupWidget : MonoBehaviour
{
    readonly qorGui3dGroupLogic controller;

    public qorGui3dGroupWidget()
    {
        controller = new qorGui3dGroupLogic();
    }

    public qorGui3dGroupLogic GetController() { return controller; }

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

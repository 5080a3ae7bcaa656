using VaravEngine;

/// <summary>The line widget's component: its controller is made with it and built when it wakes.</summary>
public class qorGui3dLineWidget : MonoBehaviour
{
    readonly qorGui3dLineLogic controller;

    public qorGui3dLineWidget()
    {
        controller = new qorGui3dLineLogic();
    }

    public qorGui3dLineLogic GetController() { return controller; }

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

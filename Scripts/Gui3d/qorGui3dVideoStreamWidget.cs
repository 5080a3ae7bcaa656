using VaravEngine;

/// <summary>
/// The camera picture's component: its controller is made with it and built when it wakes; it
/// plays while the component is enabled and takes at most one new picture a frame.
/// </summary>
public class qorGui3dVideoStreamWidget : MonoBehaviour
{
    readonly qorGui3dVideoStreamLogic controller;

    public qorGui3dVideoStreamWidget()
    {
        controller = new qorGui3dVideoStreamLogic();
    }

    public qorGui3dVideoStreamLogic GetController() { return controller; }

    void Awake()
    {
        useGUILayout = false;
        controller.Initialize(gameObject);
    }

    void Update()
    {
        controller.Update();
    }

    void OnEnable()
    {
        controller.Play();
    }

    void OnDisable()
    {
        controller.Stop();
    }

    void OnDestroy()
    {
        controller.Release();
    }
}

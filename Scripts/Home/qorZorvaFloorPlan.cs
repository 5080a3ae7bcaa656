using VaravEngine;

/// <summary>The floor plan's component: it owns the controller and hands it the frames and the pause.</summary>
public class qorZorvaFloorPlan : MonoBehaviour
{
    qorZorvaFloorPlanController controller;

    public qorIZorvaScenePlantController Controller { get { return controller; } }

    void Awake()
    {
        useGUILayout = false;
        controller = new qorZorvaFloorPlanController();
        controller.Initialize(transform);
    }

    void Start()
    {
    }

    void Update()
    {
        if (controller != null)
            controller.Step();
    }

    void OnApplicationPause(bool paused)
    {
        if (controller != null)
            controller.SetPaused(paused);
    }

    void OnDestroy()
    {
        if (controller != null)
            controller.Shutdown();
        controller = null;
    }
}

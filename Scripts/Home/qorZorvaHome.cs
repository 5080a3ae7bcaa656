using System.Collections;
using VaravEngine;

/// <summary>
/// The home component: the root of the application's model of the installation. It owns the home
/// controller, which builds the login panel and the session when the component is added, and
/// connects once when the component starts.
/// </summary>
public class qorZorvaHome : MonoBehaviour
{
    // Started by name: must be exactly the name of the coroutine method.
    const string ConnectRoutine = "ConnectOnStart";

    qorZorvaHomeController controller;

    public qorZorvaHomeController Controller { get { return controller; } }

    void Awake()
    {
        useGUILayout = false;
        controller = new qorZorvaHomeController();
        controller.Initialize(transform);
    }

    void Start()
    {
        Begin();
    }

    void OnDestroy()
    {
        Shutdown();
    }

    // The player ends without destroying the scene: the session is closed here, so that a
    // download under way deletes its partial file.
    void OnApplicationQuit()
    {
        Shutdown();
    }

    public void Begin()
    {
        if (controller != null && controller.AutoConnect)
            StartCoroutine(ConnectRoutine);
    }

    public void Shutdown()
    {
        if (controller == null)
            return;
        controller.Teardown();
        controller = null;
    }

    IEnumerator ConnectOnStart()
    {
        if (controller != null)
            controller.ConnectToServer();
        yield return null;
    }
}

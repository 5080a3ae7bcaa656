using System.Globalization;
using VaravEngine;

// The tour level's director: it places the camera and the listener, builds the falling body, the
// climber, the 2D row, the walker's sound and the overlay from script beside the objects the level
// holds (the walker's agent, the terrain with its layers, the particle system, the legacy emitter
// and the level's name), and logs each module's one line of arrival. Every line starts with "Tour: " so
// that a run's log shows them apart from the engine's own.
//
// The tour is a server of legacy networking as well, on the port VARAV_TOUR_PORT names (25000
// without it). A second player on the same level with VARAV_TOUR_FAR_PEER set to that port is the
// far peer: it builds nothing, joins the tour on 127.0.0.1, takes the walker's states and the RPC
// of its arrival, and quits once it has both.
public class TourGuide : MonoBehaviour
{
    public const string kWalkerName = "Navigation Agent";
    const string kPortVariable = "VARAV_TOUR_PORT";
    const string kFarPeerVariable = "VARAV_TOUR_FAR_PEER";
    const int kDefaultPort = 25000;
    public static Camera view;
    static TourWalkerState s_FarPeerState;
    int m_FarPeerPort;

    void Start()
    {
        string farPeer = qorSettings.Text(kFarPeerVariable);
        if (!string.IsNullOrEmpty(farPeer))
        {
            StartFarPeer(Port(farPeer));
            return;
        }
        GameObject cameraObject = GameObject.Find("Main Camera");
        Camera camera = cameraObject != null ? cameraObject.GetComponent<Camera>() : null;
        if (camera == null)
        {
            Debug.Log("Tour: no camera");
            return;
        }
        view = camera;
        // High behind the walk, looking down over the floor, the terrain and the 2D row.
        camera.transform.position = new Vector3(0f, 6f, -9f);
        camera.transform.rotation = Quaternion.Euler(28f, 0f, 0f);
        camera.gameObject.AddComponent<AudioListener>();

        GameObject terrain = GameObject.Find("Tour Terrain");
        if (terrain == null)
            Debug.Log("Tour: no terrain");
        else
            terrain.AddComponent<TourTerrain>();
        new GameObject("Tour Climber").AddComponent<TourClimber>();
        new GameObject("Tour 2D Row").AddComponent<TourRow2D>();
        new GameObject("Tour Overlay").AddComponent<TourOverlay>();

        GameObject walker = GameObject.Find(kWalkerName);
        if (walker == null)
        {
            Debug.Log("Tour: no walker");
            return;
        }
        walker.AddComponent<TourWalker>();
        walker.AddComponent<TourSound>();
        new GameObject("Tour Crossing").AddComponent<TourCrossing>();

        int port = qorSettings.Number(kPortVariable);
        NetworkConnectionError error = Network.InitializeServer(1, port, false);
        if (error != NetworkConnectionError.NoError)
            Debug.Log("Tour: no server on port " + port + ": " + error);
        else
            Debug.Log("Tour: the tour's server listens on port " + port);
    }

    static int Port(string text)
    {
        int port;
        if (string.IsNullOrEmpty(text) || !int.TryParse(text, NumberStyles.None, CultureInfo.InvariantCulture, out port) ||
            port <= 0 || port > 65535)
            return kDefaultPort;
        return port;
    }

    void StartFarPeer(int port)
    {
        GameObject walker = GameObject.Find(kWalkerName);
        s_FarPeerState = walker != null ? walker.GetComponent<TourWalkerState>() : null;
        if (s_FarPeerState == null)
        {
            Debug.Log("Tour: no walker state on the far peer");
            return;
        }
        // The tour's states move the walker here; its own agent stays put.
        NavMeshAgent agent = walker.GetComponent<NavMeshAgent>();
        if (agent != null)
            agent.enabled = false;
        m_FarPeerPort = port;
        ConnectFarPeer();
    }

    void ConnectFarPeer()
    {
        NetworkConnectionError error = Network.Connect("127.0.0.1", m_FarPeerPort);
        if (error != NetworkConnectionError.NoError)
            Debug.Log("Tour: the far peer cannot connect to port " + m_FarPeerPort + ": " + error);
    }

    // The tour may not listen yet when the far peer first asks.
    void OnFailedToConnect(NetworkConnectionError error)
    {
        if (s_FarPeerState != null)
            ConnectFarPeer();
    }

    void OnConnectedToServer()
    {
        Debug.Log("Tour: the far peer joined the tour on port " + m_FarPeerPort);
    }

    void OnPlayerConnected(NetworkPlayer player)
    {
        Debug.Log("Tour: the far peer joined the tour's server");
    }

    // The far peer's work is done once it has had the states and the RPC.
    public static void FarPeerHeard()
    {
        if (s_FarPeerState != null && s_FarPeerState.HeardAll)
            Application.Quit();
    }

    // Log lines are compared as text, so numbers never follow the machine's locale.
    public static string Format(float value)
    {
        return value.ToString("F2", CultureInfo.InvariantCulture);
    }

    public static string Format(Vector3 value)
    {
        return "(" + Format(value.x) + ", " + Format(value.y) + ", " + Format(value.z) + ")";
    }

    // Whether the per-frame positions are logged: only for the tour's own test, which sets
    // VARAV_TOUR_POSITIONS; a user's log keeps the arrival lines, not nine positions a frame.
    static readonly bool s_LogPositions = qorSettings.Flag("VARAV_TOUR_POSITIONS");

    // Where a point of the scene lands in the picture, with y counted from the top as a picture's
    // rows are, for the run's checks of the last frame.
    public static void LogOnScreen(string what, Vector3 position)
    {
        Camera camera = view;
        if (!s_LogPositions || camera == null)
            return;
        Vector3 point = camera.WorldToScreenPoint(position);
        Debug.Log("Tour: on screen " + what + " " + Mathf.RoundToInt(point.x) + " " +
                  Mathf.RoundToInt(Screen.height - point.y) + " of " + Screen.width + " " + Screen.height);
    }
}

using System.Globalization;
using VaravEngine;

// The tour level's director: it places the camera and the listener, dresses the level's terrain, builds the
// falling body, the climber, the 2D row, the walker's sound and the overlay from script beside the
// objects the level holds (the walker's agent, the particle system, the legacy emitter and the
// level's name), and logs each module's one line of arrival. Every line starts with "Tour: " so
// that a run's log shows them apart from the engine's own.
public class TourGuide : MonoBehaviour
{
    public const string kWalkerName = "Navigation Agent";
    public static Camera view;

    void Start()
    {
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

    // Where a point of the scene lands in the picture, with y counted from the top as a picture's
    // rows are, for the run's checks of the last frame.
    public static void LogOnScreen(string what, Vector3 position)
    {
        Camera camera = view;
        if (camera == null)
            return;
        Vector3 point = camera.WorldToScreenPoint(position);
        Debug.Log("Tour: on screen " + what + " " + Mathf.RoundToInt(point.x) + " " +
                  Mathf.RoundToInt(Screen.height - point.y) + " of " + Screen.width + " " + Screen.height);
    }
}

using System.Collections.Generic;
using VaravEngine;

/// <summary>
/// A demonstration screen placed in a scene: it starts the receiver's scan, logs the beacons found
/// and lost, and lists the ranged beacons in a scroll area.
/// </summary>
public class qorBeaconDemoGui : MonoBehaviour
{
    const float kFontSize = 25f;
    const float kMargin = 10f;
    const float kTitleHeight = 40f;
    const float kContentPerBeacon = 100f;
    const float kGroupHeight = 50f;

    List<Beacon> beacons = new List<Beacon>();
    Vector2 scrollPosition;

    void Start()
    {
        iBeaconReceiver.BeaconFound += OnBeaconFound;
        iBeaconReceiver.BeaconLost += OnBeaconLost;
        iBeaconReceiver.BeaconsRanged += OnBeaconsRanged;
        iBeaconReceiver.StartScan();
        Debug.Log("Beacon demo: scanning");
    }

    void OnDestroy()
    {
        iBeaconReceiver.BeaconFound -= OnBeaconFound;
        iBeaconReceiver.BeaconLost -= OnBeaconLost;
        iBeaconReceiver.BeaconsRanged -= OnBeaconsRanged;
    }

    void Update()
    {
    }

    void OnBeaconFound(Beacon beacon)
    {
        Debug.Log("Beacon found: " + beacon.Describe());
    }

    void OnBeaconLost(Beacon beacon)
    {
        Debug.Log("Beacon lost: " + beacon.Describe());
    }

    void OnBeaconsRanged(List<Beacon> ranged)
    {
        beacons = ranged;
    }

    void OnGUI()
    {
        GUIStyle label = "label";
        label.fontSize = (int)kFontSize;
        float width = Screen.width - 2f * kMargin;
        GUI.Label(new Rect(kMargin, kMargin, width, kTitleHeight), "Beacons in range");

        float top = kMargin + kTitleHeight + kMargin;
        Rect area = new Rect(kMargin, top, width, Screen.height - kMargin - top);
        Rect content = new Rect(0f, 0f, width - 20f, kContentPerBeacon * beacons.Count);
        scrollPosition = GUI.BeginScrollArea(area, scrollPosition, content);
        foreach (Beacon beacon in beacons)
        {
            GUIAutoLayout.BeginVertical(GUIAutoLayout.Width(width), GUIAutoLayout.Height(kGroupHeight));
            GUIAutoLayout.Label("UUID: " + beacon.UUID);
            GUIAutoLayout.Label("Major: " + beacon.major);
            GUIAutoLayout.Label("Minor: " + beacon.minor);
            GUIAutoLayout.Label("Proximity: " + beacon.proximity);
            GUIAutoLayout.EndVertical();
        }
        GUI.EndScrollArea();
    }
}

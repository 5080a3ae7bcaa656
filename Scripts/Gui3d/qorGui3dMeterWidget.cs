using System.Collections;
using VaravEngine;

/// <summary>
/// The meter's component: its controller is made with it and built when it wakes. It offers a
/// sweep of the value from 0 to full and over, which others start by name.
/// </summary>
public class qorGui3dMeterWidget : MonoBehaviour
{
    // The sweep holds the full bar this long past 1 before it starts again.
    const float SweepEnd = 1.1f;
    const float SweepInterval = 0.01f;

    readonly qorGui3dMeterLogic controller;

    public qorGui3dMeterWidget()
    {
        controller = new qorGui3dMeterLogic();
    }

    public qorGui3dMeterLogic GetController() { return controller; }

    void Awake()
    {
        useGUILayout = false;
        controller.Init(gameObject);
    }

    /// <summary>Raises the value by the frame time from 0, back to 0 once it passed 1.1; forever.</summary>
    IEnumerator PhaseSweep()
    {
        float t = 0f;
        while (true)
        {
            if (t > SweepEnd)
                t = 0f;
            controller.SetValue(t);
            t += Time.deltaTime;
            yield return new WaitForSeconds(SweepInterval);
        }
    }

    void OnDestroy()
    {
        controller.Release();
    }
}

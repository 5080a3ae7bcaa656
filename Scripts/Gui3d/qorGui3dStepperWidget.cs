using System.Collections;
using VaravEngine;

/// <summary>
/// The stepper's component: its controller is made with it and built when it wakes. A button held
/// for a second repeats its step every 0.05 s until a touch on either button ends.
/// </summary>
public class qorGui3dStepperWidget : MonoBehaviour
{
    const string RepeatRoutine = "RepeatStep";
    const float RepeatDelay = 1.0f;
    const float RepeatInterval = 0.05f;

    readonly qorGui3dTimedLogic controller;

    public qorGui3dStepperWidget()
    {
        controller = new qorGui3dTimedLogic();
    }

    public qorGui3dTimedLogic GetController() { return controller; }

    void Awake()
    {
        useGUILayout = false;
        controller.Initialize(gameObject);
        Subscribe(controller.GetIncreaseButton(), OnUpPressed);
        Subscribe(controller.GetDecreaseButton(), OnDownPressed);
    }

    void Subscribe(qorIGui3dController button, qorSelectionManager.SelectionHandler pressed)
    {
        qorGestureState gestures = button.GetItem().GetGestureState();
        gestures.SetOnPressBegin((qorSelectionManager.SelectionHandler)System.Delegate.Combine(gestures.GetOnPressBegin(), pressed));
        gestures.SetOnPressEnd((qorSelectionManager.SelectionHandler)System.Delegate.Combine(
            gestures.GetOnPressEnd(), new qorSelectionManager.SelectionHandler(OnButtonReleased)));
    }

    // A repeat already running goes on: holding both buttons runs two.
    void OnUpPressed(qorSelectionManager.SelectionData data)
    {
        StartCoroutine(RepeatRoutine, true);
    }

    void OnDownPressed(qorSelectionManager.SelectionData data)
    {
        StartCoroutine(RepeatRoutine, false);
    }

    // Stops every repeat of the stepper, whichever button was let go.
    void OnButtonReleased(qorSelectionManager.SelectionData data)
    {
        StopCoroutine(RepeatRoutine);
    }

    IEnumerator RepeatStep(bool up)
    {
        yield return new WaitForSeconds(RepeatDelay);
        while (true)
        {
            float value = controller.GetValue();
            float step = controller.GetStep();
            controller.SetValue(up ? value + step : value - step);
            yield return new WaitForSeconds(RepeatInterval);
        }
    }

    void OnDestroy()
    {
        controller.Release();
    }
}

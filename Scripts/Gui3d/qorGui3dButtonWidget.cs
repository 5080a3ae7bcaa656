using System.Collections;
using VaravEngine;

/// <summary>
/// The button's component: its controller is made with it and built when it wakes. Each touch
/// event of the button ends the component's timers and starts a new one.
/// </summary>
public class qorGui3dButtonWidget : MonoBehaviour
{
    const string TimerRoutine = "AnimationTimer";

    readonly qorGui3dButtonLogic controller;

    public qorGui3dButtonWidget()
    {
        controller = new qorGui3dButtonLogic();
    }

    public qorGui3dButtonLogic GetController() { return controller; }

    void Awake()
    {
        useGUILayout = false;
        controller.Init(gameObject);
        controller.OnPressed = (qorGui3dButtonHandler)System.Delegate.Combine(controller.OnPressed, new qorGui3dButtonHandler(OnButtonPressed));
        controller.OnReleased = (qorGui3dButtonHandler)System.Delegate.Combine(controller.OnReleased, new qorGui3dButtonHandler(OnButtonReleased));
        controller.OnReleasedAway = (qorGui3dButtonHandler)System.Delegate.Combine(
            controller.OnReleasedAway, new qorGui3dButtonHandler(OnButtonReleasedAway));
        controller.OnClicked = (qorGui3dButtonHandler)System.Delegate.Combine(controller.OnClicked, new qorGui3dButtonHandler(OnButtonClicked));
    }

    void OnButtonPressed(qorIGui3dButtonController button) { RestartTimer(); }
    void OnButtonReleased(qorIGui3dButtonController button) { RestartTimer(); }
    void OnButtonReleasedAway(qorIGui3dButtonController button) { RestartTimer(); }
    void OnButtonClicked(qorIGui3dButtonController button) { RestartTimer(); }

    void RestartTimer()
    {
        StopAllCoroutines();
        StartCoroutine(TimerRoutine);
    }

    /// <summary>Runs for the style's transition time and one frame more.</summary>
    IEnumerator AnimationTimer()
    {
        float elapsed = 0f;
        float duration = qorGui3dFactory.TransitionTime;
        while (elapsed <= duration)
        {
            elapsed += Time.deltaTime;
            yield return null;
        }
        yield return null;
    }

    void OnDestroy()
    {
        controller.Release();
    }
}

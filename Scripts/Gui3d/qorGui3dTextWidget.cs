using System.Collections;
using VaravEngine;

/// <summary>
/// The text field's component: its controller is made with it and built when it wakes; while an
/// edit is open, its caret coroutine blinks the shared caret.
/// </summary>
public class qorGui3dTextWidget : MonoBehaviour
{
    const string CaretRoutine = "CaretBlink";
    // Alpha per second: the caret fades out and back in about every two thirds of a second.
    const float CaretRate = 3f;

    readonly qorGui3dTextLogic controller;

    public qorGui3dTextWidget()
    {
        controller = new qorGui3dTextLogic();
    }

    public qorGui3dTextLogic GetController() { return controller; }

    void Awake()
    {
        useGUILayout = false;
        controller.Initialize(gameObject);
        controller.SetOnEditBegin((qorGui3dTextHandler)System.Delegate.Combine(controller.GetOnEditBegin(),
                                                                              new qorGui3dTextHandler(StartCaretBlink)));
        controller.SetOnEditCancel((qorGui3dTextHandler)System.Delegate.Combine(controller.GetOnEditCancel(),
                                                                               new qorGui3dTextHandler(StopCaretBlink)));
        controller.SetOnEditDone((qorGui3dTextHandler)System.Delegate.Combine(controller.GetOnEditDone(),
                                                                             new qorGui3dTextHandler(StopCaretBlink)));
    }

    // Stopping first keeps one blink per field however often an edit begins.
    void StartCaretBlink(qorIGui3dTextController sender)
    {
        StopCoroutine(CaretRoutine);
        StartCoroutine(CaretRoutine, CaretRate);
    }

    void StopCaretBlink(qorIGui3dTextController sender)
    {
        StopCoroutine(CaretRoutine);
    }

    IEnumerator CaretBlink(float rate)
    {
        while (true)
        {
            controller.BlinkCaret(rate);
            yield return null;
        }
    }

    void OnDestroy()
    {
        controller.Release();
    }
}

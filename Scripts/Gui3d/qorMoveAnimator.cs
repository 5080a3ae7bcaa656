using System.Collections;
using VaravEngine;

public delegate void qorMoveAnimatorHandler(qorMoveAnimator animator);

public interface qorIAnimatorBase
{
    qorMoveAnimator AsMoveAnimator();
}

/// <summary>Glides a transform between two world positions with an exponential ease-out.</summary>
public interface qorIMoveAnimator : qorIAnimatorBase
{
    qorMoveAnimatorHandler GetStarted();
    void SetStarted(qorMoveAnimatorHandler handler);
    qorMoveAnimatorHandler GetStepped();
    void SetStepped(qorMoveAnimatorHandler handler);
    qorMoveAnimatorHandler GetFinished();
    void SetFinished(qorMoveAnimatorHandler handler);
    object GetHold();
    void SetHold(object hold);
    Transform GetTarget();
    void SetTarget(Transform target);
    float GetDuration();
    void SetDuration(float seconds);
    float GetProgress();
    void Start();
    void Stop();
    void Step();
    new qorMoveAnimator AsMoveAnimator();
    Vector3 GetFrom();
    void SetFrom(Vector3 from);
    Vector3 GetTo();
    void SetTo(Vector3 to);
}

/// <summary>
/// The move itself. <see cref="Start"/> takes the first step at once; the owner's
/// <see cref="Step"/>, once a frame, takes the rest and reports the end one frame after the last
/// movement. The step that uses up the duration puts the target on <c>to</c>.
/// </summary>
public class qorMoveAnimator : qorIMoveAnimator
{
    Transform target;
    IEnumerator routine;
    qorMoveAnimatorHandler started;
    qorMoveAnimatorHandler stepped;
    qorMoveAnimatorHandler finished;
    object hold;
    float duration = 1.0f;
    float progress;
    Vector3 from;
    Vector3 to;

    public qorMoveAnimatorHandler GetStarted() { return started; }
    public void SetStarted(qorMoveAnimatorHandler handler) { started = handler; }
    public qorMoveAnimatorHandler GetStepped() { return stepped; }
    public void SetStepped(qorMoveAnimatorHandler handler) { stepped = handler; }
    public qorMoveAnimatorHandler GetFinished() { return finished; }
    public void SetFinished(qorMoveAnimatorHandler handler) { finished = handler; }
    public object GetHold() { return hold; }
    public void SetHold(object hold) { this.hold = hold; }
    public Transform GetTarget() { return target; }
    public void SetTarget(Transform target) { this.target = target; }
    public float GetDuration() { return duration; }
    public void SetDuration(float seconds) { duration = seconds; }
    public float GetProgress() { return progress; }

    /// <summary>Starts a move, replacing one under way without reporting its end.</summary>
    public void Start()
    {
        progress = 0f;
        routine = MoveStep();
        routine.MoveNext();
        if (started != null)
            started(this);
    }

    public void Stop()
    {
        routine = null;
    }

    public void Step()
    {
        IEnumerator advanced = routine;
        if (advanced == null)
            return;
        if (advanced.MoveNext())
            return;
        // A handler of the last step may have started or stopped a move; only the move that ended
        // here reports its end.
        if (routine != advanced)
            return;
        routine = null;
        if (finished != null)
            finished(this);
    }

    public qorMoveAnimator AsMoveAnimator() { return this; }
    public Vector3 GetFrom() { return from; }
    public void SetFrom(Vector3 from) { this.from = from; }
    public Vector3 GetTo() { return to; }
    public void SetTo(Vector3 to) { this.to = to; }

    IEnumerator MoveStep()
    {
        if (hold != null)
            yield break;
        progress = 0f;
        while (progress <= 1.0f)
        {
            progress += Time.deltaTime / duration;
            // The ease only nears 1: once the time is up the target lands on the end itself.
            float e = progress >= 1f ? 1f : qorAnimatorUtility.EaseOutExpo(0f, 1f, progress);
            target.position = Vector3.Lerp(from, to, e);
            if (stepped != null)
                stepped(this);
            yield return null;
        }
    }
}

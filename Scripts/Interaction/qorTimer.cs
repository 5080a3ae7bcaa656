using VaravEngine;

/// <summary>Measures a fixed duration in frame time; advanced once per frame by its owner.</summary>
public class qorTimer
{
    // 0 stopped, 1 running.
    int running;
    float elapsed;
    float duration;

    public float Duration
    {
        get { return duration; }
        set { duration = value; }
    }

    public void Restart()
    {
        elapsed = 0f;
        running = 1;
    }

    public void Stop()
    {
        running = 0;
    }

    /// <summary>
    /// Adds this frame's time; at the duration it clamps and stops. True while it was running, also
    /// in the frame that stops it.
    /// </summary>
    public bool Advance()
    {
        if (running == 0)
            return false;
        elapsed += Time.deltaTime;
        if (duration <= elapsed)
        {
            elapsed = duration;
            running = 0;
        }
        return true;
    }

    public bool IsRunning()
    {
        return running != 0;
    }

    /// <summary>The fraction of the duration that has passed; meaningful only with a positive duration.</summary>
    public float Progress()
    {
        return elapsed / duration;
    }
}

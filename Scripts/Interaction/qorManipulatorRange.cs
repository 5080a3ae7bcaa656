using VaravEngine;

/// <summary>
/// Decides when a finger has moved far enough from where it began to count as a drag, and how long
/// that took: a press that crosses the threshold with no time elapsed is a swipe, not a drag.
/// </summary>
public class qorManipulatorRange
{
    public const int Horizontal = 1;
    public const int Vertical = 2;

    Vector2 start;
    int flags;
    float time;
    Vector2 threshold;

    public qorManipulatorRange()
    {
        start = Vector2.Zero;
        threshold = new Vector2(25f, 25f);
    }

    /// <summary>Bit 1: the horizontal distance reached the threshold; bit 2: the vertical one.</summary>
    public int GetFlags() { return flags; }

    /// <summary>The clock time of the begin until a bit is set, then the time it took to set it.</summary>
    public float GetTime() { return time; }

    /// <summary>Where the finger was when the range began.</summary>
    public Vector2 GetStart() { return start; }

    public Vector2 GetThreshold() { return threshold; }
    public void SetThreshold(Vector2 value) { threshold = value; }

    public void Begin(Vector2 point)
    {
        flags = 0;
        time = Time.time;
        start = point;
    }

    public void Update(Vector2 point)
    {
        if (flags != 0)
            return;
        Vector2 d = point - start;
        float dx = Mathf.Abs(d.x);
        float dy = Mathf.Abs(d.y);
        if (threshold.x <= dx)
            flags |= Horizontal;
        if (threshold.y <= dy)
            flags |= Vertical;
        if (flags != 0)
            time = Time.time - time;
    }
}

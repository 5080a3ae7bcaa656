using VaravEngine;

/// <summary>
/// Up to three values, one per axis, each decaying from its start value to 0 on an exponential
/// curve with its own time constant; stepped once per frame by its owner. An axis ends, snapping to
/// 0, once less than 1 % of its start would remain.
/// </summary>
public class qorSmoothMotion
{
    const float Settled = 0.99f;

    // Bit 1 x, 2 y, 4 z: the axes still decaying.
    int activeAxes;
    Vector3 startValues;
    Vector3 timeConstants;
    Vector3 progress;
    Vector3 values;

    public Vector3 TimeConstants
    {
        get { return timeConstants; }
        set { timeConstants = value; }
    }

    public Vector3 Values
    {
        get { return values; }
    }

    /// <summary>Starts every axis afresh from the start value; an axis with a zero start or time constant stays idle.</summary>
    public void SetTarget(Vector3 start)
    {
        StopAxis(0);
        startValues = start;
        for (int axis = 0; axis < 3; axis++)
        {
            if (start[axis] != 0f && timeConstants[axis] != 0f)
                activeAxes |= 1 << axis;
        }
    }

    /// <summary>Advances the active axes by this frame's time; false when none was active.</summary>
    public bool Step()
    {
        if (activeAxes == 0)
            return false;
        float deltaTime = Time.deltaTime;
        for (int axis = 0; axis < 3; axis++)
        {
            int bit = 1 << axis;
            if ((activeAxes & bit) == 0)
                continue;
            progress[axis] = progress[axis] + deltaTime / timeConstants[axis];
            float done = 1f - Mathf.Exp(-progress[axis]);
            if (done >= Settled)
            {
                done = 1f;
                activeAxes &= ~bit;
            }
            values[axis] = Mathf.Lerp(startValues[axis], 0f, done);
        }
        return true;
    }

    /// <summary>1, 2 or 3 stop x, y or z; any other number stops every axis.</summary>
    public void StopAxis(int axis)
    {
        if (axis >= 1 && axis <= 3)
        {
            int index = axis - 1;
            activeAxes &= ~(1 << index);
            startValues[index] = 0f;
            progress[index] = 0f;
            values[index] = 0f;
            return;
        }
        activeAxes = 0;
        startValues = Vector3.Zero;
        progress = Vector3.Zero;
        values = Vector3.Zero;
    }

    public bool IsActive()
    {
        return activeAxes != 0;
    }
}

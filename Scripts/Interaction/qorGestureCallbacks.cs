using System.Collections.Generic;
using qor.Varav;
using VaravEngine;

/// <summary>
/// Collects the finger's path during a press and, when the press ends, classifies the whole stroke
/// as a swipe in one of four 90-degree sectors centred on the world axes: +x right, -y down, -x left,
/// +y up.
/// </summary>
public class qorGestureCallbacks
{
    public enum EGesture
    {
        None = 0,
        Up = 1,
        Down = 2,
        Right = 3,
        Left = 4
    }

    public delegate void GestureHandler(qorGestureCallbacks sender, EGesture gesture);

    // The sector boundaries as these single-precision constants: a zero stroke's angle, the float
    // pi, lies below the third one and so reads as a swipe down.
    const float RightEnd = 1.570796f;
    const float DownEnd = 3.141593f;
    const float LeftEnd = 4.712389f;
    const float UpEnd = 6.283185f;
    const float Pi = 3.14159274f;
    const float Diagonal = 0.7853982f;

    GestureHandler onGesture;
    Camera camera;
    List<Vector3> points = new List<Vector3>();
    Vector3 overall;

    public GestureHandler OnGesture
    {
        get { return onGesture; }
        set { onGesture = value; }
    }

    /// <summary>Last sample minus first sample of the last classified stroke.</summary>
    public Vector3 Overall
    {
        get { return overall; }
    }

    Vector3 FingerPoint()
    {
        Vector2 finger = qorCamera3dManipulator.position;
        return camera.ScreenToWorldPoint(new Vector3(finger.x, finger.y, camera.nearClipPlane));
    }

    /// <summary>Starts a stroke. Samples a press left behind without classifying stay, and the stroke is measured from them.</summary>
    public void Begin(qorSelectionManager.SelectionData data)
    {
        camera = data.Camera;
        overall = Vector3.Zero;
        points.Add(FingerPoint());
    }

    public void Update(qorSelectionManager.SelectionData data)
    {
        points.Add(FingerPoint());
    }

    /// <summary>Classifies and reports the stroke; a stroke of a single sample reports nothing and keeps it.</summary>
    public void Evaluate(qorSelectionManager.SelectionData data)
    {
        if (points.Count <= 1)
            return;
        overall = points[points.Count - 1] - points[0];
        EGesture gesture = Classify(overall);
        points.Clear();
        if (onGesture != null)
            onGesture(this, gesture);
    }

    static EGesture Classify(Vector3 stroke)
    {
        Vector3 n = stroke.Normalized;
        float d1 = Vector3.Dot(n, new Vector3(-Diagonal, Diagonal, 0f));
        float d2 = Vector3.Dot(n, new Vector3(-Diagonal, -Diagonal, 0f));
        float a = Pi + Mathf.Atan2(d1, d2);
        if (a >= 0f && a < RightEnd)
            return EGesture.Right;
        if (a >= RightEnd && a < DownEnd)
            return EGesture.Down;
        if (a >= DownEnd && a < LeftEnd)
            return EGesture.Left;
        if (a >= LeftEnd && a < UpEnd)
            return EGesture.Up;
        return EGesture.None;
    }
}

using qor.Varav;
using VaravEngine;

/// <summary>
/// Lets the fingers move and scale a flat picture in the scene: one finger drags it, two fingers
/// scale it about their midpoint while it follows them. Without a touch screen the left mouse
/// button drags, and the left and right buttons together scale by moving the pointer up or down.
/// The picture is never moved here: the wanted pose goes to the owner through two delegates. Fed
/// with every selection event of the picture.
/// </summary>
/// <remarks>
/// A gesture takes hold only once the fingers have gone past the threshold, but it is measured from
/// where they touched down: the point grabbed is the one under the finger at the press, and a pinch
/// scales by the fingers' distance over their distance at the press. So the picture travels as far
/// as the finger did and grows as much as the fingers spread, the threshold included, and it
/// catches up with the fingers on the step that takes hold.
/// </remarks>
public class qorImageManipulatorCallbacks
{
    public delegate void MoveHandler(qorImageManipulatorCallbacks sender, Vector3 position);
    public delegate void TransformHandler(qorImageManipulatorCallbacks sender, Vector3 scale, Quaternion rotation, Vector3 position);

    const int Deselected = (int)qorSelectionManager.ESelectionFlag.Deselected;
    const int RightMouseButton = 1;
    // Fingers this close in the world at the start of a pinch give no scale to measure against.
    const float MinPinchLength = 1e-5f;

    MoveHandler onMove;
    TransformHandler onTransform;
    qorManipulatorRange touchRange;
    qorManipulatorRange pinchRange;
    Transform target;
    Camera camera;
    int previousTouchCount;
    bool firstStep;
    Vector3 savedPosition;
    Vector3 savedScale;
    Quaternion savedRotation;
    Vector3 anchor;
    Vector3 secondPoint;
    Vector3 startVector;
    Vector3 startCentre;
    // The two fingers' screen points when the pinch began.
    Vector2 pressFirst;
    Vector2 pressSecond;

    public qorImageManipulatorCallbacks()
    {
        touchRange = new qorManipulatorRange();
        pinchRange = new qorManipulatorRange();
        firstStep = true;
        savedPosition = Vector3.Zero;
        savedScale = Vector3.Zero;
        savedRotation = Quaternion.Identity;
        anchor = Vector3.Zero;
        secondPoint = Vector3.Zero;
        startVector = Vector3.Zero;
        startCentre = Vector3.Zero;
    }

    public MoveHandler GetOnMove() { return onMove; }
    public void SetOnMove(MoveHandler handler) { onMove = handler; }
    public TransformHandler GetOnTransform() { return onTransform; }
    public void SetOnTransform(TransformHandler handler) { onTransform = handler; }
    public qorManipulatorRange GetTouchRange() { return touchRange; }
    public void SetPreviousTouchCount(int count) { previousTouchCount = count; }
    public Camera GetCamera() { return camera; }

    public void SetTarget(GameObject picture)
    {
        target = picture.transform;
    }

    /// <summary>True while the finger, the fingers' midpoint or the vector between them has passed its threshold.</summary>
    public bool IsActive()
    {
        return touchRange.GetFlags() != 0 || pinchRange.GetFlags() != 0;
    }

    /// <summary>One step for a selection event of the picture.</summary>
    public void HandleInput(qorSelectionManager.SelectionData data)
    {
        // A deselection comes with whatever camera last saw the finger: it must not replace ours.
        if (data.flags == Deselected)
            return;
        camera = data.camera;
        int touchCount = qorCamera3dManipulator.touchCount;
        if (!qorSystem.isTouchDevice)
        {
            int n = touchCount;
            if (Input.GetMouseButton(RightMouseButton))
                n += 1;
            if (n == 1)
                OneFinger();
            else if (n == 2)
                MouseButtons();
            previousTouchCount = n;
            return;
        }
        if (touchCount == 1)
            OneFinger();
        else if (touchCount == 2)
            TwoFingers();
        previousTouchCount = touchCount;
    }

    void OneFinger()
    {
        Vector2 position = qorCamera3dManipulator.position;
        if (previousTouchCount != 1)
        {
            firstStep = true;
            touchRange.Begin(position);
            pinchRange.Begin(position);
        }
        touchRange.Update(position);
        if (touchRange.GetFlags() == 0)
            return;
        if (firstStep)
        {
            firstStep = false;
            BeginMove();
        }
        Move();
    }

    void MouseButtons()
    {
        Vector2 position = qorCamera3dManipulator.position;
        if (previousTouchCount != 2)
        {
            firstStep = true;
            touchRange.Begin(position);
            pinchRange.Begin(position);
        }
        touchRange.Update(position);
        if (touchRange.GetFlags() == 0)
            return;
        if (firstStep)
        {
            firstStep = false;
            BeginMouseScale();
        }
        MouseScale();
    }

    void TwoFingers()
    {
        Vector2 t0 = Input.GetTouch(0).position;
        Vector2 t1 = Input.GetTouch(1).position;
        Vector2 centre = Vector2.Lerp(t0, t1, 0.5f);
        Vector2 vector = t1 - t0;
        if (previousTouchCount != 2)
        {
            firstStep = true;
            touchRange.Begin(centre);
            pinchRange.SetThreshold(touchRange.GetThreshold());
            pinchRange.Begin(vector);
            pressFirst = t0;
            pressSecond = t1;
        }
        touchRange.Update(centre);
        pinchRange.Update(vector);
        if (touchRange.GetFlags() == 0 && pinchRange.GetFlags() == 0)
            return;
        if (firstStep)
        {
            firstStep = false;
            BeginPinch();
        }
        Pinch();
    }

    Vector3 WorldPoint(Vector2 screen)
    {
        return camera.ScreenToWorldPoint(new Vector3(screen.x, screen.y, camera.nearClipPlane));
    }

    void SavePose()
    {
        savedScale = target.localScale;
        savedRotation = target.rotation;
        savedPosition = target.position;
    }

    /// <summary>Keeps the grab offset, so that the point pressed stays under the finger.</summary>
    public void BeginMove()
    {
        anchor = WorldPoint(touchRange.GetStart()) - target.position;
    }

    public void Move()
    {
        if (onMove != null)
            onMove(this, WorldPoint(qorCamera3dManipulator.position) - anchor);
    }

    public void BeginPinch()
    {
        SavePose();
        anchor = WorldPoint(pressFirst);
        secondPoint = WorldPoint(pressSecond);
        startVector = secondPoint - anchor;
        startCentre = Vector3.Lerp(anchor, secondPoint, 0.5f);
    }

    /// <summary>Scales by the change of the fingers' distance about their midpoint, which the picture follows.</summary>
    public void Pinch()
    {
        float startLength = startVector.Magnitude;
        if (startLength < MinPinchLength)
            return;
        Vector3 p0 = WorldPoint(Input.GetTouch(0).position);
        Vector3 p1 = WorldPoint(Input.GetTouch(1).position);
        float k = (p1 - p0).Magnitude / startLength;
        Vector3 centre = Vector3.Lerp(p0, p1, 0.5f);
        if (onTransform != null)
            onTransform(this, savedScale * k, savedRotation, centre + (savedPosition - startCentre) * k);
    }

    public void BeginMouseScale()
    {
        SavePose();
        anchor = WorldPoint(touchRange.GetStart());
        startVector = savedPosition - anchor;
    }

    /// <summary>The pointer's downward movement in world units is the growth: down enlarges about the press point.</summary>
    public void MouseScale()
    {
        float k = -Vector3.Dot(Vector3.Up, WorldPoint(qorCamera3dManipulator.position) - anchor);
        if (onTransform != null)
            onTransform(this, savedScale + savedScale * k, savedRotation, savedPosition + startVector * k);
    }
}

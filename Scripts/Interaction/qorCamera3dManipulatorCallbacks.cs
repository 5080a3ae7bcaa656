using qor.Varav;
using VaravEngine;

/// <summary>
/// Turns one- and two-finger touches on a 3D view into camera motion: one finger orbits the camera
/// around its pivot, two fingers zoom along the view direction when their distance changes or pan
/// camera and pivot sideways when they move together. The start of a touch, its tap count and
/// quick swipes go to the owner through delegates. Fed with every selection event of the owner's
/// surface.
/// </summary>
public class qorCamera3dManipulatorCallbacks
{
    public enum EDirection
    {
        None = 0,
        Up = 1,
        Down = 2,
        Right = 3,
        Left = 4
    }

    public delegate void SwipeHandler(EDirection direction, Vector2 vector);
    public delegate void TouchBeganHandler();
    public delegate void TapHandler(int tapCount);

    const int ModeUndecided = 0;
    const int ModeSwiped = 1;
    const int ModeZoom = 3;
    const int ModePan = 4;

    SwipeHandler onSwipe;
    TouchBeganHandler onTouchBegan;
    TapHandler onTap;
    readonly GameObject owner;
    readonly Camera camera;
    readonly qorManipulatorRange touchRange = new qorManipulatorRange();
    readonly qorManipulatorRange pinchRange = new qorManipulatorRange();
    Vector3 pivot = Vector3.Zero;
    float verticalOrbitSpeed = 200f;
    float horizontalOrbitSpeed = 200f;
    float zoomSpeed = 0.005f;
    float minDistance = 1f;
    float maxDistance = 10f;
    float distance;
    float distanceFactor;
    float zoomDelta;
    Vector2 panDelta = Vector2.Zero;
    Vector2 orbitAngles = Vector2.Zero;
    float panSpeedX = 10f;
    float panSpeedY = 10f;
    Quaternion savedRotation = Quaternion.Identity;
    Vector3 savedPosition = Vector3.Zero;
    Vector3 savedPivot = Vector3.Zero;
    int previousTouchCount;
    int mode;
    Vector2 pinchStartVector = Vector2.Zero;
    Vector2 pinchStartCentre = Vector2.Zero;

    public qorCamera3dManipulatorCallbacks(GameObject owner, Camera camera)
    {
        this.owner = owner;
        this.camera = camera;
    }

    public SwipeHandler GetOnSwipe() { return onSwipe; }
    public void SetOnSwipe(SwipeHandler handler) { onSwipe = handler; }
    public TouchBeganHandler GetOnTouchBegan() { return onTouchBegan; }
    public void SetOnTouchBegan(TouchBeganHandler handler) { onTouchBegan = handler; }
    public TapHandler GetOnTap() { return onTap; }
    public void SetOnTap(TapHandler handler) { onTap = handler; }
    public Vector3 GetPivot() { return pivot; }
    public void SetPivot(Vector3 value) { pivot = value; }
    public float GetVerticalOrbitSpeed() { return verticalOrbitSpeed; }
    public void SetVerticalOrbitSpeed(float value) { verticalOrbitSpeed = value; }
    public float GetHorizontalOrbitSpeed() { return horizontalOrbitSpeed; }
    public void SetHorizontalOrbitSpeed(float value) { horizontalOrbitSpeed = value; }
    public float GetZoomSpeed() { return zoomSpeed; }
    public void SetZoomSpeed(float value) { zoomSpeed = value; }
    public float GetMinDistance() { return minDistance; }
    public void SetMinDistance(float value) { minDistance = value; }
    public float GetMaxDistance() { return maxDistance; }
    public void SetMaxDistance(float value) { maxDistance = value; }
    public float GetPanSpeedX() { return panSpeedX; }
    public void SetPanSpeedX(float value) { panSpeedX = value; }
    public float GetPanSpeedY() { return panSpeedY; }
    public void SetPanSpeedY(float value) { panSpeedY = value; }
    public GameObject GetOwner() { return owner; }
    public Camera GetCamera() { return camera; }
    public float GetDistance() { return distance; }
    public float GetZoomDelta() { return zoomDelta; }
    public Vector2 GetPanDelta() { return panDelta; }
    public Vector2 GetOrbitAngles() { return orbitAngles; }
    public Quaternion GetSavedRotation() { return savedRotation; }
    public Vector3 GetSavedPosition() { return savedPosition; }
    public Vector3 GetSavedPivot() { return savedPivot; }

    public void CaptureTarget()
    {
        Transform t = camera.transform;
        savedRotation = t.rotation;
        savedPosition = t.position;
        savedPivot = pivot;
    }

    public void RestoreTarget()
    {
        Transform t = camera.transform;
        t.rotation = savedRotation;
        t.position = savedPosition;
        pivot = savedPivot;
    }

    /// <summary>The distance to the pivot, and the speed factor it gives: 0.2 at the nearest, 1 from the farthest on.</summary>
    public void UpdateDistance()
    {
        distance = (camera.transform.position - pivot).Magnitude;
        float f = (distance - minDistance) / (maxDistance - minDistance);
        distanceFactor = Mathf.Lerp(0.2f, 1f, f);
    }

    /// <summary>The direction nearest to a normalized screen vector; earlier directions win ties, so a zero vector is Up.</summary>
    public EDirection DirectionOf(Vector2 v)
    {
        EDirection best = EDirection.None;
        float bestDot = float.MinValue;
        Consider(Vector2.Dot(v, new Vector2(0f, 1f)), EDirection.Up, ref best, ref bestDot);
        Consider(Vector2.Dot(v, new Vector2(0f, -1f)), EDirection.Down, ref best, ref bestDot);
        Consider(Vector2.Dot(v, new Vector2(1f, 0f)), EDirection.Right, ref best, ref bestDot);
        Consider(Vector2.Dot(v, new Vector2(-1f, 0f)), EDirection.Left, ref best, ref bestDot);
        return best;
    }

    static void Consider(float dot, EDirection direction, ref EDirection best, ref float bestDot)
    {
        if (dot > bestDot)
        {
            bestDot = dot;
            best = direction;
        }
    }

    public void RaiseTouchBegan()
    {
        if (onTouchBegan != null)
            onTouchBegan();
    }

    public void RaiseTap(int tapCount)
    {
        if (onTap != null)
            onTap(tapCount);
    }

    public void RaiseSwipe(EDirection direction, Vector2 vector)
    {
        if (onSwipe != null)
            onSwipe(direction, vector);
    }

    /// <summary>One manipulation step for a selection event of the owner's surface.</summary>
    public void Update(qorSelectionManager.SelectionData data)
    {
        int touchCount = qorCamera3dManipulator.touchCount;
        if (data.manager.Selected() == owner)
        {
            if (touchCount == 1)
                OneFinger();
            else if (touchCount == 2)
                TwoFingers();
        }
        // Also while another object holds the selection, so that coming back starts a fresh touch.
        previousTouchCount = touchCount;
    }

    void OneFinger()
    {
        if (previousTouchCount != 1)
        {
            pinchStartVector = Vector2.Zero;
            orbitAngles = Vector2.Zero;
            mode = ModeUndecided;
            touchRange.Begin(qorCamera3dManipulator.position);
            RaiseTouchBegan();
            RaiseTap(qorCamera3dManipulator.tapCount);
        }
        touchRange.Update(qorCamera3dManipulator.position);
        if (touchRange.GetFlags() == 0)
            return;
        float elapsed = touchRange.GetTime();
        if (elapsed > 0f || float.IsNaN(elapsed))
        {
            UpdateDistance();
            Vector2 delta = qorCamera3dManipulator.deltaPosition;
            orbitAngles.x = delta.x / (float)qorSystem.GetScreenWidth() * horizontalOrbitSpeed * distanceFactor;
            orbitAngles.y = delta.y / (float)qorSystem.GetScreenHeight() * verticalOrbitSpeed * -distanceFactor;
            Transform t = camera.transform;
            t.RotateAround(pivot, Vector3.Up, orbitAngles.x);
            t.RotateAround(pivot, t.GetRightAxis(), orbitAngles.y);
            return;
        }
        // Crossed with no time elapsed since the touch began: a swipe, once per touch.
        if (mode != ModeSwiped)
        {
            mode = ModeSwiped;
            Vector2 direction = qorCamera3dManipulator.deltaPosition.Normalized;
            RaiseSwipe(DirectionOf(direction), direction);
        }
    }

    void TwoFingers()
    {
        Vector2 p0 = Input.GetTouch(0).position;
        Vector2 p1 = Input.GetTouch(1).position;
        UpdateDistance();
        Vector2 centre = Vector2.Lerp(p0, p1, 0.5f);
        Vector2 vector = p0 - p1;
        if (previousTouchCount != 2)
        {
            pinchStartCentre = centre;
            pinchStartVector = vector;
            mode = ModeUndecided;
            touchRange.Begin(Vector2.Zero);
            pinchRange.Begin(centre);
        }
        if (mode == ModeUndecided)
        {
            touchRange.Update(pinchStartVector - vector);
            pinchRange.Update(centre);
            if (touchRange.GetFlags() != 0)
            {
                mode = ModeZoom;
                pinchStartVector = vector;
            }
            else if (pinchRange.GetFlags() != 0)
            {
                mode = ModePan;
                pinchStartCentre = centre;
            }
        }
        else if (mode == ModeZoom)
            Zoom(vector);
        else if (mode == ModePan)
            Pan(centre);
    }

    void Zoom(Vector2 vector)
    {
        zoomDelta = pinchStartVector.Magnitude - vector.Magnitude;
        if (zoomDelta == 0f)
            return;
        pinchStartVector = vector;
        Transform t = camera.transform;
        Vector3 forward = t.GetForwardAxis();
        // Fingers apart bring the camera closer, at a speed proportional to its distance.
        t.localPosition = t.localPosition + forward * (zoomDelta * distance * -zoomSpeed);
        UpdateDistance();
        // A step longer than the way to the pivot would put the camera behind it, at a distance
        // that reads as allowed; it stops at the nearest distance instead.
        if (distance < minDistance || Vector3.Dot(pivot - t.position, forward) < 0f)
        {
            t.position = pivot - forward * minDistance;
            distance = minDistance;
        }
        else if (distance > maxDistance)
        {
            t.position = pivot - forward * maxDistance;
            UpdateDistance();
        }
    }

    void Pan(Vector2 centre)
    {
        panDelta = pinchStartCentre - centre;
        if (!(panDelta != Vector2.Zero))
            return;
        pinchStartCentre = centre;
        float px = panDelta.x / (float)qorSystem.GetScreenWidth() * panSpeedX * distanceFactor;
        float py = panDelta.y / (float)qorSystem.GetScreenHeight() * panSpeedY * distanceFactor;
        // The camera moves along its own axes, the pivot along the world's.
        camera.transform.Translate(px, py, 0f);
        pivot.x += px;
        pivot.y += py;
    }
}

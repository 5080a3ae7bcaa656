using qor.Varav;
using VaravEngine;

/// <summary>
/// Samples the touch screen once per frame into static fields that every touch consumer reads
/// instead of the engine's input. Without a touch screen the mouse fills the same fields: the left
/// button acts as one finger and counts its own taps.
/// </summary>
public class qorCamera3dManipulator : MonoBehaviour
{
    // Any axis of the input settings would do; this one is the wheel in the default settings.
    const string WheelAxis = "Mouse ScrollWheel";

    public static int[] previousFingerIds;
    public static int[] fingerIds;
    public static int maxTouches = 10;
    public static int touchCount = -1;
    public static int phase = (int)TouchPhase.Canceled;
    public static Vector2 previousPosition;
    public static Vector2 position;
    public static Vector2 deltaPosition;
    public static Vector2 velocity;
    public static float deltaTime;
    public static float wheel;
    public static int tapCount;
    public static float pressDuration;
    public static float pressTime;
    public static float releaseTime;
    public static float clickTimer;
    public static float multiClickInterval = 0.5f;

    public static int GetTouchCount() { return touchCount; }
    public static int[] GetFingerIds() { return fingerIds; }
    public static int[] GetPreviousFingerIds() { return previousFingerIds; }
    public static int GetTapCount() { return tapCount; }
    public static Vector2 GetPosition() { return position; }
    public static Vector2 GetDeltaPosition() { return deltaPosition; }
    public static float GetDeltaTime() { return deltaTime; }
    public static float GetWheel() { return wheel; }
    public static Vector2 GetVelocity() { return velocity; }
    public static int GetPhase() { return phase; }
    public static bool IsMultiTouchEnabled() { return Input.multiTouchEnabled; }

    void Awake()
    {
        touchCount = 0;
        phase = (int)TouchPhase.Stationary;
        fingerIds = new int[maxTouches];
        previousFingerIds = new int[maxTouches];
    }

    void Update()
    {
        deltaTime = Time.deltaTime;
        if (qorSystem.isTouchDevice)
            SampleTouches();
        else
            SampleMouse();
    }

    static void SampleTouches()
    {
        touchCount = Input.touchCount;
        if (touchCount > 0)
        {
            if (touchCount > maxTouches)
                touchCount = maxTouches;
            // One touch at a time: the array form would allocate every frame.
            for (int i = 0; i < touchCount; ++i)
                fingerIds[i] = Input.GetTouch(i).fingerId;
            Touch primary = Input.GetTouch(0);
            phase = (int)primary.phase;
            tapCount = primary.tapCount;
            deltaTime = primary.deltaTime;
            position = primary.position;
            deltaPosition = primary.deltaPosition;
            velocity = VelocityOf(deltaPosition, deltaTime);
            return;
        }
        // The last touch's phase, position and counts stay for the consumers of this frame.
        for (int i = 0; i < maxTouches; ++i)
        {
            previousFingerIds[i] = fingerIds[i];
            fingerIds[i] = 0;
        }
    }

    static void SampleMouse()
    {
        previousPosition = position;
        wheel = Input.GetAxis(WheelAxis) * (float)qorSystem.GetScreenWidth();
        if (multiClickInterval <= clickTimer)
        {
            clickTimer = 0f;
            tapCount = 1;
        }
        bool pressStarted = false;
        if (Input.GetMouseButtonDown(0))
        {
            pressTime = Time.time;
            if (touchCount == 0)
            {
                touchCount = 1;
                phase = (int)TouchPhase.Began;
                pressStarted = true;
            }
        }
        Vector3 pointer = Input.mousePosition;
        if (!pressStarted)
        {
            if (Input.GetMouseButtonUp(0))
            {
                releaseTime = Time.time;
                pressDuration = releaseTime - pressTime;
                clickTimer += pressDuration;
                tapCount += 1;
                touchCount = 0;
                phase = (int)TouchPhase.Ended;
            }
            else
            {
                if (clickTimer != 0f)
                    clickTimer += Time.deltaTime;
                phase = position.x == pointer.x && position.y == pointer.y ? (int)TouchPhase.Stationary : (int)TouchPhase.Moved;
            }
        }
        position = new Vector2(pointer.x, pointer.y);
        deltaPosition = position - previousPosition;
        velocity = VelocityOf(deltaPosition, deltaTime);
    }

    static Vector2 VelocityOf(Vector2 delta, float seconds)
    {
        return seconds == 0f ? Vector2.Zero : delta / seconds;
    }
}

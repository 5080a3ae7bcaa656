using qor.Varav;
using VaravEngine;

/// <summary>
/// Maps the moving finger to a world position for a dragged object: the point of the object that
/// was grabbed stays under the finger, at the depth the object had when the drag began, and the
/// chosen axes (world axes, or the object's own with projectOnPlanes) are held fixed.
/// </summary>
public class qorTouchProjection
{
    Vector3 previous;
    Vector3 current;
    Vector3 screenPoint;
    Vector3 grabOffset;
    Vector3 planeOffsets;
    bool projectOnPlanes;
    bool constrainX;
    bool constrainY;
    bool constrainZ;

    public Vector3 Previous
    {
        get { return previous; }
    }

    public Vector3 Current
    {
        get { return current; }
    }

    public bool ProjectOnPlanes
    {
        get { return projectOnPlanes; }
        set { projectOnPlanes = value; }
    }

    public bool ConstrainX
    {
        get { return constrainX; }
        set { constrainX = value; }
    }

    public bool ConstrainY
    {
        get { return constrainY; }
        set { constrainY = value; }
    }

    public bool ConstrainZ
    {
        get { return constrainZ; }
        set { constrainZ = value; }
    }

    Vector3 FingerPoint(Camera camera)
    {
        Vector2 finger = qorCamera3dManipulator.position;
        return camera.ScreenToWorldPoint(new Vector3(finger.x, finger.y, screenPoint.z));
    }

    /// <summary>
    /// Prepares a drag of the target seen through the event's camera. Afterwards current is the first
    /// projected position and previous the grab offset.
    /// </summary>
    public void Begin(qorSelectionManager.SelectionData data, Transform target)
    {
        Vector3 position = target.position;
        planeOffsets = new Vector3(Vector3.Dot(target.GetRightAxis(), position), Vector3.Dot(target.GetUpAxis(), position),
                                   Vector3.Dot(target.GetForwardAxis(), position));
        Camera camera = data.Camera;
        screenPoint = camera.WorldToScreenPoint(position);
        grabOffset = position - FingerPoint(camera);
        previous = grabOffset;
        current = grabOffset;
        Update(data, target);
    }

    /// <summary>Computes where the target should be for the finger's present position.</summary>
    public void Update(qorSelectionManager.SelectionData data, Transform target)
    {
        Vector3 p = FingerPoint(data.Camera) + grabOffset;
        previous = current;
        Vector3 position = target.position;
        if (!projectOnPlanes)
        {
            if (constrainX)
                p.x = position.x;
            if (constrainY)
                p.y = position.y;
            if (constrainZ)
                p.z = position.z;
            current = p;
            return;
        }
        // Each correction is measured on the unconstrained point.
        Vector3 result = p;
        if (constrainX)
            result = result + Held(target.GetRightAxis(), planeOffsets.x, p);
        if (constrainY)
            result = result + Held(target.GetUpAxis(), planeOffsets.y, p);
        if (constrainZ)
            result = result + Held(target.GetForwardAxis(), planeOffsets.z, p);
        current = result;
    }

    static Vector3 Held(Vector3 axis, float offset, Vector3 p)
    {
        return axis * (offset - Vector3.Dot(axis, p));
    }

    /// <summary>The movement of the last update.</summary>
    public Vector3 GetDelta()
    {
        return current - previous;
    }
}

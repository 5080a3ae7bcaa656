using qor.Varav;
using VaravEngine;

/// <summary>
/// Places objects in screen terms: projects a position and its bounds to the screen, moves the
/// projection so that the bounds touch a screen edge or corner or sit in the middle of the screen,
/// and projects the result back at the same depth. Screen y grows upward from the bottom.
/// </summary>
public class qorScreenProjection
{
    public enum EAnchor
    {
        Top = 0,
        Left = 1,
        Bottom = 2,
        Right = 3,
        Center = 4,
        TopLeft = 5,
        TopRight = 6,
        TopCenter = 7,
        BottomLeft = 8,
        BottomRight = 9,
        BottomCenter = 10
    }

    enum ERule
    {
        Unchanged,
        Low,
        High,
        Middle
    }

    public qorScreenProjection()
    {
    }

    static ERule HorizontalRule(EAnchor anchor)
    {
        switch (anchor)
        {
            case EAnchor.Left:
            case EAnchor.TopLeft:
            case EAnchor.BottomLeft:
                return ERule.Low;
            case EAnchor.Right:
            case EAnchor.TopRight:
            case EAnchor.BottomRight:
                return ERule.High;
            case EAnchor.Center:
            case EAnchor.TopCenter:
            case EAnchor.BottomCenter:
                return ERule.Middle;
            default:
                return ERule.Unchanged;
        }
    }

    static ERule VerticalRule(EAnchor anchor)
    {
        switch (anchor)
        {
            case EAnchor.Bottom:
            case EAnchor.BottomLeft:
            case EAnchor.BottomRight:
            case EAnchor.BottomCenter:
                return ERule.Low;
            case EAnchor.Top:
            case EAnchor.TopLeft:
            case EAnchor.TopRight:
            case EAnchor.TopCenter:
                return ERule.High;
            case EAnchor.Center:
                return ERule.Middle;
            default:
                return ERule.Unchanged;
        }
    }

    /// <summary>
    /// Moves the position so that its bounds' screen box ends on the anchor's edges (or, for the
    /// centre rules, is centred on the screen); the offset between position and bounds is kept, and
    /// so is the depth.
    /// </summary>
    public static Vector3 ScreenAnchor(EAnchor anchor, Camera camera, Vector3 position, Bounds bounds)
    {
        ERule horizontal = HorizontalRule(anchor);
        ERule vertical = VerticalRule(anchor);
        Vector3 s = camera.WorldToScreenPoint(position);
        if (horizontal == ERule.Unchanged && vertical == ERule.Unchanged)
            return camera.ScreenToWorldPoint(s);
        Vector3 smin = camera.WorldToScreenPoint(bounds.MinCorner);
        Vector3 smax = camera.WorldToScreenPoint(bounds.MaxCorner);
        float width = qorSystem.GetScreenWidth();
        float height = qorSystem.GetScreenHeight();
        s.x = Moved(horizontal, s.x, smin.x, smax.x, width);
        s.y = Moved(vertical, s.y, smin.y, smax.y, height);
        return camera.ScreenToWorldPoint(s);
    }

    static float Moved(ERule rule, float s, float low, float high, float size)
    {
        switch (rule)
        {
            case ERule.Low:
                return s - low;
            case ERule.High:
                return s + (size - high);
            case ERule.Middle:
                return size * 0.5f - (high - low) * 0.5f + (s - low);
            default:
                return s;
        }
    }

    /// <summary><see cref="ScreenAnchor"/> through the camera that the GUI camera's rig holds.</summary>
    public static Vector3 ScreenAnchorClamped(EAnchor anchor, qorICameraHolder rig, Vector3 position, Bounds bounds)
    {
        return ScreenAnchor(anchor, rig.GetCamera(), position, bounds);
    }

    /// <summary>Puts a world point itself on the anchor's screen edges, at its own depth.</summary>
    public static Vector3 ScreenEdgePoint(EAnchor anchor, qorICameraHolder rig, Vector3 position)
    {
        Camera camera = rig.GetCamera();
        Vector3 s = camera.WorldToScreenPoint(position);
        s.x = EdgePoint(HorizontalRule(anchor), s.x, qorSystem.GetScreenWidth());
        s.y = EdgePoint(VerticalRule(anchor), s.y, qorSystem.GetScreenHeight());
        return camera.ScreenToWorldPoint(s);
    }

    static float EdgePoint(ERule rule, float s, float size)
    {
        switch (rule)
        {
            case ERule.Low:
                return 0f;
            case ERule.High:
                return size;
            case ERule.Middle:
                return size * 0.5f;
            default:
                return s;
        }
    }

    /// <summary>Logs the screen points that centring the bounds works from, to trace a misplaced item.</summary>
    public static void LogCenterAnchor(Camera camera, Vector3 position, Bounds bounds)
    {
        Debug.Log("screen point " + camera.WorldToScreenPoint(position));
        Debug.Log("bounds minimum on screen " + camera.WorldToScreenPoint(bounds.MinCorner));
        Debug.Log("bounds maximum on screen " + camera.WorldToScreenPoint(bounds.MaxCorner));
    }
}

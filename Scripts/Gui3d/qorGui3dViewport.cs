using VaravEngine;

/// <summary>
/// A second camera that shows its content inside a frame of the GUI: it renders into the screen
/// rectangle that a world area of the GUI occupies, at the GUI camera's scale.
/// </summary>
public class qorGui3dViewport : MonoBehaviour, qorICameraHolder
{
    Camera viewCamera;
    // The rectangle the last fit computed, in viewport units.
    Rect rect = new Rect(0f, 0f, 0f, 0f);

    void Awake()
    {
        viewCamera = GetComponent<Camera>();
        rect = new Rect(0f, 0f, 1f, 1f);
    }

    public bool IsActive() { return gameObject.activeSelf; }
    public void SetActive(bool active) { gameObject.SetActive(active); }
    public float GetDepth() { return viewCamera.depth; }
    public void SetDepth(float depth) { viewCamera.depth = depth; }
    public Camera GetCamera() { return viewCamera; }

    /// <summary>Puts the camera on the layer and has it draw that layer alone; a negative layer changes nothing.</summary>
    public void SetLayer(int layer)
    {
        if (layer <= -1)
            return;
        gameObject.layer = layer;
        viewCamera.cullingMask = 1 << (layer & 31);
    }

    /// <summary>The camera's rectangle, without touching the one the last fit computed.</summary>
    public void SetRect(Rect value)
    {
        viewCamera.rect = value;
    }

    static bool OnScreen(float value)
    {
        return value >= 0f && value <= 1f;
    }

    /// <summary>
    /// Renders into the part of the screen that the GUI area between the two world corners covers,
    /// centred on it at depth z; an area off the screen, or over every edge of it, draws nothing.
    /// </summary>
    public void FitToArea(Vector3 lowerLeft, Vector3 upperRight, float z)
    {
        Camera gui = qorGui3dFactory.GuiCamera.GetCamera();
        Vector3 a = gui.WorldToViewportPoint(lowerLeft);
        Vector3 b = gui.WorldToViewportPoint(upperRight);

        float y, height;
        if (OnScreen(a.y) && OnScreen(b.y))
        {
            y = a.y;
            height = b.y - a.y;
        }
        else if (OnScreen(b.y))
        {
            y = 0f;
            height = b.y;
        }
        else if (OnScreen(a.y))
        {
            y = a.y;
            height = 1f - a.y;
        }
        else
        {
            y = 0f;
            height = 1f;
        }

        float x, width;
        if (OnScreen(a.x) && OnScreen(b.x))
        {
            x = a.x;
            width = b.x - a.x;
        }
        else if (OnScreen(b.x))
        {
            x = 0f;
            width = b.x;
        }
        else if (OnScreen(a.x))
        {
            x = a.x;
            width = 1f - a.x;
        }
        else
        {
            x = 0f;
            width = 1f;
        }

        // Both corners beyond the same edge: the area is off the screen even where the other axis
        // lies within it, and would otherwise get the whole width or height.
        bool beside = (a.x > 1f && b.x > 1f) || (a.x < 0f && b.x < 0f) || (a.y > 1f && b.y > 1f) || (a.y < 0f && b.y < 0f);
        Vector3 position;
        if (beside || (!OnScreen(a.x) && !OnScreen(a.y) && !OnScreen(b.x) && !OnScreen(b.y)))
        {
            rect = new Rect(0f, 0f, 0f, 0f);
            position = Vector3.Zero;
        }
        else
        {
            rect = new Rect(x, y, width, height);
            position = gui.ViewportToWorldPoint(new Vector3(x + width * 0.5f, y + height * 0.5f, 0f));
            position.z = z;
        }
        viewCamera.rect = rect;
        viewCamera.transform.position = position;
        viewCamera.orthographicSize = GetVisibleHeight();
    }

    /// <summary>
    /// The orthographic size for the rectangle: the height of its part on the screen, so that the
    /// view keeps the GUI camera's two world units per screen height.
    /// </summary>
    public float GetVisibleHeight()
    {
        float y = rect.Y;
        float h = rect.Height;
        if (y < 0f)
            return Mathf.Lerp(h, 0f, -y / h);
        if (y + h > 1f)
            return Mathf.Lerp(h, 0f, (y - (1f - h)) / h);
        return h;
    }

    /// <summary>Shifts the camera's perspective frustum sideways by dx and dy at the near plane.</summary>
    public static void SetProjectionOffset(Camera camera, float dx, float dy)
    {
        Matrix4x4 m = camera.projectionMatrix;
        float n = camera.nearClipPlane;
        float f = camera.farClipPlane;
        float w = 2f * n / m[0, 0];
        float h = 2f * n / m[1, 1];
        float left = -w / 2f - dx;
        float right = left + w;
        float bottom = -h / 2f - dy;
        float top = bottom + h;
        camera.projectionMatrix = PerspectiveOffCenter(left, right, bottom, top, n, f);
    }

    /// <summary>The off-centre perspective frustum between the planes, as OpenGL's glFrustum builds it.</summary>
    public static Matrix4x4 PerspectiveOffCenter(float left, float right, float bottom, float top, float near, float far)
    {
        Matrix4x4 m = Matrix4x4.Zero;
        m[0, 0] = 2f * near / (right - left);
        m[0, 2] = (right + left) / (right - left);
        m[1, 1] = 2f * near / (top - bottom);
        m[1, 2] = (top + bottom) / (top - bottom);
        m[2, 2] = -(far + near) / (far - near);
        m[2, 3] = -(2f * far * near) / (far - near);
        m[3, 2] = -1f;
        return m;
    }
}

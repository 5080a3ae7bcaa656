using VaravEngine;

/// <summary>
/// Creation helpers of the application's scripts: named objects with a component, GUI-style text
/// meshes, the one shared beacon-receiver object, and flat meshes (a quad, rounded outlines,
/// rounded frames and filled rounded shapes). Points lie in the xy plane with y up and the origin
/// at the shape's top-left corner unless a caller moves them.
/// </summary>
public static class qorVaravUtility
{
    /// <summary>The beacon plugin sends its reports to the object of this name.</summary>
    public const string BeaconObjectName = "IBeaconReceiver";

    const string QuadMeshName = "GuiQuad";
    const string FrameMeshName = "GuiRoundedFrame";
    const string ShapeMeshName = "GuiRoundedShape";

    static qorBeaconReceiverComponent sharedBeaconReceiver;
    // The GUI's text style. The GUI factory loads it and hands it out as its Font and TextMaterial;
    // it is kept here so that text meshes can be made without reaching up into the GUI.
    static Font textFont;
    static Material textMaterial;

    static readonly Vector3 Facing = new Vector3(0f, 0f, -1f);

    /// <summary>The font of every GUI text; the GUI factory's Font.</summary>
    public static Font TextFont { get { return textFont; } set { textFont = value; } }

    /// <summary>The material of every GUI text; the GUI factory's TextMaterial.</summary>
    public static Material TextMaterial { get { return textMaterial; } set { textMaterial = value; } }

    public static qorBeaconReceiverComponent SharedBeaconReceiver
    {
        get { return sharedBeaconReceiver; }
    }

    /// <summary>A new game object of that name carrying one new component of the kind asked for.</summary>
    public static T CreateNamedObject<T>(string name) where T : Component
    {
        GameObject created = new GameObject(name);
        return created.AddComponent<T>();
    }

    /// <summary>
    /// A text mesh in the GUI's style: the GUI font and text material, no shadows, no rich text,
    /// left aligned and anchored at its middle left.
    /// </summary>
    public static TextMesh CreateTextMesh(string name)
    {
        GameObject created = new GameObject(name);
        MeshRenderer renderer = created.AddComponent<MeshRenderer>();
        TextMesh text = created.AddComponent<TextMesh>();
        text.font = textFont;
        renderer.material = textMaterial;
        renderer.castShadows = false;
        renderer.receiveShadows = false;
        renderer.enabled = true;
        text.richText = false;
        text.alignment = TextAlignment.Left;
        text.anchor = TextAnchor.MiddleLeft;
        return text;
    }

    /// <summary>
    /// The one beacon-receiver object, created on the first call with the receiver's UUID and
    /// region; later calls return the same component and only restore the object's name, which the
    /// plugin depends on.
    /// </summary>
    public static qorBeaconReceiverComponent CreateSingleton(string uuid, string regionIdentifier)
    {
        if (!sharedBeaconReceiver)
        {
            GameObject created = new GameObject(BeaconObjectName);
            iBeaconReceiver receiver = created.AddComponent<iBeaconReceiver>();
            receiver.UUID = uuid;
            receiver.regionIdentifier = regionIdentifier;
            sharedBeaconReceiver = created.AddComponent<qorBeaconReceiverComponent>();
        }
        sharedBeaconReceiver.name = BeaconObjectName;
        return sharedBeaconReceiver;
    }

    /// <summary>Shuts the shared receiver down and destroys its object; nothing when there is none.</summary>
    public static void DestroySingleton()
    {
        if (!sharedBeaconReceiver)
            return;
        sharedBeaconReceiver.Controller.StopRanging();
        Object.Destroy(sharedBeaconReceiver.gameObject);
        sharedBeaconReceiver = null;
    }

    /// <summary>A width x height quad below and to the right of its origin, facing -z.</summary>
    public static Mesh CreateQuadMesh(float width, float height)
    {
        Mesh mesh = new Mesh();
        mesh.Clear();
        mesh.name = QuadMeshName;
        mesh.vertices = new[]
        {
            new Vector3(0f, -height, 0f), new Vector3(width, -height, 0f), new Vector3(0f, 0f, 0f),
            new Vector3(width, 0f, 0f)
        };
        mesh.normals = new[] { Facing, Facing, Facing, Facing };
        mesh.uv = new[] { new Vector2(0f, 0f), new Vector2(1f, 0f), new Vector2(0f, 1f), new Vector2(1f, 1f) };
        mesh.triangles = new[] { 0, 2, 1, 2, 3, 1 };
        return mesh;
    }

    /// <summary>
    /// The outline of a width x height rounded rectangle whose top-left corner is at (x, y), running
    /// clockwise from the top of the top-right arc; each arc has segments + 1 points, both ends
    /// included. Without a radius or segments it is the four corners.
    /// </summary>
    public static Vector3[] RoundedRectOutline(float width, float height, float x, float y, float radius, int segments)
    {
        if (radius == 0f || segments < 1)
            return new[]
            {
                new Vector3(x, y, 0f), new Vector3(x + width, y, 0f), new Vector3(x + width, y - height, 0f),
                new Vector3(x, y - height, 0f)
            };
        Vector3[] points = new Vector3[4 * (segments + 1)];
        float step = 2f * (float)System.Math.PI / (4 * segments);
        float quarter = (float)System.Math.PI / 2f;
        Vector3 origin = new Vector3(x, y, 0f);
        Vector3 centre = Vector3.Zero;
        int index = 0;
        for (int corner = 0; corner < 4; corner++)
        {
            // Each corner's centre differs from the previous one's in one coordinate only.
            switch (corner)
            {
                case 0: centre = new Vector3(width - radius, -radius, 0f); break;
                case 1: centre.y = -(height - radius); break;
                case 2: centre.x = radius; break;
                default: centre.y = -radius; break;
            }
            for (int i = 0; i <= segments; i++)
            {
                float angle = step * i + corner * quarter;
                points[index++] = origin + centre + new Vector3(radius * Mathf.Sin(angle), radius * Mathf.Cos(angle), 0f);
            }
        }
        return points;
    }

    /// <summary>
    /// A rounded band between the outline of the given rectangle and the same outline moved in by the
    /// border widths; uv spans the band's bounds.
    /// </summary>
    public static Mesh CreateRoundedFrameMesh(float width, float height, float x, float y, float radius, int segments,
                                              float borderX, float borderY)
    {
        Vector3[] outer = RoundedRectOutline(width, height, x, y, radius, segments);
        Vector3[] inner = RoundedRectOutline(width - 2f * borderX, height - 2f * borderY, x + borderX, y - borderY,
                                             radius, segments);
        int n = outer.Length;
        Vector3[] positions = new Vector3[2 * n];
        for (int i = 0; i < n; i++)
        {
            positions[i] = outer[i];
            positions[n + i] = inner[i];
        }
        Mesh mesh = new Mesh();
        mesh.name = FrameMeshName;
        mesh.vertices = positions;
        mesh.colors = qorMeshBuilder.Filled(2 * n, Color.White);
        mesh.normals = qorMeshBuilder.Filled(2 * n, Facing);
        mesh.triangles = qorMeshBuilder.RingTriangles(n);
        mesh.RecalculateBounds();
        mesh.uv = UvOverBounds(positions, mesh.bounds);
        return mesh;
    }

    /// <summary>A filled rounded rectangle, its outline cut into triangles; uv spans its bounds.</summary>
    public static Mesh CreateRoundedShapeMesh(float width, float height, float x, float y, float radius, int segments)
    {
        Vector3[] positions = RoundedRectOutline(width, height, x, y, radius, segments);
        Vector2[] outline = new Vector2[positions.Length];
        for (int i = 0; i < positions.Length; i++)
            outline[i] = new Vector2(positions[i].x, positions[i].y);
        int[] triangles = new qorPolygonTriangulator(outline).BuildTriangles();
        Mesh mesh = new Mesh();
        mesh.name = ShapeMeshName;
        mesh.vertices = positions;
        mesh.triangles = triangles;
        mesh.RecalculateNormals();
        mesh.RecalculateBounds();
        mesh.uv = UvOverBounds(positions, mesh.bounds);
        return mesh;
    }

    static Vector2[] UvOverBounds(Vector3[] positions, Bounds bounds)
    {
        Vector3 min = bounds.MinCorner;
        Vector3 size = bounds.Size;
        Vector2[] uv = new Vector2[positions.Length];
        for (int i = 0; i < positions.Length; i++)
            uv[i] = new Vector2((positions[i].x - min.x) / size.x, (positions[i].y - min.y) / size.y);
        return uv;
    }
}

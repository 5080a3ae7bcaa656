using VaravEngine;

/// <summary>
/// The flat meshes of the 3D GUI. Every mesh lies in z = 0 with its origin at the shape's top-left
/// corner, x to the right and the shape below the origin (y from 0 to -height); normals face -z,
/// triangles wind clockwise as a camera looking along +z sees them, and uv set from positions has
/// v = 1 on the top edge. A builder refills the mesh it is given (or a new one when given none):
/// it clears it, then sets vertices, normals, uv, colours and triangles in that order.
/// </summary>
public class qorMeshBuilder
{
    /// <summary>Corner bits of the rounded shapes.</summary>
    public const int CornerTopLeft = 1;
    public const int CornerTopRight = 2;
    public const int CornerBottomRight = 4;
    public const int CornerBottomLeft = 8;

    // The quarter turn and the arcs' start angles as the single-precision values the outlines are
    // computed from; the outline's vertices must not drift with a more exact pi.
    const float QuarterTurn = 1.5707964f;
    static readonly float[] ArcStarts = { 4.712389f, 6.2831855f, 7.853982f, 9.424778f };
    static readonly int[] CornerBits = { CornerTopLeft, CornerTopRight, CornerBottomRight, CornerBottomLeft };

    static readonly Vector3 Facing = new Vector3(0f, 0f, -1f);

    public qorMeshBuilder()
    {
    }

    /// <summary>A horizontal row of quads sharing their edges; fewer than 2 columns count as 2.</summary>
    public static Mesh BuildStrip(float width, float height, int columns, Mesh mesh)
    {
        if (columns < 2)
            columns = 2;
        int count = 2 * columns;
        Vector3[] positions = new Vector3[count];
        Vector2[] uv = new Vector2[count];
        float step = width / (columns - 1);
        for (int i = 0; i < columns; i++)
        {
            float x = step * i;
            float u = x / width;
            positions[2 * i] = new Vector3(x, 0f, 0f);
            uv[2 * i] = new Vector2(u, 1f);
            positions[2 * i + 1] = new Vector3(x, -height, 0f);
            uv[2 * i + 1] = new Vector2(u, 0f);
        }
        int[] triangles = new int[6 * (columns - 1)];
        for (int k = 0; k < columns - 1; k++)
        {
            int v = 2 * k;
            int t = 6 * k;
            triangles[t] = v;
            triangles[t + 1] = v + 2;
            triangles[t + 2] = v + 1;
            triangles[t + 3] = v + 3;
            triangles[t + 4] = v + 1;
            triangles[t + 5] = v + 2;
        }
        return Fill(mesh, positions, Filled(count, Facing), uv, Filled(count, Color.White), triangles);
    }

    public static Mesh BuildQuad(float width, float height, Mesh mesh)
    {
        return BuildStrip(width, height, 2, mesh);
    }

    /// <summary>
    /// A filled rounded rectangle, a fan around the outline's first vertex. Without rounding (radius
    /// 0, no corner bit or fewer than 2 segments) it is a new plain quad, and the mesh passed in is
    /// left as it was.
    /// </summary>
    public static Mesh BuildRoundedQuad(float width, float height, float radius, int segments, int cornerMask, Mesh mesh)
    {
        if (radius == 0f || cornerMask == 0 || segments < 2)
            return BuildStrip(width, height, 2, null);
        Vector3[] positions;
        Vector3[] normals;
        Vector2[] uv;
        Color[] colours;
        BuildRoundedOutline(width, height, radius, segments, cornerMask, out positions, out normals, out uv, out colours);
        int n = positions.Length;
        int[] triangles = new int[3 * (n - 2)];
        triangles[0] = 0;
        triangles[1] = 1;
        triangles[2] = 2;
        for (int k = 3, t = 3; k < n; k++, t += 3)
        {
            triangles[t] = k;
            triangles[t + 1] = 0;
            triangles[t + 2] = k - 1;
        }
        return Fill(mesh, positions, normals, uv, colours, triangles);
    }

    /// <summary>
    /// The outline of a rounded rectangle, clockwise from the top-left corner: each corner whose bit
    /// is set contributes an arc of segments vertices (both ends included), any other corner its
    /// single corner point. Needs segments of at least 2 where a corner is rounded.
    /// </summary>
    public static void BuildRoundedOutline(float width, float height, float radius, int segments, int cornerMask,
                                           out Vector3[] positions, out Vector3[] normals, out Vector2[] uv,
                                           out Color[] colours)
    {
        int arc = segments > 0 ? segments : 0;
        int count = 0;
        for (int c = 0; c < 4; c++)
            count += (cornerMask & CornerBits[c]) != 0 ? arc : 1;
        positions = new Vector3[count];
        uv = new Vector2[count];
        normals = Filled(count, Facing);
        colours = Filled(count, Color.White);

        float step = QuarterTurn / (segments - 1);
        float[] centreX = { radius, width - radius, width - radius, radius };
        float[] centreY = { -radius, -radius, -(height - radius), -(height - radius) };
        float[] cornerX = { 0f, width, width, 0f };
        float[] cornerY = { 0f, 0f, -height, -height };
        float[] cornerU = { 0f, 1f, 1f, 0f };
        float[] cornerV = { 1f, 1f, 0f, 0f };

        int index = 0;
        for (int c = 0; c < 4; c++)
        {
            if ((cornerMask & CornerBits[c]) == 0)
            {
                positions[index] = new Vector3(cornerX[c], cornerY[c], 0f);
                uv[index] = new Vector2(cornerU[c], cornerV[c]);
                index++;
                continue;
            }
            for (int j = 0; j < arc; j++)
            {
                // A one-vertex arc has an infinite step; its only vertex sits at the arc's start.
                float angle = j == 0 ? ArcStarts[c] : ArcStarts[c] + j * step;
                float x = centreX[c] + radius * Mathf.Sin(angle);
                float y = centreY[c] + radius * Mathf.Cos(angle);
                positions[index] = new Vector3(x, y, 0f);
                uv[index] = new Vector2(x / width, 1f + y / height);
                index++;
            }
        }
    }

    /// <summary>
    /// A ring between an outer and an inner outline. Inside puts the border of the given thickness
    /// within the rectangle (0, 0)-(width, -height), otherwise around it. Without rounding the frame
    /// has 8 vertices, and its outer ones carry zero normals.
    /// </summary>
    public static Mesh BuildFrame(float width, float height, float thickness, bool inside, float radius, int segments,
                                  int cornerMask, Mesh mesh)
    {
        float t = thickness;
        Vector3[] positions;
        Vector3[] normals;
        Vector2[] uv;
        Color[] colours;
        int n;
        if (radius == 0f || segments < 2)
        {
            n = 4;
            if (inside)
                positions = new[]
                {
                    new Vector3(0f, 0f, 0f), new Vector3(width, 0f, 0f), new Vector3(width, -height, 0f),
                    new Vector3(0f, -height, 0f), new Vector3(t, -t, 0f), new Vector3(width - t, -t, 0f),
                    new Vector3(width - t, -(height - t), 0f), new Vector3(t, -(height - t), 0f)
                };
            else
                positions = new[]
                {
                    new Vector3(-t, t, 0f), new Vector3(width + t, t, 0f), new Vector3(width + t, -(height + t), 0f),
                    new Vector3(-t, -(height + t), 0f), new Vector3(0f, 0f, 0f), new Vector3(width, 0f, 0f),
                    new Vector3(width, -height, 0f), new Vector3(0f, -height, 0f)
                };
            float tu = t / width;
            float tv = t / height;
            uv = new[]
            {
                new Vector2(0f, 1f), new Vector2(1f, 1f), new Vector2(1f, 0f), new Vector2(0f, 0f),
                new Vector2(tu, 1f - tv), new Vector2(1f - tu, 1f - tv), new Vector2(1f - tu, tv), new Vector2(tu, tv)
            };
            normals = new Vector3[8];
            for (int i = 4; i < 8; i++)
                normals[i] = Facing;
            colours = Filled(8, Color.White);
        }
        else
        {
            Vector3[] outer;
            Vector3[] inner;
            Vector3[] unusedNormals;
            Vector2[] unusedUv;
            Color[] unusedColours;
            float originX;
            float originY;
            float outerWidth;
            float outerHeight;
            Vector3 innerShift;
            if (inside)
            {
                BuildRoundedOutline(width, height, radius, segments, cornerMask, out outer, out unusedNormals, out unusedUv,
                                    out unusedColours);
                BuildRoundedOutline(width - 2f * t, height - 2f * t, radius, segments, cornerMask, out inner,
                                    out unusedNormals, out unusedUv, out unusedColours);
                innerShift = new Vector3(t, -t, 0f);
                originX = 0f;
                originY = 0f;
                outerWidth = width;
                outerHeight = height;
            }
            else
            {
                BuildRoundedOutline(width + 2f * t, height + 2f * t, radius, segments, cornerMask, out outer,
                                    out unusedNormals, out unusedUv, out unusedColours);
                BuildRoundedOutline(width, height, radius, segments, cornerMask, out inner, out unusedNormals, out unusedUv,
                                    out unusedColours);
                Vector3 outerShift = new Vector3(-t, t, 0f);
                for (int i = 0; i < outer.Length; i++)
                    outer[i] = outer[i] + outerShift;
                innerShift = Vector3.Zero;
                originX = -t;
                originY = t;
                outerWidth = width + 2f * t;
                outerHeight = height + 2f * t;
            }
            n = outer.Length;
            positions = new Vector3[2 * n];
            uv = new Vector2[2 * n];
            for (int i = 0; i < n; i++)
            {
                positions[i] = outer[i];
                positions[n + i] = inner[i] + innerShift;
            }
            for (int i = 0; i < 2 * n; i++)
                uv[i] = new Vector2((positions[i].x - originX) / outerWidth, 1f - (originY - positions[i].y) / outerHeight);
            normals = Filled(2 * n, Facing);
            colours = Filled(2 * n, Color.White);
        }
        return Fill(mesh, positions, normals, uv, colours, RingTriangles(n));
    }

    /// <summary>
    /// Two triangles per outline edge, joining outline vertex i to inner vertex n + i and closing
    /// the ring; both outlines run clockwise, which keeps the winding of the other builders.
    /// </summary>
    internal static int[] RingTriangles(int n)
    {
        int[] triangles = new int[6 * n];
        for (int i = 0; i < n; i++)
        {
            int j = (i + 1) % n;
            int t = 6 * i;
            triangles[t] = i;
            triangles[t + 1] = j;
            triangles[t + 2] = n + j;
            triangles[t + 3] = n + i;
            triangles[t + 4] = i;
            triangles[t + 5] = n + j;
        }
        return triangles;
    }

    const int PaletteColumns = 7;
    const int PaletteRows = 4;

    static readonly Color[] PaletteHues =
    {
        new Color(1f, 0f, 0f, 1f), new Color(1f, 0f, 1f, 1f), new Color(0f, 0f, 1f, 1f), new Color(0f, 1f, 1f, 1f),
        new Color(0f, 1f, 0f, 1f), new Color(1f, 0.92156863f, 0.015686275f, 1f), new Color(1f, 0f, 0f, 1f)
    };

    // Two triangles per cell of the 6 x 3 cells between the grid's vertices, row by row, each cell
    // split along its top-right to bottom-left diagonal like the strip's quads.
    static readonly int[] PaletteTriangles = BuildPaletteTriangles();

    static int[] BuildPaletteTriangles()
    {
        int[] triangles = new int[6 * (PaletteColumns - 1) * (PaletteRows - 1)];
        int t = 0;
        for (int row = 0; row < PaletteRows - 1; row++)
        {
            for (int column = 0; column < PaletteColumns - 1; column++)
            {
                int topLeft = row * PaletteColumns + column;
                int topRight = topLeft + 1;
                int bottomLeft = topLeft + PaletteColumns;
                int bottomRight = bottomLeft + 1;
                triangles[t++] = topLeft;
                triangles[t++] = topRight;
                triangles[t++] = bottomLeft;
                triangles[t++] = bottomRight;
                triangles[t++] = bottomLeft;
                triangles[t++] = topRight;
            }
        }
        return triangles;
    }

    /// <summary>
    /// A 7 x 4 vertex grid coloured white, two rows of hues, then black. Positions step by a seventh
    /// of the size in both directions, so the grid spans 6/7 of the width and 3/7 of the height.
    /// </summary>
    public static Mesh BuildPalette(float width, float height, Mesh mesh)
    {
        int count = PaletteColumns * PaletteRows;
        Vector3[] positions = new Vector3[count];
        Color[] colours = new Color[count];
        for (int row = 0; row < PaletteRows; row++)
        {
            for (int column = 0; column < PaletteColumns; column++)
            {
                int index = row * PaletteColumns + column;
                positions[index] = new Vector3(column * width / PaletteColumns, -row * height / PaletteColumns, 0f);
                if (row == 0)
                    colours[index] = Color.White;
                else if (row == PaletteRows - 1)
                    colours[index] = Color.Black;
                else
                    colours[index] = PaletteHues[column];
            }
        }
        return Fill(mesh, positions, Filled(count, Facing), new Vector2[count], colours, (int[])PaletteTriangles.Clone());
    }

    /// <summary>
    /// count separate quads side by side, with count - 1 gaps between them filling the width. The v
    /// coordinate runs from 0 at the top to -1 at the bottom. Colours the caller gave the segments
    /// survive a rebuild with the same count; any other count starts white again.
    /// </summary>
    public static Mesh BuildSegmentedMesh(float width, float height, int count, float gap, Mesh mesh)
    {
        if (count < 0)
            count = 0;
        Color[] colours = null;
        if (mesh != null)
        {
            Color[] previous = mesh.colors;
            if (previous != null && previous.Length == 4 * count)
                colours = previous;
        }
        if (colours == null)
            colours = Filled(4 * count, Color.White);

        Vector3[] positions = new Vector3[4 * count];
        Vector2[] uv = new Vector2[4 * count];
        int[] triangles = new int[6 * count];
        float step = width / count + gap / count;
        float segment = step - gap;
        for (int k = 0; k < count; k++)
        {
            float x0 = k * step;
            float x1 = x0 + segment;
            int v = 4 * k;
            positions[v] = new Vector3(x0, 0f, 0f);
            positions[v + 1] = new Vector3(x1, 0f, 0f);
            positions[v + 2] = new Vector3(x0, -height, 0f);
            positions[v + 3] = new Vector3(x1, -height, 0f);
            for (int i = v; i < v + 4; i++)
                uv[i] = new Vector2(positions[i].x / width, positions[i].y / height);
            int t = 6 * k;
            triangles[t] = v;
            triangles[t + 1] = v + 1;
            triangles[t + 2] = v + 2;
            triangles[t + 3] = v + 2;
            triangles[t + 4] = v + 1;
            triangles[t + 5] = v + 3;
        }
        return Fill(mesh, positions, Filled(4 * count, Facing), uv, colours, triangles);
    }

    internal static T[] Filled<T>(int count, T value)
    {
        T[] values = new T[count];
        for (int i = 0; i < count; i++)
            values[i] = value;
        return values;
    }

    static Mesh Fill(Mesh mesh, Vector3[] positions, Vector3[] normals, Vector2[] uv, Color[] colours, int[] triangles)
    {
        if (mesh == null)
            mesh = new Mesh();
        mesh.Clear();
        mesh.vertices = positions;
        mesh.normals = normals;
        mesh.uv = uv;
        mesh.colors = colours;
        mesh.triangles = triangles;
        return mesh;
    }
}

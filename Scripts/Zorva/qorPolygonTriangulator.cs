using System.Collections.Generic;
using VaravEngine;

/// <summary>
/// Cuts a simple polygon, given by its outline (closed, last point not repeated), into triangles by
/// ear clipping. The triangles come back as indices into the outline.
/// </summary>
public class qorPolygonTriangulator
{
    // Below the smallest normal single, a corner counts as reflex or degenerate.
    const float SmallestCorner = 1.17549435e-38f;

    List<Vector2> points;

    public qorPolygonTriangulator(Vector2[] outline)
    {
        points = new List<Vector2>(outline);
    }

    public int[] BuildTriangles()
    {
        List<int> result = new List<int>();
        int n = points.Count;
        if (n < 3)
            return result.ToArray();

        int[] order = new int[n];
        bool counterClockwise = SignedArea() > 0f;
        for (int k = 0; k < n; k++)
            order[k] = counterClockwise ? k : n - 1 - k;

        int left = n;
        int guard = 2 * left;
        int v = left - 1;
        while (left > 2)
        {
            // A polygon that is not simple, or a degenerate one, runs out of ears; stop with what was found.
            if (guard-- <= 0)
                return result.ToArray();
            int u = v;
            if (u >= left)
                u = 0;
            v = u + 1;
            if (v >= left)
                v = 0;
            int w = v + 1;
            if (w >= left)
                w = 0;
            if (IsEar(u, v, w, left, order))
            {
                result.Add(order[u]);
                result.Add(order[v]);
                result.Add(order[w]);
                for (int s = v, t = v + 1; t < left; s++, t++)
                    order[s] = order[t];
                left--;
                guard = 2 * left;
            }
        }
        result.Reverse();
        return result.ToArray();
    }

    float SignedArea()
    {
        int n = points.Count;
        float sum = 0f;
        for (int p = n - 1, q = 0; q < n; p = q++)
            sum += points[p].x * points[q].y - points[q].x * points[p].y;
        return sum * 0.5f;
    }

    bool IsEar(int u, int v, int w, int left, int[] order)
    {
        Vector2 a = points[order[u]];
        Vector2 b = points[order[v]];
        Vector2 c = points[order[w]];
        if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) < SmallestCorner)
            return false;
        for (int p = 0; p < left; p++)
        {
            if (p == u || p == v || p == w)
                continue;
            if (PointInTriangle(a, b, c, points[order[p]]))
                return false;
        }
        return true;
    }

    static bool PointInTriangle(Vector2 a, Vector2 b, Vector2 c, Vector2 p)
    {
        return (c.x - b.x) * (p.y - b.y) - (c.y - b.y) * (p.x - b.x) >= 0f
            && (a.x - c.x) * (p.y - c.y) - (a.y - c.y) * (p.x - c.x) >= 0f
            && (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) >= 0f;
    }
}

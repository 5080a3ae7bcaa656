using VaravEngine;

namespace qor.Tween
{
    // Catmull-Rom paths through given points: a mirrored control point at each end, wrapped when
    // the path closes on itself. Nothing is cached; every call builds its own control points.
    public partial class TweenDriver
    {
        public class SplinePath
        {
            public Vector3[] controlPoints;

            public SplinePath(Vector3[] points)
            {
                controlPoints = new Vector3[points.Length];
                for (int i = 0; i < points.Length; i++)
                    controlPoints[i] = points[i];
            }

            public Vector3 Interpolate(float fraction)
            {
                return SplinePointAt(controlPoints, fraction);
            }
        }

        public const string GizmoDrawingWord = "gizmos";
        public const string HandleDrawingWord = "handles";
        internal const string EmptyPathMessage = "Tween path has no points.";
        internal const string PolylineHandleMessage = "Tween path lines cannot be drawn as handles in the player.";
        internal const string SplineHandleMessage = "Tween path curves cannot be drawn as handles in the player.";
        const int SamplesPerPoint = 20;

        public static Vector3[] BuildSplineControlPoints(Vector3[] path)
        {
            int n = path.Length;
            if (n == 0)
            {
                Debug.LogError(EmptyPathMessage);
                return new Vector3[0];
            }
            Vector3[] points = new Vector3[n + 2];
            for (int i = 0; i < n; i++)
                points[i + 1] = path[i];
            if (n == 1)
            {
                // No second point to mirror: the path stays where its only point is.
                points[0] = path[0];
                points[2] = path[0];
                return points;
            }
            points[0] = points[1] + (points[1] - points[2]);
            points[n + 1] = points[n] + (points[n] - points[n - 1]);
            if (points[1] == points[n])
            {
                points[0] = points[n - 1];
                points[n + 1] = points[2];
            }
            return points;
        }

        public static Vector3 SplinePointAt(Vector3[] controlPoints, float fraction)
        {
            if (controlPoints.Length < 3)
            {
                Debug.LogError(EmptyPathMessage);
                return Vector3.Zero;
            }
            int sections = controlPoints.Length - 3;
            if (sections < 1)
                return controlPoints[1];
            float scaled = (float)((double)fraction * sections);
            // Past the end the last section's cubic carries on; before the start the first one's does.
            int section = Mathf.Min(Mathf.FloorToInt(scaled), sections - 1);
            if (section < 0)
                section = 0;
            float u = scaled - section;
            Vector3 a = controlPoints[section];
            Vector3 b = controlPoints[section + 1];
            Vector3 c = controlPoints[section + 2];
            Vector3 d = controlPoints[section + 3];
            return 0.5f * ((-a + 3.0f * b - 3.0f * c + d) * (u * u * u) + (2.0f * a - 5.0f * b + 4.0f * c - d) * (u * u) +
                           (-a + c) * u + 2.0f * b);
        }

        static Vector3[] PositionsOf(Transform[] path)
        {
            Vector3[] points = new Vector3[path.Length];
            for (int i = 0; i < path.Length; i++)
                points[i] = path[i].position;
            return points;
        }

        public static Vector3 PathPointAt(Vector3[] path, float fraction)
        {
            if (path.Length == 0)
            {
                Debug.LogError(EmptyPathMessage);
                return Vector3.Zero;
            }
            return SplinePointAt(BuildSplineControlPoints(path), fraction);
        }

        public static Vector3 PathPointAt(Transform[] path, float fraction)
        {
            return PathPointAt(PositionsOf(path), fraction);
        }

        public static void PlaceOnPath(GameObject target, Vector3[] path, float fraction)
        {
            PlaceOnPath(target.transform, path, fraction);
        }

        public static void PlaceOnPath(Transform target, Vector3[] path, float fraction)
        {
            if (path.Length == 0)
            {
                Debug.LogError(EmptyPathMessage);
                return;
            }
            target.position = SplinePointAt(BuildSplineControlPoints(path), fraction);
        }

        public static void PlaceOnPath(GameObject target, Transform[] path, float fraction)
        {
            PlaceOnPath(target.transform, PositionsOf(path), fraction);
        }

        public static void PlaceOnPath(Transform target, Transform[] path, float fraction)
        {
            PlaceOnPath(target, PositionsOf(path), fraction);
        }

        // The sum of 20 chords per given point: a slight underestimate of the arc.
        public static float MeasurePath(Vector3[] path)
        {
            if (path.Length == 0)
            {
                Debug.LogError(EmptyPathMessage);
                return 0.0f;
            }
            Vector3[] controlPoints = BuildSplineControlPoints(path);
            int samples = SamplesPerPoint * path.Length;
            float length = 0.0f;
            Vector3 previous = SplinePointAt(controlPoints, 0.0f);
            for (int i = 1; i <= samples; i++)
            {
                float t = (float)((double)i / samples);
                Vector3 current = SplinePointAt(controlPoints, t);
                length += Vector3.Distance(previous, current);
                previous = current;
            }
            return length;
        }

        public static float MeasurePath(Transform[] path)
        {
            return MeasurePath(PositionsOf(path));
        }

        public static void DrawPolyline(Vector3[] line) { DrawPolylineAs(line, DefaultSettings.gizmoColor, GizmoDrawingWord); }
        public static void DrawPolyline(Vector3[] line, Color color) { DrawPolylineAs(line, color, GizmoDrawingWord); }
        public static void DrawPolyline(Transform[] line) { DrawPolylineAs(line, DefaultSettings.gizmoColor, GizmoDrawingWord); }
        public static void DrawPolyline(Transform[] line, Color color) { DrawPolylineAs(line, color, GizmoDrawingWord); }

        public static void DrawPolylineGizmo(Vector3[] line) { DrawPolylineAs(line, DefaultSettings.gizmoColor, GizmoDrawingWord); }
        public static void DrawPolylineGizmo(Vector3[] line, Color color) { DrawPolylineAs(line, color, GizmoDrawingWord); }
        public static void DrawPolylineGizmo(Transform[] line) { DrawPolylineAs(line, DefaultSettings.gizmoColor, GizmoDrawingWord); }
        public static void DrawPolylineGizmo(Transform[] line, Color color) { DrawPolylineAs(line, color, GizmoDrawingWord); }

        public static void DrawPolylineHandle(Vector3[] line) { DrawPolylineAs(line, DefaultSettings.gizmoColor, HandleDrawingWord); }
        public static void DrawPolylineHandle(Vector3[] line, Color color) { DrawPolylineAs(line, color, HandleDrawingWord); }
        public static void DrawPolylineHandle(Transform[] line) { DrawPolylineAs(line, DefaultSettings.gizmoColor, HandleDrawingWord); }
        public static void DrawPolylineHandle(Transform[] line, Color color) { DrawPolylineAs(line, color, HandleDrawingWord); }

        public static void DrawSpline(Vector3[] path) { DrawSplineAs(path, DefaultSettings.gizmoColor, GizmoDrawingWord); }
        public static void DrawSpline(Vector3[] path, Color color) { DrawSplineAs(path, color, GizmoDrawingWord); }
        public static void DrawSpline(Transform[] path) { DrawSplineAs(path, DefaultSettings.gizmoColor, GizmoDrawingWord); }
        public static void DrawSpline(Transform[] path, Color color) { DrawSplineAs(path, color, GizmoDrawingWord); }

        public static void DrawSplineGizmo(Vector3[] path) { DrawSplineAs(path, DefaultSettings.gizmoColor, GizmoDrawingWord); }
        public static void DrawSplineGizmo(Vector3[] path, Color color) { DrawSplineAs(path, color, GizmoDrawingWord); }
        public static void DrawSplineGizmo(Transform[] path) { DrawSplineAs(path, DefaultSettings.gizmoColor, GizmoDrawingWord); }
        public static void DrawSplineGizmo(Transform[] path, Color color) { DrawSplineAs(path, color, GizmoDrawingWord); }

        public static void DrawSplineHandle(Vector3[] path) { DrawSplineAs(path, DefaultSettings.gizmoColor, HandleDrawingWord); }
        public static void DrawSplineHandle(Vector3[] path, Color color) { DrawSplineAs(path, color, HandleDrawingWord); }
        public static void DrawSplineHandle(Transform[] path) { DrawSplineAs(path, DefaultSettings.gizmoColor, HandleDrawingWord); }
        public static void DrawSplineHandle(Transform[] path, Color color) { DrawSplineAs(path, color, HandleDrawingWord); }

        // An empty array draws nothing and leaves the gizmo colour alone.
        static void DrawPolylineAs(Vector3[] line, Color color, string method)
        {
            if (line.Length > 0)
                DrawPolylineWith(line, color, method);
        }

        static void DrawPolylineAs(Transform[] line, Color color, string method)
        {
            if (line.Length > 0)
                DrawPolylineWith(PositionsOf(line), color, method);
        }

        static void DrawSplineAs(Vector3[] path, Color color, string method)
        {
            if (path.Length > 0)
                DrawSplineWith(path, color, method);
        }

        static void DrawSplineAs(Transform[] path, Color color, string method)
        {
            if (path.Length > 0)
                DrawSplineWith(PositionsOf(path), color, method);
        }

        public static void DrawPolylineWith(Vector3[] line, Color color, string method)
        {
            Gizmos.color = color;
            for (int i = 0; i < line.Length - 1; i++)
            {
                if (method == GizmoDrawingWord)
                    Gizmos.DrawLine(line[i], line[i + 1]);
                else if (method == HandleDrawingWord)
                    Debug.LogError(PolylineHandleMessage);
            }
        }

        public static void DrawSplineWith(Vector3[] path, Color color, string method)
        {
            Vector3[] controlPoints = BuildSplineControlPoints(path);
            Vector3 previous = SplinePointAt(controlPoints, 0.0f);
            Gizmos.color = color;
            int samples = SamplesPerPoint * path.Length;
            for (int i = 1; i <= samples; i++)
            {
                float t = (float)((double)i / samples);
                Vector3 current = SplinePointAt(controlPoints, t);
                if (method == GizmoDrawingWord)
                    Gizmos.DrawLine(current, previous);
                else if (method == HandleDrawingWord)
                    Debug.LogError(SplineHandleMessage);
                previous = current;
            }
        }
    }
}

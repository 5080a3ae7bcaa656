using qor.Tween;
using VaravEngine;
using static VaravTestCases.CaseChecks;

namespace TweenScripts
{
    // The path operations that log or read scene objects.
    public static class PathCases
    {
        static bool Near(Vector3 a, Vector3 b)
        {
            return Vector3.Distance(a, b) < 1e-4f;
        }

        struct Drawing
        {
            public string what;
            public System.Action draw;
            public int lineErrors;
            public int curveErrors;
        }

        public static string DrawersDrawNothingAndHandlesLog()
        {
            return Run(() =>
            {
                Vector3[] three = { new Vector3(0, 0, 0), new Vector3(1, 2, 0), new Vector3(4, 0, 1) };
                Vector3[] one = { new Vector3(1, 1, 1) };
                Vector3[] none = new Vector3[0];
                Drawing[] drawings = {
                    new Drawing { what = "spline handles on three points", draw = () => TweenDriver.DrawSplineHandle(three), curveErrors = 60 },
                    new Drawing { what = "spline handles in a colour", draw = () => TweenDriver.DrawSplineHandle(three, Color.Red), curveErrors = 60 },
                    new Drawing { what = "line handles on three points", draw = () => TweenDriver.DrawPolylineHandle(three), lineErrors = 2 },
                    new Drawing { what = "line of one point", draw = () => TweenDriver.DrawPolyline(one) },
                    new Drawing { what = "line handles of one point", draw = () => TweenDriver.DrawPolylineHandle(one) },
                    new Drawing { what = "gizmo lines", draw = () => TweenDriver.DrawPolylineGizmo(three, Color.Blue) },
                    new Drawing { what = "gizmo spline", draw = () => TweenDriver.DrawSpline(three) },
                    new Drawing { what = "gizmo spline twin", draw = () => TweenDriver.DrawSplineGizmo(three) },
                    new Drawing { what = "empty spline handles", draw = () => TweenDriver.DrawSplineHandle(none) },
                    new Drawing { what = "empty line handles", draw = () => TweenDriver.DrawPolylineHandle(new Transform[0]) },
                    new Drawing { what = "another word", draw = () => TweenDriver.DrawSplineWith(three, Color.White, "pencil") },
                };
                foreach (Drawing d in drawings)
                {
                    Native.ClearLog();
                    d.draw();
                    int lines = Native.CountLogged(TweenDriver.PolylineHandleMessage);
                    int curves = Native.CountLogged(TweenDriver.SplineHandleMessage);
                    Check(lines == d.lineErrors && curves == d.curveErrors, d.what + ": " + lines + " line and " + curves + " curve errors");
                    Check(Native.CountContaining("") == d.lineErrors + d.curveErrors, d.what + ": nothing else logged");
                }
            });
        }

        // Transforms stand for their world positions, read once at the call.
        public static string TransformPathsUseWorldPositions()
        {
            return Run(() =>
            {
                GameObject holder = new GameObject("Holder");
                holder.transform.position = new Vector3(100, 0, 0);
                Transform start = new GameObject("Start").transform;
                Transform end = new GameObject("End").transform;
                start.parent = holder.transform;
                end.parent = holder.transform;
                start.position = new Vector3(0, 0, 0);
                end.position = new Vector3(10, 0, 0);
                Transform[] path = { start, end };
                Check(Near(TweenDriver.PathPointAt(path, 0.5f), new Vector3(5, 0, 0)), "the point at 0.5");
                Check(System.Math.Abs(TweenDriver.MeasurePath(path) - 10.0f) < 1e-4f, "the length");

                Transform rider = new GameObject("Rider").transform;
                rider.parent = holder.transform;
                TweenDriver.PlaceOnPath(rider, path, 0.5f);
                Check(Near(rider.position, new Vector3(5, 0, 0)), "placed at the world point though parented");
                TweenDriver.PlaceOnPath(rider.gameObject, new[] { new Vector3(0, 2, 0), new Vector3(0, 4, 0) }, 1.0f);
                Check(Near(rider.position, new Vector3(0, 4, 0)), "placed by game object");
            });
        }

        public static string EmptyPathsAreRefused()
        {
            return Run(() =>
            {
                Native.ClearLog();
                Vector3[] none = new Vector3[0];
                Check(TweenDriver.PathPointAt(none, 0.5f) == Vector3.Zero, "no point");
                Check(TweenDriver.MeasurePath(none) == 0.0f, "no length");
                Check(new TweenDriver.SplinePath(none).Interpolate(0.5f) == Vector3.Zero, "no spline point");
                Transform rider = new GameObject("Rider").transform;
                rider.position = new Vector3(1, 2, 3);
                TweenDriver.PlaceOnPath(rider, none, 0.5f);
                Check(rider.position == new Vector3(1, 2, 3), "left where it was");
                int errors = Native.CountLogged(TweenDriver.EmptyPathMessage);
                Check(errors == 4, errors + " errors for four refusals");
            });
        }
    }
}

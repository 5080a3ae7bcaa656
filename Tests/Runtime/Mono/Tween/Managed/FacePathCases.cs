using System;
using qor.Tween;
using VaravEngine;
using static VaravTestCases.CaseChecks;

namespace TweenScripts
{
    // The angles of a look and the point arrays of a path, as their preparers leave them.
    public static class FacePathCases
    {
        static bool Same(Quaternion a, Quaternion b)
        {
            return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
        }

        public static string FacingTurnsOnlyTheSlots()
        {
            return Run(() =>
            {
                Fresh.Registry();
                GameObject looker = PrepareFixture.Object(Vector3.Zero, Vector3.Zero);
                Quaternion before = looker.transform.rotation;
                TweenDriver point = PrepareFixture.On(looker, "lookat", new Vector3(10, 0, 0), "speed", 45.0f);
                point.PrepareFaceTo();
                Check(PrepareFixture.Near(point.vector3Values[1], new Vector3(0, 90, 0)), "looking along +x: " + point.vector3Values[1]);
                Check(Same(looker.transform.rotation, before), "the object is left as it was");
                Check(Math.Abs(point.duration - 2) < 1e-3f, "90 degrees at 45 a second: " + point.duration);

                GameObject turned = PrepareFixture.Object(Vector3.Zero, new Vector3(0, 350, 0));
                float rad = (float)(10 * Math.PI / 180);
                TweenDriver shortWay = PrepareFixture.On(turned, "lookat", new Vector3(Mathf.Sin(rad), 0, Mathf.Cos(rad)));
                shortWay.PrepareFaceTo();
                Check(PrepareFixture.Near(shortWay.vector3Values[1], new Vector3(0, 370, 0)), "a turn of +20: " + shortWay.vector3Values[1]);

                GameObject tilted = PrepareFixture.Object(Vector3.Zero, new Vector3(20, 0, 5));
                Vector3 tiltedStart = tilted.transform.GetWorldEulerAngles();
                Quaternion tiltedBefore = tilted.transform.rotation;
                TweenDriver onlyY = PrepareFixture.On(tilted, "lookat", new Vector3(10, 10, 0), "turnaxis", "y");
                onlyY.PrepareFaceTo();
                Vector3 end = onlyY.vector3Values[1];
                Check(end.x == tiltedStart.x && end.z == tiltedStart.z && Math.Abs(end.y - 90) < 1e-3f, "only y turns: " + end);
                Check(Same(tilted.transform.rotation, tiltedBefore), "the tilted object is left as it was");
                TweenDriver otherWord = PrepareFixture.On(tilted, "lookat", new Vector3(10, 10, 0), "turnaxis", "w");
                otherWord.PrepareFaceTo();
                Check(Math.Abs(otherWord.vector3Values[1].x + 45) < 1e-2f, "another word locks nothing, the pitch the short way: " + otherWord.vector3Values[1]);

                GameObject mark = PrepareFixture.Object(new Vector3(0, 0, -5), Vector3.Zero);
                TweenDriver other = PrepareFixture.On(looker, "lookat", mark.transform, "upvector", new Vector3(0, 1, 0));
                other.PrepareFaceTo();
                Check(PrepareFixture.Near(other.vector3Values[1], new Vector3(0, 180, 0)), "looking at a transform: " + other.vector3Values[1]);

                GameObject parent = PrepareFixture.Object(Vector3.Zero, new Vector3(0, 30, 0));
                GameObject child = PrepareFixture.Object(Vector3.Zero, new Vector3(0, 30, 0));
                child.transform.parent = parent.transform;
                TweenDriver local = PrepareFixture.On(child, "lookat", new Vector3(10, 0, 0), "uselocal", true);
                local.PrepareFaceTo();
                Check(PrepareFixture.Near(local.vector3Values[0], Vector3.Zero) && PrepareFixture.Near(local.vector3Values[1], new Vector3(0, 60, 0)),
                      "local angles under a turned parent: " + local.vector3Values[0] + " " + local.vector3Values[1]);

                TweenDriver blind = PrepareFixture.On(looker, "speed", 10.0f);
                blind.PrepareFaceTo();
                Check(Native.CountLogged(TweenDriver.FaceToWithoutLookAtMessage) == 1, "no lookat is logged once");
                Check(!PrepareFixture.Registered(blind) && PrepareFixture.Registered(point), "and that tween alone is disposed");
                Check(blind.vector3Values[1] == blind.vector3Values[0] && blind.duration == 0, "with no turn");

                TweenDriver badAxis = PrepareFixture.On(looker, "lookat", new Vector3(10, 0, 0), "turnaxis", 1.0f);
                Throws<InvalidCastException>(() => badAxis.PrepareFaceTo());
            });
        }

        static readonly Vector3 A = new Vector3(0, 0, 0);
        static readonly Vector3 B = new Vector3(10, 0, 0);
        static readonly Vector3 C = new Vector3(10, 10, 0);
        static readonly Vector3 O = new Vector3(0, 5, 0);

        static string Text(Vector3[] points)
        {
            return string.Join(" ", Array.ConvertAll(points, p => p.ToString()));
        }

        public static string PathsGainTheirEndsAndControlPoints()
        {
            return Run(() =>
            {
                Fresh.Registry();
                object[][] cases =
                {
                    new object[] { "at A", A, new Vector3[] { A, B }, null, new[] { 2 * A - B, A, B, 2 * B - A } },
                    new object[] { "at O", O, new Vector3[] { A, B }, null, new[] { 2 * O - A, O, A, B, 2 * B - A } },
                    new object[] { "at O, not from there", O, new Vector3[] { A, B }, false, new[] { 2 * A - B, A, B, 2 * B - A } },
                    new object[] { "at O, from there", O, new Vector3[] { A, B }, true, new[] { 2 * O - A, O, A, B, 2 * B - A } },
                    new object[] { "closed", A, new Vector3[] { A, B, C, A }, null, new[] { C, A, B, C, A, B } },
                };
                foreach (object[] c in cases)
                {
                    Vector3[] given = (Vector3[])c[2];
                    Vector3[] copy = (Vector3[])given.Clone();
                    GameObject rider = PrepareFixture.Object((Vector3)c[1], Vector3.Zero);
                    TweenDriver driver = c[3] == null ? PrepareFixture.On(rider, "path", given)
                                                      : PrepareFixture.On(rider, "path", given, "fromcurrent", (bool)c[3]);
                    driver.PrepareMoveAlongPath();
                    Vector3[] expected = (Vector3[])c[4];
                    Vector3[] slots = driver.vector3Values;
                    bool same = slots.Length == expected.Length;
                    for (int i = 0; same && i < slots.Length; i++)
                        same = slots[i] == expected[i];
                    Check(same, c[0] + ": " + Text(slots));
                    Check(driver.pathSpline != null && Text(driver.pathSpline.controlPoints) == Text(slots), c[0] + ": the spline");
                    Check(Text(given) == Text(copy), c[0] + ": the caller's points unchanged");
                    Check(PrepareFixture.Registered(driver), c[0] + ": still registered");
                }

                GameObject parent = PrepareFixture.Object(new Vector3(100, 0, 0), Vector3.Zero);
                GameObject child = PrepareFixture.Object(new Vector3(100, 5, 0), Vector3.Zero);
                child.transform.parent = parent.transform;
                TweenDriver local = PrepareFixture.On(child, "path", new[] { A, B }, "uselocal", true);
                local.PrepareMoveAlongPath();
                Check(local.vector3Values.Length == 5 && local.vector3Values[1] == O, "the local position begins: " + Text(local.vector3Values));

                TweenDriver timed = PrepareFixture.On(PrepareFixture.Object(A, Vector3.Zero), "path", new[] { A, B }, "speed", 4.0f);
                timed.PrepareMoveAlongPath();
                float length = TweenDriver.MeasurePath(timed.vector3Values);
                Check(length > 20 && Math.Abs(timed.duration - length / 4) < 1e-5f, "the curve through every slot over the speed: " +
                                                                                      timed.duration + " of " + length);
            });
        }

        public static string PathsOfTransformsAreReadOnce()
        {
            return Run(() =>
            {
                Fresh.Registry();
                GameObject holder = PrepareFixture.Object(new Vector3(50, 0, 0), Vector3.Zero);
                Transform first = PrepareFixture.Object(A, Vector3.Zero).transform;
                Transform second = PrepareFixture.Object(B, Vector3.Zero).transform;
                first.parent = holder.transform;
                second.parent = holder.transform;
                TweenDriver driver = PrepareFixture.On(PrepareFixture.Object(A, Vector3.Zero), "path", new[] { first, second }, "uselocal", true);
                driver.PrepareMoveAlongPath();
                first.position = new Vector3(0, 100, 0);
                second.position = new Vector3(0, 200, 0);
                Check(Text(driver.vector3Values) == Text(new[] { 2 * A - B, A, B, 2 * B - A }),
                      "world positions of the start, kept: " + Text(driver.vector3Values));
                Check(driver.pathSpline.Interpolate(0.5f) == new Vector3(5, 0, 0), "the spline keeps them too");
                TweenDriver wrong = PrepareFixture.On(PrepareFixture.Object(A, Vector3.Zero), "path", new[] { 1.0f, 2.0f });
                Throws<InvalidCastException>(() => wrong.PrepareMoveAlongPath());
            });
        }

        public static string PathsOfFewerThanTwoPointsBuildNothing()
        {
            return Run(() =>
            {
                Fresh.Registry();
                object[] refused = { new[] { B }, new Vector3[0], new Transform[0], new[] { PrepareFixture.Object(B, Vector3.Zero).transform }, null };
                string[] messages = { TweenDriver.OnePointPathMessage, TweenDriver.EmptyPathMessage, TweenDriver.EmptyPathMessage,
                                      TweenDriver.OnePointPathMessage, TweenDriver.EmptyPathMessage };
                for (int i = 0; i < refused.Length; i++)
                {
                    Native.ClearLog();
                    TweenDriver driver = PrepareFixture.On(PrepareFixture.Object(A, Vector3.Zero), "path", refused[i], "speed", 1.0f, "duration", 3.0f);
                    driver.PrepareMoveAlongPath();
                    Check(Native.CountLogged(messages[i]) == 1 && Native.CountContaining("Tween") == 1, "case " + i + ": one error");
                    Check(!PrepareFixture.Registered(driver), "case " + i + ": disposed");
                    Check(driver.pathSpline == null && driver.vector3Values == null && driver.duration == 3,
                          "case " + i + ": nothing built");
                }
            });
        }
    }
}

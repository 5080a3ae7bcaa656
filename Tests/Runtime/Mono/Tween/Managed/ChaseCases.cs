using System.Collections;
using System.Collections.Generic;
using qor.Tween;
using VaravEngine;
using static VaravTestCases.CaseChecks;

namespace TweenScripts
{
    // The chase steps over whole frames: each Start case sets what runs in every Update, the
    // host runs the frames, and the matching Check case reads what was recorded.
    public static class ChaseCases
    {
        static List<Vector3> s_Seen = new List<Vector3>();
        static List<float> s_Deltas = new List<float>();
        static GameObject s_Mover;
        static GameObject s_Twin;
        static Vector3 s_Start;

        static GameObject NewAt(string name, Vector3 position)
        {
            GameObject gameObject = new GameObject(name);
            gameObject.transform.position = position;
            return gameObject;
        }

        static void Begin(System.Action step)
        {
            Fresh.Registry();
            s_Seen.Clear();
            s_Deltas.Clear();
            FrameCalls.Start(() =>
            {
                s_Deltas.Add(Time.deltaTime);
                step();
            });
        }

        public static string StartPosition()
        {
            s_Mover = NewAt("Mover", Vector3.Zero);
            Begin(() =>
            {
                TweenDriver.ChasePosition(s_Mover, new Vector3(10, 0, 0), 1);
                s_Seen.Add(s_Mover.transform.position);
            });
            return null;
        }

        public static string CheckPosition()
        {
            return Run(() =>
            {
                Check(s_Seen.Count >= 30, s_Seen.Count + " frames");
                float previous = 0;
                for (int i = 0; i < s_Seen.Count; i++)
                {
                    Check(System.Math.Abs(s_Deltas[i] - 1.0f / 60) < 1e-6f, "frame " + i + " lasted " + string.Join(",", s_Deltas));
                    float x = s_Seen[i].x;
                    Check(x <= 10.0f && x > previous, "frame " + i + " at " + x);
                    // Every call starts from rest, so each covers the same share of what is left.
                    float share = (x - previous) / (10 - previous);
                    Check(System.Math.Abs(share - 0.14512f) < 2e-4f, "frame " + i + " covered " + share);
                    Check(s_Seen[i].y == 0 && s_Seen[i].z == 0, "stays on the line");
                    previous = x;
                }
                Check(System.Math.Abs(s_Seen[0].x - 1.4511f) < 1e-3f, "the first call lands at " + s_Seen[0].x);
            });
        }

        // Whole numbers and capital keys read as floats and lower-case keys.
        public static string StartWholeNumbers()
        {
            s_Mover = NewAt("Whole", Vector3.Zero);
            s_Twin = NewAt("Float", Vector3.Zero);
            Begin(() =>
            {
                TweenDriver.ChasePosition(s_Mover, new Hashtable { { "Position", new Vector3(0, 0, 8) }, { "DURATION", 2 } });
                TweenDriver.ChasePosition(s_Twin, TweenDriver.BuildArguments("position", new Vector3(0, 0, 8), "duration", 2.0f));
            });
            return null;
        }

        public static string CheckWholeNumbers()
        {
            return Run(() =>
            {
                Vector3 whole = s_Mover.transform.position, single = s_Twin.transform.position;
                Check(whole.z > 0.5f && whole.z < 8, "moved: " + whole.z);
                Check(whole.z == single.z, whole.z + " against " + single.z);
            });
        }

        public static string StartRotation()
        {
            s_Mover = new GameObject("Turner");
            s_Mover.transform.SetWorldEulerAngles(new Vector3(0, 350, 0));
            s_Twin = new GameObject("Unturner");
            s_Twin.transform.SetWorldEulerAngles(new Vector3(0, 40, 0));
            Begin(() =>
            {
                TweenDriver.ChaseRotation(s_Mover, new Vector3(0, 10, 0), 1);
                TweenDriver.ChaseRotation(s_Twin, new Hashtable());
                s_Seen.Add(s_Mover.transform.GetWorldEulerAngles());
            });
            return null;
        }

        public static string CheckRotation()
        {
            return Run(() =>
            {
                bool wrapped = false;
                float last = 350;
                foreach (Vector3 angles in s_Seen)
                {
                    float y = angles.y;
                    // The short way from 350 to 10 crosses 0, never 180.
                    Check((y > 350 && y < 360.001f) || (y >= -0.001f && y <= 10.001f), "heading " + y);
                    if (y < 180)
                        wrapped = true;
                    float unwrapped = y < 180 ? y + 360 : y;
                    Check(unwrapped >= last - 1e-3f, "turns one way: " + y);
                    last = unwrapped;
                }
                Check(wrapped && last > 365, "through 0 toward 10: " + last);
                float other = s_Twin.transform.GetWorldEulerAngles().y;
                Check(other >= 0 && other < 35, "no rotation given turns toward 0: " + other);
            });
        }

        public static string StartScaleAndFace()
        {
            s_Mover = new GameObject("Grower");
            s_Twin = new GameObject("Looker");
            s_Start = new Vector3(20, 30, 10);
            s_Twin.transform.SetWorldEulerAngles(s_Start);
            s_Start = s_Twin.transform.GetWorldEulerAngles();
            Begin(() =>
            {
                TweenDriver.ChaseScale(s_Mover, TweenDriver.BuildArguments("x", 3.0f));
                TweenDriver.ChaseFace(s_Twin, TweenDriver.BuildArguments("lookat", new Vector3(-10, 5, 3), "turnaxis", "y"));
            });
            return null;
        }

        public static string CheckScaleAndFace()
        {
            return Run(() =>
            {
                Vector3 scale = s_Mover.transform.localScale;
                Check(scale.x > 2.5f && scale.x < 3 && scale.y == 1 && scale.z == 1, "only x grows: " + scale);
                Vector3 angles = s_Twin.transform.GetWorldEulerAngles();
                Check(System.Math.Abs(angles.x - s_Start.x) < 1e-2f && System.Math.Abs(angles.z - s_Start.z) < 1e-2f,
                      "pitch and roll kept: " + angles + " from " + s_Start);
                Check(System.Math.Abs(Mathf.AngleDifference(angles.y, s_Start.y)) > 20, "heading turned: " + angles.y);
            });
        }

        public static string StartFaceWithoutPoint()
        {
            s_Mover = new GameObject("Blind");
            s_Mover.transform.SetWorldEulerAngles(new Vector3(0, 30, 0));
            Begin(() => TweenDriver.ChaseFace(s_Mover, TweenDriver.BuildArguments("duration", 1.0f)));
            return null;
        }

        public static string CheckFaceWithoutPoint()
        {
            return Run(() =>
            {
                int errors = Native.CountLogged(TweenDriver.FaceWithoutLookAtMessage);
                Check(errors == s_Deltas.Count && errors > 0, errors + " errors in " + s_Deltas.Count + " calls");
                Check(System.Math.Abs(s_Mover.transform.GetWorldEulerAngles().y - 30) < 1e-3f, "not turned");
            });
        }

        // Facing the travel: the object turns toward the point it is about to reach, then moves.
        public static string StartFaceTravel()
        {
            s_Mover = NewAt("Traveller", Vector3.Zero);
            Begin(() => TweenDriver.ChasePosition(s_Mover, TweenDriver.BuildArguments("position", new Vector3(10, 0, 0), "facetravel", true)));
            return null;
        }

        public static string CheckFaceTravel()
        {
            return Run(() =>
            {
                Vector3 forward = s_Mover.transform.GetForwardAxis();
                Check(forward.x > 0.9f, "faces +x: " + forward);
                Check(s_Mover.transform.position.x > 1, "moved");
            });
        }

        // The transform keeps its pose through the call; the body takes the new one at its step.
        public static string StartBody()
        {
            s_Mover = NewAt("Cart", Vector3.Zero);
            Rigidbody body = s_Mover.AddComponent<Rigidbody>();
            body.useGravity = false;
            s_Twin = new GameObject("Still");
            Begin(() =>
            {
                Vector3 before = s_Mover.transform.position;
                TweenDriver.ChasePosition(s_Mover, new Vector3(10, 0, 0), 1);
                TweenDriver.ChaseRotation(s_Mover, new Vector3(0, 90, 0), 1);
                s_Seen.Add(s_Mover.transform.position - before);
            });
            return null;
        }

        public static string CheckBody()
        {
            return Run(() =>
            {
                foreach (Vector3 change in s_Seen)
                    Check(change == Vector3.Zero, "moved within the call: " + change);
                Vector3 position = s_Mover.transform.position;
                Check(position.x > 1 && position.x < 10, "the body moved it: " + position);
                float heading = s_Mover.transform.GetWorldEulerAngles().y;
                Check(heading > 5 && heading < 90, "the body turned it: " + heading);
                TweenDriver.Launch(s_Mover, TweenDriver.BuildArguments("kind", "move", "mode", "to"));
                TweenDriver.Launch(s_Twin, TweenDriver.BuildArguments("kind", "move", "mode", "to"));
                Check(s_Mover.GetComponent<TweenDriver>().usePhysics, "a tween on a body steps with physics");
                Check(!s_Twin.GetComponent<TweenDriver>().usePhysics, "one without a body does not");
            });
        }

        public static string StartApproach()
        {
            Begin(() => s_Seen.Add(new Vector3(TweenDriver.ApproachFloat(0, 10, 2), 0, 0)));
            return null;
        }

        public static string CheckApproach()
        {
            return Run(() =>
            {
                Check(s_Seen.Count > 0, "called");
                Check(System.Math.Abs(s_Seen[s_Seen.Count - 1].x - 2) < 1e-5f, "2 at a frame of 0.1: " + s_Seen[s_Seen.Count - 1].x);
            });
        }
    }
}

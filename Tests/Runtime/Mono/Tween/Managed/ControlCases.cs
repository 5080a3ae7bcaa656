using System.Collections;
using qor.Tween;
using VaravEngine;
using static VaravTestCases.CaseChecks;

namespace TweenScripts
{
    // Pausing, resuming, stopping and counting, by object, by filter and by name.
    public static class ControlCases
    {
        static GameObject s_Object;
        static TweenDriver s_Tween;
        static int s_Frame;
        static float s_Resumed;
        static float s_Rest;
        static Vector3 s_Held;

        static TweenDriver LaunchOn(GameObject target, params object[] pairs)
        {
            TweenDriver.Launch(target, TweenDriver.BuildArguments(pairs));
            TweenDriver[] drivers = target.GetComponents<TweenDriver>();
            return drivers[drivers.Length - 1];
        }

        static GameObject Listening(string name)
        {
            Fresh.Registry();
            Listener.Log.Clear();
            s_Frame = 0;
            GameObject gameObject = new GameObject(name);
            gameObject.AddComponent<Listener>();
            Listener.Current = gameObject;
            return gameObject;
        }

        public static string FiltersMatchTheStartOfKindAndMode()
        {
            return Run(() =>
            {
                Fresh.Registry();
                GameObject door = new GameObject("Door");
                LaunchOn(door, "kind", "move", "mode", "to", "x", 1.0f);
                LaunchOn(door, "kind", "move", "mode", "by", "x", 1.0f, "tweenname", "Door");
                LaunchOn(door, "kind", "scale", "mode", "to", "x", 1.0f);
                LaunchOn(new GameObject("Gate"), "kind", "move", "mode", "add", "x", 1.0f);
                string[] filters = { "move", "MoveTo", "m", "moveto", "moveby", "movetoo", "scaletox", "", "rotate" };
                int[] onDoor = { 2, 1, 2, 1, 1, 0, 0, 3, 0 };
                int[] everywhere = { 3, 1, 3, 1, 1, 0, 0, 4, 0 };
                for (int i = 0; i < filters.Length; i++)
                {
                    Check(TweenDriver.Count(door, filters[i]) == onDoor[i], "\"" + filters[i] + "\" on the door: " + TweenDriver.Count(door, filters[i]));
                    Check(TweenDriver.Count(filters[i]) == everywhere[i], "\"" + filters[i] + "\" everywhere: " + TweenDriver.Count(filters[i]));
                }
                TweenDriver.Pause(door, "movetoolong");
                TweenDriver.Stop("movetoolong");
                Check(TweenDriver.Count() == 4, "a filter too long stops nothing");
                TweenDriver.StopByName("door");
                Check(TweenDriver.Count() == 4, "names are matched in their case");
                TweenDriver.StopByName(door, "Door");
                Check(TweenDriver.Count() == 3 && TweenDriver.Count("moveby") == 0, "the named tween stopped");
                TweenDriver.Stop("moveto");
                Check(TweenDriver.Count() == 2 && TweenDriver.Count("move") == 1, "only the move to stopped");
                TweenDriver.Stop();
                Check(TweenDriver.Count() == 0, "all stopped");
            });
        }

        public static string ChildrenAreReachedOnlyWhenAsked()
        {
            return Run(() =>
            {
                Fresh.Registry();
                GameObject parent = new GameObject("Parent"), child = new GameObject("Child"), grandchild = new GameObject("Grandchild");
                child.transform.parent = parent.transform;
                grandchild.transform.parent = child.transform;
                TweenDriver own = LaunchOn(parent, "kind", "move", "mode", "to", "x", 1.0f);
                TweenDriver deep = LaunchOn(grandchild, "kind", "move", "mode", "to", "x", 1.0f);
                TweenDriver.Pause(parent);
                Check(!own.enabled && deep.enabled, "without children only the parent pauses");
                TweenDriver.Pause(parent, true);
                Check(!deep.enabled && deep.isPaused, "with children the grandchild pauses too");
                TweenDriver.Resume(parent, "move", true);
                Check(own.enabled && deep.enabled && !deep.isPaused, "resumed throughout");
                TweenDriver.Stop(parent, true);
                Check(TweenDriver.Count() == 0, "stopped throughout");
            });
        }

        // A delay of 1 s paused part way for 1 s: the tween begins the rest of the delay after the resume.
        public static string StartPausedDelaysCountOnFromTheResume()
        {
            s_Object = Listening("Fan");
            s_Tween = LaunchOn(s_Object, "kind", "move", "mode", "to", "x", 5.0f, "duration", 0.5f, "delay", 1.0f,
                               "startmessage", "OnBegin", "startmessageparam", "b");
            FrameCalls.Start(() =>
            {
                ++s_Frame;
                if (s_Frame == 4)
                {
                    s_Rest = 1.0f - (Time.time - s_Tween.delayStarted);
                    TweenDriver.Pause(s_Object);
                }
                else if (s_Frame == 14)
                {
                    s_Resumed = Time.time;
                    TweenDriver.Resume(s_Object);
                }
            });
            return null;
        }

        public static string CheckPausedDelaysCountOnFromTheResume()
        {
            return Run(() =>
            {
                FrameCalls.Step = null;
                Check(Listener.Of("begin").Count == 1, Listener.Of("begin").Count + " starts");
                float after = Listener.Of("begin")[0].time - s_Resumed;
                Check(s_Rest > 0.5f && s_Rest < 0.9f, "paused with " + s_Rest + " s of the delay left");
                Check(after >= s_Rest - 1e-3f && after <= s_Rest + 0.1f + 1e-3f, "began " + after + " s after the resume, not " + s_Rest);
                Check(s_Object.transform.position.x == 5.0f, "and ran to its end");
            });
        }

        // Three tweens stopped in the fifth frame leave the object where it was.
        public static string StartStoppedObjectsKeepTheirValues()
        {
            s_Object = Listening("Crane");
            LaunchOn(s_Object, "kind", "move", "mode", "to", "x", 10.0f, "duration", 2.0f);
            LaunchOn(s_Object, "kind", "scale", "mode", "to", "x", 3.0f, "duration", 2.0f);
            LaunchOn(s_Object, "kind", "rotate", "mode", "to", "y", 90.0f, "duration", 2.0f);
            Check(TweenDriver.Count() == 3 && TweenDriver.Count(s_Object) == 3, "three launched");
            FrameCalls.Start(() =>
            {
                if (++s_Frame == 5)
                {
                    s_Held = s_Object.transform.position;
                    TweenDriver.Stop(s_Object);
                }
            });
            return null;
        }

        public static string CheckStoppedObjectsKeepTheirValues()
        {
            return Run(() =>
            {
                FrameCalls.Step = null;
                Check(TweenDriver.Count() == 0 && TweenDriver.Count(s_Object) == 0, "none left");
                Check(s_Held.x > 0.0f && s_Object.transform.position == s_Held, "held at " + Prepared.Text(s_Held) + ", now " +
                                                                                   Prepared.Text(s_Object.transform.position));
            });
        }

        public static string StartDestroyedObjectsLeaveNothingToControl()
        {
            s_Object = Listening("Lost");
            LaunchOn(s_Object, "kind", "move", "mode", "to", "x", 10.0f, "duration", 2.0f);
            LaunchOn(s_Object, "kind", "scale", "mode", "to", "x", 3.0f, "duration", 2.0f);
            FrameCalls.Start(() =>
            {
                if (++s_Frame == 2)
                    Object.Destroy(s_Object);
            });
            return null;
        }

        public static string CheckDestroyedObjectsLeaveNothingToControl()
        {
            return Run(() =>
            {
                FrameCalls.Step = null;
                Check(TweenDriver.Count() == 0 && TweenDriver.Count("move") == 0 && TweenDriver.Count(s_Object) == 0, "nothing counted");
                TweenDriver.Pause();
                TweenDriver.Resume();
                TweenDriver.Pause("move");
                TweenDriver.Stop("scale");
                TweenDriver.StopByName("Lost");
                TweenDriver.Stop(s_Object, true);
                TweenDriver.Stop();
            });
        }
    }
}

using System.Collections;
using System.Collections.Generic;
using qor.Tween;
using VaravEngine;
using static VaravTestCases.CaseChecks;

namespace TweenScripts
{
    // Receives a tween's messages and notes each with the engine time, its argument, the object's
    // x and whether the sender's table was still registered.
    public class Listener : MonoBehaviour
    {
        public struct Heard
        {
            public string message;
            public float time;
            public object value;
            public float x;
            public int registered;
        }

        public static List<Heard> Log = new List<Heard>();
        // Listeners of earlier cases may live on; only the current one notes.
        public static GameObject Current;

        void Note(string message, object value)
        {
            if (gameObject != Current)
                return;
            Log.Add(new Heard { message = message, time = Time.time, value = value, x = transform.position.x,
                                registered = TweenDriver.registry.Count });
        }

        void OnBegin(object value) { Note("begin", value); }
        void OnValue(object value) { Note("value", value); }
        void OnDone(object value) { Note("done", value); }

        public static List<Heard> Of(string message)
        {
            return Log.FindAll(h => h.message == message);
        }
    }

    // The life of tweens over whole frames: each Start case launches, the host runs the frames,
    // the matching Check case reads what the listener and the components were left with.
    public static class LifeCases
    {
        static GameObject s_Object;
        static TweenDriver s_First;
        static TweenDriver s_Second;
        static TweenDriver s_Third;
        static int s_Frame;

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

        static TweenDriver LaunchOn(GameObject target, params object[] pairs)
        {
            TweenDriver.Launch(target, TweenDriver.BuildArguments(pairs));
            TweenDriver[] drivers = target.GetComponents<TweenDriver>();
            return drivers[drivers.Length - 1];
        }

        static object[] Messages(params object[] pairs)
        {
            object[] messages = { "startmessage", "OnBegin", "startmessageparam", "b", "updatemessage", "OnValue",
                                  "completemessage", "OnDone", "completemessageparam", "d", "easing", TweenDriver.EaseKind.Linear };
            object[] all = new object[messages.Length + pairs.Length];
            messages.CopyTo(all, 0);
            pairs.CopyTo(all, messages.Length);
            return all;
        }

        // Frames of 0.1 s: a value from 0 to 10 over 1 s after a delay of 2 s.
        public static string StartDelayThenOnePass()
        {
            s_Object = Listening("Dimmer");
            s_First = LaunchOn(s_Object, Messages("kind", "value", "mode", "float", "from", 0.0f, "to", 10.0f, "duration", 1.0f,
                                                  "delay", 2.0f));
            return null;
        }

        public static string CheckDelayThenOnePass()
        {
            return Run(() =>
            {
                List<Listener.Heard> begins = Listener.Of("begin"), values = Listener.Of("value"), dones = Listener.Of("done");
                Check(begins.Count == 1 && dones.Count == 1, begins.Count + " starts and " + dones.Count + " ends");
                float began = begins[0].time - s_First.delayStarted;
                Check(began >= 2.0f - 1e-4f && began < 2.1f + 1e-4f, "started " + began + " s after the delay began");
                Check((string)begins[0].value == "b" && (string)dones[0].value == "d", "the messages carry their arguments");
                Check(values.Count > 2 && (float)values[0].value == 0.0f, "the first frame applies progress 0");
                for (int i = 1; i < values.Count; i++)
                    Check((float)values[i].value >= (float)values[i - 1].value, "values rise");
                Listener.Heard last = values[values.Count - 1];
                Check((float)last.value == 10.0f, "ends exactly on 10, not " + last.value);
                float ended = dones[0].time - begins[0].time;
                Check(ended >= 1.0f - 1e-4f && ended <= 1.3f + 1e-4f, "ended " + ended + " s after the start");
                Check(last.time == dones[0].time, "the final value goes out with the completion");
                Check(dones[0].registered == 0, "the completion comes after the table left the registry");
                Check(!s_First, "the component is gone");
            });
        }

        // A move over 0.5 s that restarts after a delay of 1 s, in frames of 0.1 s.
        public static string StartRestartWaitsItsDelay()
        {
            s_Object = Listening("Shuttle");
            s_First = LaunchOn(s_Object, Messages("kind", "move", "mode", "to", "position", new Vector3(10, 0, 0), "duration", 0.5f,
                                                  "delay", 1.0f, "looping", TweenDriver.LoopKind.Restart));
            return null;
        }

        public static string CheckRestartWaitsItsDelay()
        {
            return Run(() =>
            {
                List<Listener.Heard> begins = Listener.Of("begin"), dones = Listener.Of("done");
                Check(begins.Count >= 2 && dones.Count >= 1, begins.Count + " starts and " + dones.Count + " ends");
                for (int i = 0; i < dones.Count && i + 1 < begins.Count; i++)
                {
                    Check(dones[i].x == 0.0f, "pass " + i + " jumped back to the start before its end message, at " + dones[i].x);
                    Check(begins[i + 1].x == 0.0f, "pass " + (i + 1) + " starts from the start, at " + begins[i + 1].x);
                    float waited = begins[i + 1].time - dones[i].time;
                    Check(waited >= 1.0f - 1e-4f && waited < 1.1f + 1e-3f, "waited " + waited + " s between passes");
                }
                Check(s_First && TweenDriver.registry.Count == 1, "a looping tween stays");
            });
        }

        // One pass each way, no delay, frames of 0.1 s; the end message follows every pass.
        public static string StartBackAndForthRunsFromWhereItEnded()
        {
            s_Object = Listening("Pendulum");
            s_First = LaunchOn(s_Object, Messages("kind", "move", "mode", "to", "position", new Vector3(10, 0, 0), "duration", 0.5f,
                                                  "looping", TweenDriver.LoopKind.BackAndForth));
            return null;
        }

        public static string CheckBackAndForthRunsFromWhereItEnded()
        {
            return Run(() =>
            {
                List<Listener.Heard> dones = Listener.Of("done");
                Check(dones.Count >= 3, dones.Count + " passes");
                for (int i = 0; i < dones.Count; i++)
                    Check(dones[i].x == (i % 2 == 0 ? 10.0f : 0.0f), "pass " + i + " ended at " + dones[i].x + " of " + string.Join(",", dones.ConvertAll(h => h.time + "@" + h.x)));
                Check(Listener.Of("begin").Count >= dones.Count, "every pass starts with its message");
            });
        }

        // Fixed steps of 0.1 s under frames of 0.02 s: the body's tween advances by fixed steps.
        public static string StartBodiesAdvanceInFixedSteps()
        {
            Time.fixedDeltaTime = 0.1f;
            s_Object = Listening("Crate");
            Rigidbody body = s_Object.AddComponent<Rigidbody>();
            body.isKinematic = true;
            body.useGravity = false;
            s_First = LaunchOn(s_Object, "kind", "move", "mode", "to", "position", new Vector3(10, 0, 0), "duration", 5.0f);
            s_Second = LaunchOn(new GameObject("Box"), "kind", "move", "mode", "to", "position", new Vector3(10, 0, 0), "duration", 5.0f);
            return null;
        }

        public static string CheckBodiesAdvanceInFixedSteps()
        {
            return Run(() =>
            {
                float body = s_First.runningTime, plain = s_Second.runningTime;
                Time.fixedDeltaTime = 0.02f;
                Check(s_First.usePhysics && !s_Second.usePhysics, "only the crate has a body");
                Check(body > 0.25f, "the body's tween ran " + body + " s");
                float steps = body / 0.1f;
                Check(System.Math.Abs(steps - System.Math.Round(steps)) < 1e-3f, "whole fixed steps: " + body + " s");
                float frames = plain / 0.02f;
                Check(System.Math.Abs(frames - System.Math.Round(frames)) < 1e-3f && System.Math.Abs(steps - System.Math.Round(steps)) < 1e-3f &&
                      System.Math.Abs(plain - body) > 1e-3f, "the plain tween ran by frames: " + plain + " s against " + body);
            });
        }

        // Time stands still: only the real-time tween moves.
        public static string StartRealTimeIgnoresTheScale()
        {
            Time.timeScale = 0.0f;
            Fresh.Registry();
            s_First = LaunchOn(new GameObject("Clock"), "kind", "move", "mode", "to", "position", new Vector3(10, 0, 0), "duration", 10.0f,
                               "realtime", true);
            s_Second = LaunchOn(new GameObject("Still"), "kind", "move", "mode", "to", "position", new Vector3(10, 0, 0), "duration", 10.0f);
            return null;
        }

        public static string CheckRealTimeIgnoresTheScale()
        {
            return Run(() =>
            {
                Time.timeScale = 1.0f;
                Check(s_First.isRunning && s_Second.isRunning, "both began");
                Check(s_First.runningTime > 0.5f && s_First.transform.position.x > 0.0f, "real time ran " + s_First.runningTime + " s");
                Check(s_Second.runningTime == 0.0f && s_Second.transform.position.x == 0.0f, "scaled time stood still");
            });
        }

        // A second move with another target arrives in the fourth frame; the older one gives way.
        public static string StartNewerMovesReplaceOlder()
        {
            s_Object = Listening("Cart");
            s_First = LaunchOn(s_Object, "kind", "move", "mode", "to", "position", new Vector3(10, 0, 0), "duration", 1.0f);
            FrameCalls.Start(() =>
            {
                if (++s_Frame == 4)
                    s_Second = LaunchOn(s_Object, "kind", "move", "mode", "to", "position", new Vector3(-5, 0, 0), "duration", 0.5f);
            });
            return null;
        }

        public static string CheckNewerMovesReplaceOlder()
        {
            return Run(() =>
            {
                FrameCalls.Step = null;
                Check(!s_First && !s_Second, "both are gone, the first disposed, the second done");
                Check(s_First.percentage < 1.0f, "the first never finished");
                Check(s_Object.transform.position == new Vector3(-5, 0, 0), "the cart ends at the second target: " + Prepared.Text(s_Object.transform.position));
                Check(TweenDriver.registry.Count == 0, "no tables left");
            });
        }

        // An identical table arrives in the fourth frame; a one-point path and a value tween start
        // with it. The newcomer and the path never run; the value tween does not conflict.
        public static string StartDuplicatesGiveWay()
        {
            s_Object = Listening("Lift");
            object[] same = Messages("kind", "move", "mode", "to", "x", 10.0f, "duration", 1.0f);
            s_First = LaunchOn(s_Object, same);
            s_Third = LaunchOn(new GameObject("Stray"), "kind", "move", "mode", "to", "path", new Vector3[] { Vector3.One });
            FrameCalls.Start(() =>
            {
                if (++s_Frame == 4)
                    s_Second = LaunchOn(s_Object, same);
            });
            return null;
        }

        public static string CheckDuplicatesGiveWay()
        {
            return Run(() =>
            {
                FrameCalls.Step = null;
                Check(Listener.Of("begin").Count == 2, Listener.Of("begin").Count + " start messages: the newcomer's goes out too");
                Check(!s_Second && !s_Second.isRunning && s_Second.runningTime == 0.0f, "the newcomer never stepped");
                Check(Listener.Of("done").Count == 1 && s_Object.transform.position.x == 10.0f, "the first ran to its end");
                Check(!s_Third && !s_Third.isRunning && s_Third.runningTime == 0.0f, "a refused path never stepped");
                Check(Native.CountContaining("Exception") == 0, "nothing threw");
            });
        }

        // Value tweens never conflict, and one that comes first ends the check for the moves after it,
        // which would otherwise replace each other.
        public static string StartValueTweensNeverConflict()
        {
            s_Object = Listening("Panel");
            LaunchOn(s_Object, "kind", "value", "mode", "float", "from", 0.0f, "to", 1.0f, "duration", 0.3f, "updatemessage", "OnValue");
            s_First = LaunchOn(s_Object, "kind", "value", "mode", "float", "from", 5.0f, "to", 6.0f, "duration", 0.3f,
                               "updatemessage", "OnValue", "completemessage", "OnDone", "completemessageparam", "x");
            s_Second = LaunchOn(s_Object, "kind", "move", "mode", "to", "x", 3.0f, "duration", 0.5f);
            FrameCalls.Start(() =>
            {
                if (++s_Frame == 2)
                    s_Third = LaunchOn(s_Object, "kind", "move", "mode", "to", "y", 4.0f, "duration", 0.5f);
            });
            return null;
        }

        public static string CheckValueTweensNeverConflict()
        {
            return Run(() =>
            {
                FrameCalls.Step = null;
                List<Listener.Heard> values = Listener.Of("value");
                Check(values.Exists(h => (float)h.value == 1.0f) && values.Exists(h => (float)h.value == 6.0f), "both values reached their ends");
                Check(Listener.Of("done").Count == 1, "the second value tween completed");
                Check(s_Second.percentage >= 1.0f && s_Third.percentage >= 1.0f, "the leading value tween kept both moves");
            });
        }

        // A clip of 0.3 s played twice over, in frames of 0.1 s: one one-shot for every pass.
        public static string StartClipsPlayOncePerPass()
        {
            s_Object = Listening("Chime");
            s_First = LaunchOn(s_Object, Messages("kind", "playclip", "clip", Native.SilentClip(0.3f), "looping", TweenDriver.LoopKind.Restart));
            return null;
        }

        public static string CheckClipsPlayOncePerPass()
        {
            return Run(() =>
            {
                int passes = Listener.Of("begin").Count;
                Check(passes >= 2, passes + " passes");
                Check(Native.OneShotCount(s_First.audioSource) == passes, Native.OneShotCount(s_First.audioSource) + " one-shots in " + passes + " passes");
                Check(Native.OneShotClip(s_First.audioSource, 0) == s_First.audioSource.clip, "the source's own clip");
            });
        }

        // A dead object or a component destroyed by a bad callback takes its table out of the registry.
        public static string StartDeadTweensLeaveTheRegistry()
        {
            Fresh.Registry();
            s_Frame = 0;
            s_Object = new GameObject("Doomed");
            LaunchOn(s_Object, "kind", "move", "mode", "to", "x", 3.0f, "duration", 5.0f);
            LaunchOn(s_Object, "kind", "scale", "mode", "to", "x", 3.0f, "duration", 5.0f);
            s_First = LaunchOn(new GameObject("Muddled"), "kind", "move", "mode", "to", "x", 3.0f, "duration", 5.0f, "startmessage", 7.0f);
            s_Second = LaunchOn(new GameObject("Fine"), "kind", "move", "mode", "to", "x", 3.0f, "duration", 5.0f);
            FrameCalls.Start(() =>
            {
                if (++s_Frame == 2)
                    Object.Destroy(s_Object);
            });
            return null;
        }

        public static string CheckDeadTweensLeaveTheRegistry()
        {
            return Run(() =>
            {
                FrameCalls.Step = null;
                Check(Native.CountLogged(TweenDriver.CallbackNotNameMessage) == 1, "the bad callback was reported once");
                Check(!s_First, "its component was destroyed");
                Check(TweenDriver.registry.Count == 1 && ReferenceEquals(TweenDriver.registry[0], s_Second.arguments),
                      TweenDriver.registry.Count + " tables: only the live tween's is left: " + string.Join(",", TweenDriver.registry.ConvertAll(t => ((GameObject)t["target"]).name + "/" + t["kind"])));
            });
        }
    }
}

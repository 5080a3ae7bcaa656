using System;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using VaravEngine;

namespace BehaviourScripts
{
    // The animation classes' calls as scripts make them. Each case answers one line per check,
    // "what: outcome", where an outcome is a value or the exception's class and message.
    public static class AnimationBindingCases
    {
        public static string Outcome(Action action)
        {
            try
            {
                action();
                return "ok";
            }
            catch (Exception e)
            {
                return e.GetType().Name + ":" + e.Message;
            }
        }

        public static string Number(float value) { return value.ToString("0.###", CultureInfo.InvariantCulture); }

        static string Keys(AnimationCurve curve)
        {
            List<string> times = new List<string>();
            foreach (Keyframe key in curve.keys)
                times.Add(Number(key.time) + "/" + Number(key.value));
            return string.Join(",", times.ToArray());
        }

        // A curve from (0, 0) to (stop, value), straight.
        public static AnimationCurve Ramp(float stop, float value) { return AnimationCurve.Linear(0.0f, 0.0f, stop, value); }

        static string Key(Keyframe key)
        {
            return "(" + Number(key.time) + " " + Number(key.value) + " " + Number(key.inTangent) + " " + Number(key.outTangent) + ")";
        }

        static string FullKeys(AnimationCurve curve)
        {
            List<string> keys = new List<string>();
            foreach (Keyframe key in curve.keys)
                keys.Add(Key(key));
            return string.Join(" ", keys.ToArray());
        }

        public static string CurveShapes()
        {
            List<string> lines = new List<string>();
            AnimationCurve empty = new AnimationCurve();
            lines.Add("empty: " + empty.length + " " + (empty.keys != null ? "array " + empty.keys.Length : "null") + " " +
                      Number(empty.Evaluate(-3.0f)) + " " + Number(empty.Evaluate(0.0f)) + " " + Number(empty.Evaluate(7.0f)));
            lines.Add("AddKey(2, 3): " + empty.AddKey(2.0f, 3.0f) + " " + FullKeys(empty));
            AnimationCurve one = new AnimationCurve(new Keyframe(1.0f, 5.0f));
            lines.Add("one key: " + Number(one.Evaluate(0.0f)) + " " + Number(one.Evaluate(1.0f)) + " " + Number(one.Evaluate(10.0f)));
            AnimationCurve occupied = new AnimationCurve(new Keyframe(0.0f, 0.0f), new Keyframe(0.5f, 1.0f), new Keyframe(1.0f, 0.0f));
            lines.Add("AddKey(0.5, 2): " + occupied.AddKey(0.5f, 2.0f) + " " + FullKeys(occupied));
            AnimationCurve shuffled = new AnimationCurve();
            shuffled.keys = new Keyframe[] { new Keyframe(3.0f, 0.0f), new Keyframe(1.0f, 0.0f), new Keyframe(2.0f, 0.0f) };
            lines.Add("keys 3, 1, 2: " + Keys(shuffled));
            lines.Add("Linear(0, 0, 1, 1): " + FullKeys(AnimationCurve.Linear(0.0f, 0.0f, 1.0f, 1.0f)));
            lines.Add("EaseInOut(0, 0, 1, 1): " + FullKeys(AnimationCurve.EaseInOut(0.0f, 0.0f, 1.0f, 1.0f)));
            lines.Add("Linear(1, 0, 0, 1): " + FullKeys(AnimationCurve.Linear(1.0f, 0.0f, 0.0f, 1.0f)));
            lines.Add("EaseInOut at the middle: " + Number(AnimationCurve.EaseInOut(0.0f, 0.0f, 1.0f, 1.0f).Evaluate(0.5f)));
            // Enough keys for the sort's unguarded passes, with NaN times among them.
            Keyframe[] withNaN = new Keyframe[40];
            for (int i = 0; i < withNaN.Length; ++i)
                withNaN[i] = new Keyframe(i % 7 == 3 ? float.NaN : (i * 17) % 40, i);
            Keyframe[] stored = new AnimationCurve(withNaN).keys;
            bool ascending = true;
            int nanKeys = 0;
            for (int i = 0; i < stored.Length; ++i)
            {
                if (float.IsNaN(stored[i].time))
                    ++nanKeys;
                else if (nanKeys > 0 || (i > 0 && stored[i - 1].time > stored[i].time))
                    ascending = false;
            }
            lines.Add("NaN times: " + stored.Length + " keys, ascending " + ascending + ", " + nanKeys + " NaN last");
            Keyframe moded = new Keyframe(0.0f, 0.0f);
            moded.tangentMode = 3;
            lines.Add("tangentMode: " + moded.tangentMode);
            return string.Join("\n", lines.ToArray());
        }

        public static AnimationClip Ordered;

        // Events at 2, 1 and 1: an added event goes before those of equal time.
        public static string EventOrder()
        {
            Ordered = new AnimationClip();
            string[] names = { "Two", "OneEarlier", "OneLater" };
            float[] times = { 2.0f, 1.0f, 1.0f };
            for (int i = 0; i < names.Length; ++i)
            {
                AnimationEvent e = new AnimationEvent();
                e.time = times[i];
                e.functionName = names[i];
                Ordered.AddEvent(e);
            }
            Ordered.SetCurve("", typeof(Transform), "m_LocalRotation.q", Ramp(1.0f, 1.0f));
            return "ok";
        }

        static void CleanUp(AnimationCurve curve)
        {
            typeof(AnimationCurve).GetMethod("Cleanup", BindingFlags.NonPublic | BindingFlags.Instance).Invoke(curve, null);
        }

        public static string EventDefaults()
        {
            AnimationEvent e = new AnimationEvent();
            List<string> lines = new List<string>();
            lines.Add("time: " + Number(e.time));
            lines.Add("functionName: [" + e.functionName + "]");
            e.stringParameter = "x";
            lines.Add("data: " + e.data);
            e.data = "y";
            lines.Add("stringParameter: " + e.stringParameter);
            e.objectReferenceParameter = null;
            lines.Add("objectReferenceParameter: " + (e.objectReferenceParameter == null ? "null" : "set"));
            lines.Add("animationState: " + (e.animationState == null ? "null" : "set"));
            AnimationClip clip = new AnimationClip();
            lines.Add("AddEvent(null): " + Outcome(() => clip.AddEvent(null)));
            return string.Join("\n", lines.ToArray());
        }

        public static string CurveKeys()
        {
            Keyframe[] unsorted = { new Keyframe(2.0f, 20.0f), new Keyframe(0.0f, 0.0f), new Keyframe(1.0f, 10.0f) };
            List<string> lines = new List<string>();
            AnimationCurve set = new AnimationCurve();
            set.keys = unsorted;
            lines.Add("SetKeys: " + Keys(set));
            lines.Add("Init: " + Keys(new AnimationCurve(unsorted)));
            set.keys = null;
            lines.Add("SetKeys(null): " + set.length);
            lines.Add("empty keys: " + new AnimationCurve().keys.Length);

            AnimationCurve three = new AnimationCurve(unsorted);
            lines.Add("GetKey(5): " + Outcome(() => { Keyframe k = three[5]; }));
            lines.Add("GetKey(-1): " + Outcome(() => { Keyframe k = three[-1]; }));
            lines.Add("RemoveKey(3): " + Outcome(() => three.RemoveKey(3)));
            lines.Add("SmoothTangents(-1): " + Outcome(() => three.SmoothTangents(-1, 0.0f)));
            lines.Add("GetKey(1): " + Number(three[1].time) + "/" + Number(three[1].value));
            lines.Add("Evaluate(0.5): " + Number(three.Evaluate(0.5f)));
            lines.Add("AddKey at a key's time: " + three.AddKey(new Keyframe(1.0f, 5.0f)));
            lines.Add("MoveKey(2, t=3): " + three.MoveKey(2, new Keyframe(3.0f, 30.0f)) + " " + Keys(three));
            three.RemoveKey(0);
            lines.Add("RemoveKey(0): " + Keys(three));

            foreach (int mode in new int[] { 0, 1, 2, 4, 8 })
            {
                AnimationCurve wrapped = new AnimationCurve();
                wrapped.preWrapMode = (WrapMode)mode;
                wrapped.postWrapMode = (WrapMode)mode;
                lines.Add("wrap " + mode + ": " + (int)wrapped.preWrapMode + "/" + (int)wrapped.postWrapMode);
            }

            AnimationCurve gone = new AnimationCurve(unsorted);
            CleanUp(gone);
            lines.Add("after Cleanup MoveKey(-1): " + Outcome(() => gone.MoveKey(-1, new Keyframe(0.0f, 0.0f))));
            lines.Add("after Cleanup MoveKey(0): " + Outcome(() => gone.MoveKey(0, new Keyframe(0.0f, 0.0f))));
            lines.Add("after Cleanup GetKey(0): " + Outcome(() => { Keyframe k = gone[0]; }));
            lines.Add("after Cleanup Evaluate: " + Outcome(() => gone.Evaluate(0.0f)));
            lines.Add("after Cleanup keys: " + Outcome(() => { Keyframe[] k = gone.keys; }));
            lines.Add("after Cleanup again: " + Outcome(() => CleanUp(gone)));
            return string.Join("\n", lines.ToArray());
        }

        // Curves and events nobody holds any more, finalised while the test waits; a curve cleaned
        // up by hand is finalised once more.
        public static string FinaliseDropped()
        {
            // Each collection hands the last round to the finaliser thread while this thread goes
            // on making the next one.
            for (int round = 0; round < 20; ++round)
            {
                for (int i = 0; i < 100; ++i)
                {
                    AnimationEvent e = new AnimationEvent();
                    e.functionName = "Dropped" + i;
                    AnimationCurve curve = Ramp(1.0f, i + 1);
                    if (i % 2 == 0)
                        CleanUp(curve);
                }
                GC.Collect();
            }
            GC.WaitForPendingFinalizers();
            GC.Collect();
            AnimationEvent kept = new AnimationEvent();
            kept.functionName = "Kept";
            return kept.functionName + " " + Number(Ramp(2.0f, 4.0f).Evaluate(1.0f));
        }

        static GameObject Holder(string name, out Animation animation)
        {
            GameObject gameObject = new GameObject(name);
            animation = gameObject.AddComponent<Animation>();
            return gameObject;
        }

        public static string ComponentCalls()
        {
            Animation animation;
            Holder("Settings", out animation);
            List<string> lines = new List<string>();
            animation.localBounds = new Bounds(new Vector3(1.0f, 2.0f, 3.0f), new Vector3(4.0f, 4.0f, 4.0f));
            Bounds bounds = animation.localBounds;
            lines.Add("localBounds: " + bounds.Center + " " + bounds.Extents);
            foreach (int type in new int[] { 0, 1, 2 })
            {
                animation.cullingType = (AnimationCullingType)type;
                lines.Add("cullingType " + type + ": " + (int)animation.cullingType + " " + animation.animateOnlyIfVisible);
            }
            animation.animateOnlyIfVisible = true;
            lines.Add("animateOnlyIfVisible true: " + (int)animation.cullingType);
            animation.animateOnlyIfVisible = false;
            lines.Add("animateOnlyIfVisible false: " + (int)animation.cullingType);
            lines.Add("Play(missing): " + animation.Play("missing", PlayMode.StopSameLayer));
            lines.Add("PlayQueued(missing): " + (animation.PlayQueued("missing", QueueMode.WaitForOthers, PlayMode.StopSameLayer) == null ? "null" : "state"));
            lines.Add("GetState(missing): " + (animation.GetState("missing") == null ? "null" : "state"));
            animation.wrapMode = WrapMode.PingPong;
            lines.Add("wrapMode: " + animation.wrapMode);
            AnimationClip clip = new AnimationClip();
            animation.clip = clip;
            lines.Add("clip: " + (animation.clip == clip));
            lines.Add("AddClip(null): " + Outcome(() => animation.AddClip(null, "none", int.MinValue, int.MaxValue, false)));
            animation.SyncLayer(1);
            animation.SyncLayer(1);
            VaravEngine.Object.DestroyImmediate(animation);
            lines.Add("destroyed Play: " + Outcome(() => animation.Play("missing", PlayMode.StopSameLayer)));
            lines.Add("destroyed localBounds: " + Outcome(() => { Bounds b = animation.localBounds; }));
            return string.Join("\n", lines.ToArray());
        }

        public static Animation Synced;

        public static string SyncTwice()
        {
            Holder("Synced", out Synced);
            Synced.SyncLayer(1);
            Synced.SyncLayer(1);
            Synced.SyncLayer(0);
            return "ok";
        }

        public static string States()
        {
            Animation animation;
            Holder("States", out animation);
            AnimationClip walk = new AnimationClip();
            walk.SetCurve("", typeof(Transform), "localPosition.x", Ramp(2.0f, 1.0f));
            AnimationClip flat = new AnimationClip();
            // Both keys at 0: the range stops at 0.
            flat.SetCurve("", typeof(Transform), "localPosition.y", new AnimationCurve(new Keyframe(0.0f, 0.0f), new Keyframe(0.0f, 1.0f)));
            animation.AddClip(walk, "walk", int.MinValue, int.MaxValue, false);
            animation.AddClip(flat, "flat", int.MinValue, int.MaxValue, false);
            List<string> lines = new List<string>();
            // The states are built by the first call that needs them.
            AnimationState last = animation.GetStateAtIndex(1);
            lines.Add("GetStateAtIndex(1) first: " + last.name);
            lines.Add("count: " + animation.GetStateCount());
            lines.Add("GetStateAtIndex(-1): " + Outcome(() => animation.GetStateAtIndex(-1)));
            lines.Add("GetStateAtIndex(count): " + Outcome(() => animation.GetStateAtIndex(animation.GetStateCount())));
            lines.Add("same object: " + ((object)animation.GetStateAtIndex(1) == (object)last) + " " + ((object)animation.GetState("flat") == (object)last));

            AnimationState walking = animation.GetState("walk");
            lines.Add("walk length: " + Number(walking.length));
            walking.normalizedSpeed = 1.0f;
            lines.Add("normalizedSpeed 1: speed " + Number(walking.speed) + " normalizedSpeed " + Number(walking.normalizedSpeed));
            walking.normalizedTime = 0.5f;
            lines.Add("normalizedTime 0.5: time " + Number(walking.time) + " normalizedTime " + Number(walking.normalizedTime));
            walking.layer = 3;
            walking.name = "stroll";
            lines.Add("layer, name: " + walking.layer + " " + walking.name + " " + (animation.GetState("stroll") == walking));
            walking.blendMode = AnimationBlendMode.Additive;
            walking.wrapMode = WrapMode.Loop;
            walking.weight = 0.5f;
            walking.enabled = true;
            lines.Add("fields: " + walking.blendMode + " " + walking.wrapMode + " " + Number(walking.weight) + " " + walking.enabled + " " + (walking.clip != null));
            lines.Add("AddMixingTransform(null): " + Outcome(() => walking.AddMixingTransform(null, true)));

            last.time = 1.0f;
            lines.Add("flat length: " + Number(last.length));
            lines.Add("flat normalizedTime: " + Number(last.normalizedTime));
            last.normalizedTime = 0.5f;
            lines.Add("flat time after normalizedTime 0.5: " + Number(last.time));
            last.speed = 3.0f;
            lines.Add("flat normalizedSpeed: " + Number(last.normalizedSpeed));
            last.normalizedSpeed = 2.0f;
            lines.Add("flat speed after normalizedSpeed 2: " + Number(last.speed));

            animation.RemoveClip("flat");
            lines.Add("removed state: " + (last ? "true" : "false") + " " + Outcome(() => { float t = last.time; }) + " " + Outcome(() => last.name = "x"));
            lines.Add("count after removal: " + animation.GetStateCount());
            return string.Join("\n", lines.ToArray());
        }

        // Clips with curves of a script class: one that no script asset stands for, and this one.
        public static AnimationClip ScriptCurveClip;

        public static string ScriptCurves()
        {
            ScriptCurveClip = new AnimationClip();
            ScriptCurveClip.SetCurve("", typeof(UnlistedBehaviour), "glow", Ramp(3.0f, 1.0f));
            string unlisted = "unlisted length: " + Number(ScriptCurveClip.length);
            ScriptCurveClip.SetCurve("", typeof(PlayedByAnimation), "glow", Ramp(1.0f, 1.0f));
            string nullType = Outcome(() => ScriptCurveClip.SetCurve("", null, "glow", null));
            return unlisted + "\nnull type: " + nullType;
        }

        public static string ClipCalls()
        {
            AnimationClip clip = new AnimationClip();
            List<string> lines = new List<string>();
            clip.SetCurve("", typeof(Transform), "localPosition.x", Ramp(2.0f, 1.0f));
            lines.Add("range: " + Number(clip.startTime) + " " + Number(clip.stopTime) + " " + Number(clip.length));
            clip.frameRate = 30.0f;
            clip.wrapMode = WrapMode.Loop;
            clip.localBounds = new Bounds(new Vector3(1.0f, 0.0f, 0.0f), new Vector3(2.0f, 2.0f, 2.0f));
            lines.Add("fields: " + Number(clip.frameRate) + " " + clip.wrapMode + " " + clip.localBounds.Center + " " + clip.localBounds.Extents);
            clip.SetCurve("", typeof(Transform), "localPosition.x", null);
            lines.Add("remove x alone: " + Number(clip.length));
            clip.ClearCurves();
            clip.EnsureQuaternionContinuity();
            lines.Add("cleared: " + Number(clip.length));
            return string.Join("\n", lines.ToArray());
        }
    }

    // A script class no game object carries, so no script asset stands for it.
    public class UnlistedBehaviour : MonoBehaviour
    {
        public float glow;
    }

    // Builds a clip from script, plays it on an Animation of its own game object, and checks the
    // event it receives from inside the callback and after it.
    public class PlayedByAnimation : MonoBehaviour
    {
        public static AnimationEvent Received;
        public static string Inside = "";
        public static string After = "";
        public static AnimationClip Copies;
        public static AnimationClip Played;
        public float glow;

        void Start()
        {
            Played = new AnimationClip();
            Played.SetCurve("", typeof(Transform), "localPosition.x", AnimationCurve.Linear(0.0f, 0.0f, 1.0f, 2.0f));
            Played.SetCurve("Child", typeof(Transform), "localPosition.y", AnimationBindingCases.Ramp(1.0f, 4.0f));
            AnimationEvent e = new AnimationEvent();
            e.time = 0.5f;
            e.functionName = "Reached";
            e.floatParameter = 1.5f;
            e.intParameter = 7;
            e.stringParameter = "half";
            e.messageOptions = SendMessageOptions.DontRequireReceiver;
            e.objectReferenceParameter = transform;
            Played.AddEvent(e);
            // The clip holds a copy: this change does not reach it.
            e.functionName = "NotCalled";
            Copies = new AnimationClip();
            Animation animation = gameObject.AddComponent<Animation>();
            animation.AddClip(Played, "move", int.MinValue, int.MaxValue, false);
            Trace.Add("length:" + AnimationBindingCases.Number(Played.length));
            Trace.Add("Play:" + animation.Play("move", PlayMode.StopSameLayer));
        }

        void Reached(AnimationEvent e)
        {
            Received = e;
            List<string> read = new List<string>();
            read.Add(AnimationBindingCases.Number(e.time));
            read.Add(e.functionName);
            read.Add(AnimationBindingCases.Number(e.floatParameter));
            read.Add(e.intParameter.ToString());
            read.Add(e.data + "/" + e.stringParameter);
            read.Add(e.messageOptions.ToString());
            read.Add(e.objectReferenceParameter == transform ? "own transform" : "other");
            read.Add(e.animationState != null ? e.animationState.name : "no state");
            Inside = string.Join(" ", read.ToArray());
            List<string> writes = new List<string>();
            writes.Add(AnimationBindingCases.Outcome(() => e.time = 1.0f));
            writes.Add(AnimationBindingCases.Outcome(() => e.functionName = "x"));
            writes.Add(AnimationBindingCases.Outcome(() => e.data = "x"));
            writes.Add(AnimationBindingCases.Outcome(() => e.stringParameter = "x"));
            writes.Add(AnimationBindingCases.Outcome(() => e.floatParameter = 1.0f));
            writes.Add(AnimationBindingCases.Outcome(() => e.intParameter = 1));
            writes.Add(AnimationBindingCases.Outcome(() => e.messageOptions = SendMessageOptions.RequireReceiver));
            writes.Add(AnimationBindingCases.Outcome(() => e.objectReferenceParameter = null));
            Inside += "\n" + string.Join("\n", writes.ToArray());
            Inside += "\nAddEvent: " + AnimationBindingCases.Outcome(() => Copies.AddEvent(e));
        }

        void LateUpdate()
        {
            if (Received != null && After.Length == 0)
                After = AnimationBindingCases.Outcome(() => { float t = Received.time; }) + "\n" +
                        AnimationBindingCases.Outcome(() => Received.functionName = "x");
        }

        public void PoseHalfway() { gameObject.SampleAnimation(Played, 0.5f); }
        // The clip's own wrap mode wraps the time.
        public void PoseLoopedPastTheEnd()
        {
            Played.wrapMode = WrapMode.Loop;
            gameObject.SampleAnimation(Played, 1.25f);
        }
        public void PlayOld() { gameObject.PlayAnimation(Played); }

        // The event kept from the callback is let go and finalised: the clip's record it pointed at
        // must stay the clip's.
        public static void DropReceived()
        {
            Received = null;
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }
    }
}

namespace BehaviourScripts
{
    // Two clips of one second made by script, "Walk" (looping, moves x) and "Run" (once, moves z),
    // on an Animation of this game object; each method is one script operation on it.
    public class WalkAndRun : MonoBehaviour
    {
        Animation m_Animation;
        public static AnimationClip Jump;

        static AnimationClip Clip(string name, string property, WrapMode wrapMode)
        {
            AnimationClip clip = new AnimationClip();
            clip.name = name;
            clip.wrapMode = wrapMode;
            clip.SetCurve("", typeof(Transform), property, AnimationCurve.Linear(0.0f, 0.0f, 1.0f, 1.0f));
            return clip;
        }

        void Awake()
        {
            m_Animation = gameObject.AddComponent<Animation>();
            m_Animation.AddClip(Clip("Walk", "localPosition.x", WrapMode.Loop), "Walk");
            m_Animation.AddClip(Clip("Run", "localPosition.z", WrapMode.Once), "Run");
        }

        void PlayRun() { Trace.Add("Play:" + m_Animation.Play("Run")); }
        void CrossFadeWalk() { m_Animation.CrossFade("Walk"); }
        void CrossFadeWalkAtOnce() { m_Animation.CrossFade("Walk", 0.001f); }
        void BlendWalk() { m_Animation.Blend("Walk"); }
        void PlayMissing() { Trace.Add("Play:" + m_Animation.Play("Missing")); }

        void QueueWalkInRunsLayer()
        {
            m_Animation["Walk"].layer = 2;
            m_Animation["Run"].layer = 2;
            m_Animation.Play("Run");
            AnimationState clone = m_Animation.PlayQueued("Walk");
            Trace.Add(clone.name + "|" + clone.layer + "|" + clone.enabled);
        }

        void Lookups()
        {
            Jump = new AnimationClip();
            Jump.name = "Jump";
            m_Animation.AddClip(Jump, Jump.name);
            Trace.Add("GetClip(Jump):" + (m_Animation.GetClip("Jump") == Jump));
            Trace.Add("GetClip(Missing):" + (m_Animation.GetClip("Missing") == null));
            Trace.Add("this[Missing]:" + (m_Animation["Missing"] == null));
            Trace.Add("typed:" + (gameObject.animation == m_Animation) + "|" + (GetComponent<Transform>().animation == m_Animation));
            m_Animation.wrapMode = WrapMode.PingPong;
            string modes = "";
            foreach (AnimationState state in m_Animation)
                modes += state.name + "=" + state.wrapMode + ",";
            Trace.Add("wrapModes:" + modes);
            CountEnumerated();
            AnimationState walk = m_Animation["Walk"];
            walk.normalizedTime = 0.5f;
            Trace.Add("walk time:" + AnimationBindingCases.Number(walk.time));
            walk.RemoveMixingTransform(transform.Find("Arm"));
            walk.AddMixingTransform(transform.Find("Arm"));
            walk.RemoveMixingTransform(transform.Find("Arm"));
            m_Animation.localBounds = new Bounds(new Vector3(5.0f, 5.0f, 5.0f), new Vector3(1.0f, 1.0f, 1.0f));
            Animation other = new GameObject("Other").AddComponent<Animation>();
            Trace.Add("bounds:" + (m_Animation.localBounds.ToString() == other.localBounds.ToString()));
        }

        void CountEnumerated()
        {
            System.Collections.IEnumerator states = m_Animation.GetEnumerator();
            int count = 0;
            while (states.MoveNext())
                ++count;
            Trace.Add("enumerated:" + count + "|" + states.MoveNext());
        }
    }
}

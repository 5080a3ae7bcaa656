using System;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using VaravEngine;

namespace BehaviourScripts
{
    // The animator's script surface between frames. Each case answers "what: outcome" lines; a
    // case that only asks for something answers "asked", and "Report" tells what the next frame
    // made of it.
    public static class AnimatorApiCases
    {
        const BindingFlags kAny = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance | BindingFlags.Static;

        // Set by the native side.
        public static Animator Mover;
        public static RuntimeAnimatorController Controller;
        public static AnimationClip Sprint;
        // Boxed ints.
        public static object NameHash;
        public static object PathHash;
        static float s_Time;
        static GameObject s_Model;

        static string N(float value)
        {
            return value.ToString("0.###", CultureInfo.InvariantCulture);
        }

        static string V(Vector3 v)
        {
            return "(" + N(v.x) + ", " + N(v.y) + ", " + N(v.z) + ")";
        }

        static string Q(Quaternion q)
        {
            return "(" + N(q.x) + ", " + N(q.y) + ", " + N(q.z) + ", " + N(q.w) + ")";
        }

        static string Join(List<string> lines)
        {
            return string.Join("\n", lines.ToArray());
        }

        // A record with its fields set as the engine would fill them.
        static T Filled<T>(params object[] namesAndValues)
        {
            object record = default(T);
            for (int i = 0; i < namesAndValues.Length; i += 2)
                typeof(T).GetField((string)namesAndValues[i], kAny).SetValue(record, namesAndValues[i + 1]);
            return (T)record;
        }

        public static string Hashes()
        {
            List<string> lines = new List<string>();
            lines.Add("empty " + Animator.StringToHash("") + " null " + Animator.StringToHash(null) + " abc " + Animator.StringToHash("abc"));
            AnimatorStateInfo none = new AnimatorStateInfo();
            lines.Add("default record: " + none.IsName("") + " " + none.IsName(null) + " loop " + none.loop);
            MatchTargetWeightMask mask = new MatchTargetWeightMask(new Vector3(1.0f, 1.0f, 1.0f), 0.0f);
            string first = V(mask.positionXYZWeight) + " " + N(mask.rotationWeight);
            mask.positionXYZWeight = new Vector3(0.0f, 0.5f, 1.0f);
            mask.rotationWeight = 0.25f;
            lines.Add("mask: " + first + " then " + V(mask.positionXYZWeight) + " " + N(mask.rotationWeight));
            return Join(lines);
        }

        // The state record names the state by NameHash and its path by PathHash, and is tagged by
        // the path's hash; the transition has NameHash as its name and PathHash as its user name.
        public static string NameTests()
        {
            int name = (int)NameHash;
            int path = (int)PathHash;
            AnimatorStateInfo state = Filled<AnimatorStateInfo>("m_Name", name, "m_Path", path, "m_Tag", path, "m_Loop", 3);
            AnimatorTransitionInfo transition = Filled<AnimatorTransitionInfo>("m_Name", name, "m_UserName", path);
            List<string> lines = new List<string>();
            foreach (string text in new string[] { "Idle", "idle", "Base Layer.Idle", "base layer.idle", "Walk", "", "Idle " })
                lines.Add(text + ": state " + state.IsName(text) + " tag " + state.IsTag(text) + " transition " + transition.IsName(text) +
                          " user " + transition.IsUserName(text));
            lines.Add("nameHash is the path's: " + (state.nameHash == path) + ", tagHash " + state.tagHash + ", loop " + state.loop);
            return Join(lines);
        }

        public static string Parameters()
        {
            Animator a = Mover;
            List<string> lines = new List<string>();
            a.SetFloat("Speed", 1.0f, 0.1f, 0.1f);
            lines.Add("damped from 0: " + N(a.GetFloat("Speed")));
            a.SetFloat("Speed", 0.0f);
            a.SetFloat("Speed", 1.0f, 0.0f, 0.1f);
            lines.Add("damp time 0: " + N(a.GetFloat("Speed")));
            int speed = Animator.StringToHash("Speed");
            a.SetFloat(speed, 0.0f, 0.3f, 0.1f);
            lines.Add("damped by hash from 1 to 0, damp 0.3 dt 0.1: " + N(a.GetFloat(speed)));
            lines.Add("vector: " + V(a.GetVector("x")) + " " + V(a.GetVector(speed)) + " rotation: " + Q(a.GetQuaternion("Speed")) + " " +
                      Q(a.GetQuaternion(0)));
            a.SetVector("Speed", new Vector3(1.0f, 2.0f, 3.0f));
            a.SetQuaternion(speed, new Quaternion(0.0f, 0.6f, 0.0f, 0.8f));
            lines.Add("after setting them: " + V(a.GetVector("Speed")) + " " + Q(a.GetQuaternion(speed)) + " speed " + N(a.GetFloat(speed)));
            string before = a.animatePhysics.ToString();
            a.animatePhysics = true;
            string on = a.updateMode + " " + a.animatePhysics;
            a.animatePhysics = false;
            lines.Add("animatePhysics: " + before + " " + on + " " + a.updateMode + " " + a.animatePhysics);
            a.SetTrigger("Go");
            lines.Add("in transition before the frame: " + a.IsInTransition(0));
            return Join(lines);
        }

        public static string InTransition()
        {
            return "in transition: " + Mover.IsInTransition(0) + " next Walk " + Mover.GetNextAnimatorStateInfo(0).IsName("Walk");
        }

        // What the next Report tells.
        static string s_Asked;

        public static string PlayRunOnBase()
        {
            s_Asked = "layers";
            Mover.Play("Run", 0);
            return "asked";
        }

        public static string PlayRunAnywhere()
        {
            s_Asked = "layers";
            Mover.Play("Run");
            return "asked";
        }

        public static string PlayIdleAgain()
        {
            s_Asked = "again";
            s_Time = Mover.GetCurrentAnimatorStateInfo(0).normalizedTime;
            Mover.Play("Idle");
            return "asked";
        }

        public static string ForceHalfWay()
        {
            s_Asked = "forced";
            Mover.ForceStateNormalizedTime(0.5f);
            return "asked";
        }

        public static string CrossFadeToWalk()
        {
            s_Asked = "fade";
            Mover.CrossFade("Walk", 0.2f);
            return "asked";
        }

        public static string CrossFadeWalkOnUpper()
        {
            s_Asked = "upper";
            Mover.CrossFade("Walk", 0.2f, 1);
            return "asked";
        }

        public static string Report()
        {
            Animator a = Mover;
            AnimatorStateInfo base0 = a.GetCurrentAnimatorStateInfo(0);
            AnimatorStateInfo upper = a.GetCurrentAnimatorStateInfo(1);
            switch (s_Asked)
            {
            case "layers":
                return "base Idle " + base0.IsName("Idle") + " upper " + (upper.IsName("Run") ? "Run True" : "Wave " + upper.IsName("Wave"));
            case "again":
                return "base Idle " + base0.IsName("Idle") + " not restarted " + (base0.normalizedTime > s_Time);
            case "forced":
            {
                // The frame that takes the request starts the state at that time.
                return "base Idle " + base0.IsName("Idle") + " time " + N(base0.normalizedTime);
            }
            case "fade":
            {
                AnimatorTransitionInfo fade = a.GetAnimatorTransitionInfo(0);
                // The duration is a fraction of the idle's 1.5 s: 0.05 s of a 0.3 s fade.
                return "in transition " + a.IsInTransition(0) + " next Walk " + a.GetNextAnimatorStateInfo(0).IsName("Walk") +
                       " progress 1/6 " + (Math.Abs(fade.normalizedTime - 0.05f / 0.3f) < 0.01f);
            }
            default:
                return "upper " + (upper.IsName("Run") ? "Run True" : "Wave " + upper.IsName("Wave")) + " in transition " + a.IsInTransition(1);
            }
        }

        // An active animator without a controller still has the memory of its default avatar; one on
        // an inactive game object has none.
        public static string WithoutRuntime()
        {
            Animator bare = (Animator)new GameObject("Bare").AddComponent(typeof(Animator));
            GameObject asleep = new GameObject("Asleep");
            asleep.SetActive(false);
            Animator inactive = (Animator)asleep.AddComponent(typeof(Animator));
            List<string> lines = new List<string>();
            lines.Add("weights: layer 0 " + N(bare.GetLayerWeight(0)) + " layer 3 " + N(bare.GetLayerWeight(3)) + " layer -1 " +
                      N(bare.GetLayerWeight(-1)));
            lines.Add("IsBoneTransform(null): " + bare.IsBoneTransform(null) + " " + inactive.IsBoneTransform(null));
            inactive.StartRecording(10);
            lines.Add("inactive, after StartRecording(10): start " + N(inactive.recorderStartTime) + " stop " + N(inactive.recorderStopTime) +
                      " playback " + N(inactive.playbackTime));
            // Playback is refused only while recording.
            inactive.StartPlayback();
            lines.Add("then StartPlayback: playback " + N(inactive.playbackTime));
            bare.StartRecording(10);
            bare.StartPlayback();
            lines.Add("without controller, recording: StartPlayback gives " + N(bare.playbackTime));
            bare.StopRecording();
            inactive.StopPlayback();
            return Join(lines);
        }

        public static string InvalidLayers()
        {
            Animator a = Mover;
            string weights = "weights: layer 2 " + N(a.GetLayerWeight(2)) + " layer -1 " + N(a.GetLayerWeight(-1));
            a.SetLayerWeight(7, 0.5f);
            return weights + " layer 7 after set " + N(a.GetLayerWeight(7)) + " name [" + a.GetLayerName(7) + "]";
        }

        // The avatar cases' standing humanoid built into an avatar, playing the controller.
        static Animator NewHumanoid(string name)
        {
            Type type = typeof(AvatarBindingCases).GetNestedType("Humanoid", kAny);
            object body = Activator.CreateInstance(type, new object[] { false, name });
            GameObject model = (GameObject)type.GetField("model", kAny).GetValue(body);
            HumanDescription description = (HumanDescription)type.GetMethod("Description", kAny).Invoke(body, new object[] { null, null });
            Avatar avatar = AvatarBuilder.BuildHumanAvatar(model, description);
            Animator animator = (Animator)model.AddComponent(typeof(Animator));
            animator.avatar = avatar;
            animator.runtimeAnimatorController = Controller;
            s_Model = model;
            return animator;
        }

        static Animator s_Humanoid;

        public static string HumanoidMatch()
        {
            Animator a = NewHumanoid("Climber");
            s_Humanoid = a;
            Transform root = s_Model.transform;
            Transform jaw = a.GetBoneTransform(HumanBodyBones.Jaw);
            Transform head = a.GetBoneTransform(HumanBodyBones.Head);
            List<string> lines = new List<string>();
            lines.Add("bones: head " + (head != null && head == HierarchyCaseHelpers.Find(root, "J_Head")) + " hips " +
                      (a.GetBoneTransform(HumanBodyBones.Hips) == HierarchyCaseHelpers.Find(root, "J_Hips")) + " left hand " +
                      (a.GetBoneTransform(HumanBodyBones.LeftHand) == HierarchyCaseHelpers.Find(root, "J_LeftHand")) + " jaw " + (jaw == null ? "null" : jaw.name));
            lines.Add("IsBoneTransform: head " + a.IsBoneTransform(head) + " null " + a.IsBoneTransform(null) + " loose " +
                      a.IsBoneTransform(new GameObject("Loose").transform));
            AvatarIKGoal none = (AvatarIKGoal)4;
            lines.Add("goal 4: " + V(a.GetIKPosition(none)) + " weight " + N(a.GetIKPositionWeight(none)));
            MatchTargetWeightMask mask = new MatchTargetWeightMask(new Vector3(1.0f, 1.0f, 1.0f), 0.0f);
            a.MatchTarget(new Vector3(0.0f, 0.0f, 1.0f), new Quaternion(0.0f, 0.0f, 0.0f, 1.0f), AvatarTarget.Root, mask, 0.0f, 0.5f);
            bool matching = a.isMatchingTarget;
            // A hand target would report its rotation turned by the hand's goal offset.
            Quaternion before = a.targetRotation;
            a.SetTarget(AvatarTarget.LeftHand, 0.3f);
            Quaternion after = a.targetRotation;
            bool same = before.x == after.x && before.y == after.y && before.z == after.z && before.w == after.w;
            lines.Add("matching " + matching + ", SetTarget refused: matching " + a.isMatchingTarget + " target rotation kept " + same);
            return Join(lines);
        }

        public static string AfterHumanoidMatch()
        {
            Vector3 position = s_Model.transform.position;
            bool at = HierarchyCaseHelpers.Near(position, new Vector3(0.0f, 0.0f, 1.0f), 0.02f);
            return "root at the match's own target: " + at + (at ? "" : " " + V(position)) + " matching " + s_Humanoid.isMatchingTarget;
        }

        static Transform s_RightHand;

        public static string ReachingHumanoid()
        {
            Animator a = NewHumanoid("Reacher");
            s_Model.AddComponent(typeof(AnimatorApiReach));
            s_RightHand = HierarchyCaseHelpers.Find(s_Model.transform, "J_RightHand");
            AnimatorApiReach.Shoulder = HierarchyCaseHelpers.Find(s_Model.transform, "J_RightUpperArm");
            AnimatorApiReach.Frames = 0;
            return "human " + a.isHuman + " hand " + (s_RightHand != null);
        }

        public static string Reached()
        {
            bool at = HierarchyCaseHelpers.Near(s_RightHand.position, AnimatorApiReach.Goal, 0.02f);
            return "frames with OnAnimatorIK " + AnimatorApiReach.Frames + ", hand at the goal " + at + (at ? "" : " " + V(s_RightHand.position));
        }

        static string Name(AnimationClip clip)
        {
            return clip == null ? "null" : clip.name;
        }

        static string Pairs(AnimatorOverrideController o)
        {
            List<string> pairs = new List<string>();
            foreach (AnimationClipPair pair in o.clips)
                pairs.Add(Name(pair.originalClip) + "->" + Name(pair.overrideClip));
            return string.Join(" ", pairs.ToArray());
        }

        static AnimationClipPair Pair(AnimationClip original, AnimationClip overriding)
        {
            AnimationClipPair pair = new AnimationClipPair();
            pair.originalClip = original;
            pair.overrideClip = overriding;
            return pair;
        }

        public static string Overrides()
        {
            AnimatorOverrideController o = new AnimatorOverrideController();
            o.runtimeAnimatorController = Controller;
            List<string> lines = new List<string>();
            lines.Add("before: " + Pairs(o));
            AnimationClipPair[] originals = o.clips;
            AnimationClip idle = originals[0].originalClip;
            AnimationClip walk = originals[1].originalClip;
            AnimationClip wave = originals[2].originalClip;
            AnimationClip run = originals[3].originalClip;
            o["walk"] = Sprint;
            lines.Add("walk: " + Name(o["walk"]) + ", never paired idle: " + Name(o["idle"]) + " wave: " + Name(o[wave]) + ", nothing: " +
                      Name(o["nothing"]));
            o["idle"] = null;
            o[wave] = null;
            lines.Add("override removed: idle " + Name(o["idle"]) + " wave " + Name(o[wave]));
            lines.Add("by clip: " + Name(walk) + " " + Name(o[walk]));
            o.clips = new AnimationClipPair[] { Pair(idle, walk), Pair(walk, Sprint), Pair(walk, run) };
            lines.Add("clips set: " + Pairs(o));
            o.clips = new AnimationClipPair[] { Pair(idle, null) };
            AnimationClipPair[] after = o.clips;
            lines.Add("null removes: " + Name(after[0].originalClip) + "->" + Name(after[0].overrideClip) + " " + Name(after[1].originalClip) +
                      "->" + Name(after[1].overrideClip));
            o[idle] = Sprint;
            Mover.runtimeAnimatorController = o;
            return Join(lines);
        }

        public static string OverridePlays()
        {
            AnimationInfo[] clips = Mover.GetCurrentAnimationClipState(0);
            return "current clip: " + (clips.Length == 1 ? Name(clips[0].clip) : clips.Length + " clips");
        }
    }

    // Reaches with the right hand for a point within the arm's length of the shoulder, wherever the
    // evaluated pose put the shoulder; sets both goal weights in OnAnimatorIK.
    public class AnimatorApiReach : MonoBehaviour
    {
        public static Transform Shoulder;
        public static Vector3 Goal;
        public static int Frames;

        void OnAnimatorIK(int layerIndex)
        {
            if (layerIndex != 0)
                return;
            ++Frames;
            Vector3 shoulder = Shoulder.position;
            Goal = new Vector3(shoulder.x + 0.2f, shoulder.y - 0.2f, shoulder.z + 0.2f);
            Animator animator = (Animator)GetComponent(typeof(Animator));
            animator.SetIKPosition(AvatarIKGoal.RightHand, Goal);
            animator.SetIKPositionWeight(AvatarIKGoal.RightHand, 1.0f);
            animator.SetIKRotationWeight(AvatarIKGoal.RightHand, 1.0f);
        }
    }
}

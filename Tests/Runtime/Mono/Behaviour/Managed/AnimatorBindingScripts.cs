using System;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using VaravEngine;

namespace BehaviourScripts
{
    // The animator's calls as scripts make them. Each case answers "what: outcome" lines; the
    // native side reads them, and the animators and assets the cases leave in the static fields.
    public static class AnimatorBindingCases
    {
        const BindingFlags kAny = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance | BindingFlags.Static;

        // Set by the native side before a case that plays a controller.
        public static Animator Rig;
        public static Transform Hips;
        public static RuntimeAnimatorController Controller;
        static GameObject s_Model;
        static Transform s_LeftHand;
        static Vector3 s_Before;

        static string Outcome(Func<object> call)
        {
            try
            {
                object value = call();
                if (value == null)
                    return "null";
                if (value is float)
                    return AnimationBindingCases.Number((float)value);
                return value.ToString();
            }
            catch (TargetInvocationException e)
            {
                return e.InnerException.GetType().Name + ":" + e.InnerException.Message;
            }
            catch (Exception e)
            {
                return e.GetType().Name + ":" + e.Message;
            }
        }

        static string Done(Action call)
        {
            return Outcome(() => { call(); return "done"; });
        }

        static Animator NewAnimator(string name)
        {
            return (Animator)new GameObject(name).AddComponent(typeof(Animator));
        }

        // A managed handle of the type T whose instance id names another engine object: what a
        // stale or forged handle looks like to the engine.
        static T Forged<T>(VaravEngine.Object target) where T : VaravEngine.Object, new()
        {
            T handle = new T();
            typeof(VaravEngine.Object).GetField("m_InstanceID", kAny).SetValue(handle, target.GetInstanceID());
            return handle;
        }

        public static string Hashes()
        {
            List<string> lines = new List<string>();
            lines.Add("empty: " + Animator.StringToHash(""));
            lines.Add("null: " + Animator.StringToHash(null));
            lines.Add("Idle: " + Animator.StringToHash("Idle"));
            lines.Add("Base Layer.Run: " + Animator.StringToHash("Base Layer.Run"));
            lines.Add("Sauté: " + Animator.StringToHash("Saut\u00e9"));
            lines.Add("Ω-Walk: " + Animator.StringToHash("\u03a9-Walk"));
            lines.Add("long: " + Animator.StringToHash(new string('a', 1000)));
            lines.Add("euro: " + Animator.StringToHash("\u20ac5"));
            lines.Add("pair: " + Animator.StringToHash("\ud83d\ude00-Jump"));
            lines.Add("long wide: " + Animator.StringToHash(new string('\u00e9', 300) + "x"));
            lines.Add("nul ascii: " + Animator.StringToHash("a\u0000b"));
            lines.Add("nul wide: " + Animator.StringToHash("\u00e9\u0000b"));
            lines.Add("lone high: " + Animator.StringToHash("Run\ud800"));
            lines.Add("high then ascii: " + Animator.StringToHash("\ud800Run"));
            lines.Add("lone low: " + Animator.StringToHash("\udc00Run"));
            lines.Add("nul then lone: " + Animator.StringToHash("\u00e9\u0000\udc00"));
            return string.Join("\n", lines.ToArray());
        }

        public static string Properties()
        {
            Animator animator = NewAnimator("Rig");
            List<string> lines = new List<string>();
            lines.Add("defaults: root motion " + animator.applyRootMotion + " update " + animator.updateMode + " culling " +
                      animator.cullingMode + " hierarchy " + animator.hasTransformHierarchy + " speed " +
                      AnimationBindingCases.Number(animator.speed) + " warnings " + animator.logWarnings + " events " +
                      animator.fireEvents);
            animator.applyRootMotion = false;
            animator.updateMode = AnimatorUpdateMode.AnimatePhysics;
            animator.cullingMode = AnimatorCullingMode.BasedOnRenderers;
            animator.speed = 2.5f;
            animator.logWarnings = false;
            animator.fireEvents = false;
            lines.Add("set: root motion " + animator.applyRootMotion + " update " + animator.updateMode + " culling " +
                      animator.cullingMode + " speed " + AnimationBindingCases.Number(animator.speed) + " warnings " +
                      animator.logWarnings + " events " + animator.fireEvents);
            animator.applyRootMotion = true;
            animator.logWarnings = true;
            lines.Add("back: root motion " + animator.applyRootMotion + " warnings " + animator.logWarnings);
            lines.Add("without avatar: optimizable " + animator.isOptimizable + " human " + animator.isHuman + " root motion " +
                      animator.hasRootMotion + " scale " + AnimationBindingCases.Number(animator.humanScale) + " feet " +
                      AnimationBindingCases.Number(animator.leftFeetBottomHeight) + " " +
                      AnimationBindingCases.Number(animator.rightFeetBottomHeight));
            lines.Add("avatar root is own transform: " + (animator.avatarRoot == animator.transform));
            lines.Add("without controller: listed " + animator.isInManagerList + " controller " +
                      (animator.runtimeAnimatorController == null ? "null" : "set"));

            GameObject rigged = new GameObject("Rigged");
            new GameObject("Hips").transform.parent = rigged.transform;
            Avatar avatar = AvatarBuilder.BuildGenericAvatar(rigged, "Hips");
            animator.avatar = avatar;
            lines.Add("avatar: same " + (animator.avatar == avatar) + " optimizable " + animator.isOptimizable + " human " +
                      animator.isHuman + " root motion " + animator.hasRootMotion);
            animator.avatar = Forged<Avatar>(rigged.transform);
            lines.Add("avatar of a transform: " + (animator.avatar == null ? "null" : "set") + " optimizable " + animator.isOptimizable);
            animator.avatar = avatar;
            animator.avatar = null;
            lines.Add("avatar null: " + (animator.avatar == null ? "null" : "set"));

            AnimatorOverrideController controller = new AnimatorOverrideController();
            animator.runtimeAnimatorController = controller;
            lines.Add("controller: same " + (animator.runtimeAnimatorController == controller));
            animator.runtimeAnimatorController = Forged<RuntimeAnimatorController>(avatar);
            lines.Add("controller of an avatar: " + (animator.runtimeAnimatorController == null ? "null" : "set"));
            lines.Add("Rebind, Update: " + Done(() => { animator.Rebind(); animator.Update(0.1f); }));
            lines.Add("IsControlled: " + animator.IsControlled(animator.transform) + " " + animator.IsControlled(null));
            return string.Join("\n", lines.ToArray());
        }

        // The same calls on a destroyed animator and on a handle that names a transform.
        static string Receivers(string what, Animator animator)
        {
            List<string> lines = new List<string>();
            Func<string, Func<object>, string> line = (name, call) => what + " " + name + ": " + Outcome(call);
            lines.Add(line("get_speed", () => animator.speed));
            lines.Add(line("set_applyRootMotion", () => { animator.applyRootMotion = true; return "done"; }));
            lines.Add(line("set_avatar", () => { animator.avatar = null; return "done"; }));
            lines.Add(line("get_isHuman", () => animator.isHuman));
            lines.Add(line("Rebind", () => { animator.Rebind(); return "done"; }));
            lines.Add(line("get_avatarRoot", () => animator.avatarRoot));
            lines.Add(line("IsControlled(null)", () => animator.IsControlled(null)));
            lines.Add(line("set_recorderStartTime", () => { animator.recorderStartTime = 1.0f; return "done"; }));
            lines.Add(line("set_recorderStopTime", () => { animator.recorderStopTime = 1.0f; return "done"; }));
            return string.Join("\n", lines.ToArray());
        }

        public static string DeadReceivers()
        {
            Animator destroyed = NewAnimator("Gone");
            VaravEngine.Object.DestroyImmediate(destroyed);
            Animator foreign = Forged<Animator>(new GameObject("Plain").transform);
            return Receivers("destroyed", destroyed) + "\n" + Receivers("foreign", foreign);
        }

        static string N(float value) { return AnimationBindingCases.Number(value); }

        static string V(Vector3 v)
        {
            return "(" + v.x.ToString("0.0", CultureInfo.InvariantCulture) + ", " + v.y.ToString("0.0", CultureInfo.InvariantCulture) +
                   ", " + v.z.ToString("0.0", CultureInfo.InvariantCulture) + ")";
        }

        static string Q(Quaternion q)
        {
            return "(" + q.x.ToString("0.0", CultureInfo.InvariantCulture) + ", " + q.y.ToString("0.0", CultureInfo.InvariantCulture) +
                   ", " + q.z.ToString("0.0", CultureInfo.InvariantCulture) + ", " + q.w.ToString("0.0", CultureInfo.InvariantCulture) + ")";
        }

        static bool SameRotation(Quaternion a, Quaternion b)
        {
            return Math.Abs(Math.Abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w) - 1.0f) < 1e-4f;
        }

        public static string Parameters()
        {
            Animator a = Rig;
            int speed = Animator.StringToHash("Speed");
            int steps = Animator.StringToHash("Steps");
            int go = Animator.StringToHash("Go");
            List<string> lines = new List<string>();
            lines.Add("defaults: " + N(a.GetFloat("Speed")) + " " + a.GetInteger(steps) + " " + a.GetBool("Grounded") + " " + a.GetBool(go));
            a.SetFloat("Speed", 2.0f);
            a.SetInteger("Steps", 7);
            a.SetBool(Animator.StringToHash("Grounded"), false);
            a.SetTrigger("Go");
            lines.Add("set: " + N(a.GetFloat(speed)) + " " + a.GetInteger("Steps") + " " + a.GetBool("Grounded") + " " + a.GetBool("Go"));
            a.SetFloat(steps, 1.0f);
            lines.Add("float into an int: " + a.GetInteger("Steps"));
            a.ResetTrigger(go);
            lines.Add("reset: " + a.GetBool("Go"));
            lines.Add("no such name: " + Done(() => { a.SetFloat("Nothing", 3.0f); a.SetBool("Nothing", true); a.SetInteger("Nothing", 4); }) +
                      " " + N(a.GetFloat("Nothing")) + " " + a.GetBool("Nothing") + " " + a.GetInteger("Nothing"));
            lines.Add("null name: " + Done(() => a.SetFloat((string)null, 1.0f)) + " " + N(a.GetFloat((string)null)));
            a.SetFloat("Speed", 4.0f, 1.0f, 1.0f);
            lines.Add("damped half way: " + N(a.GetFloat("Speed")));
            a.SetFloat(speed, 5.0f, 0.0f, 1.0f);
            lines.Add("damp time 0: " + N(a.GetFloat("Speed")));
            lines.Add("controlled by curve: " + a.IsParameterControlledByCurve("Speed") + " " + a.IsParameterControlledByCurve("Nothing"));
            a.SetBool("Grounded", true);
            lines.Add("bool back: " + a.GetBool("Grounded"));
            return string.Join("\n", lines.ToArray());
        }

        public static string Layers()
        {
            Animator a = Rig;
            List<string> lines = new List<string>();
            lines.Add("layers: " + a.layerCount + " " + a.GetLayerName(0) + " " + a.GetLayerName(1) + " [" + a.GetLayerName(5) + "]");
            string weights = N(a.GetLayerWeight(0)) + " " + N(a.GetLayerWeight(1));
            a.SetLayerWeight(1, 0.75f);
            lines.Add("weights: " + weights + " " + N(a.GetLayerWeight(1)) + " " + N(a.GetLayerWeight(7)));
            AnimatorStateInfo current = a.GetCurrentAnimatorStateInfo(0);
            lines.Add("current: Idle " + current.IsName("Idle") + " Walk " + current.IsName("Walk") + " loop " + current.loop + " tag " +
                      current.tagHash);
            AnimatorStateInfo next = a.GetNextAnimatorStateInfo(0);
            lines.Add("next: " + next.nameHash + " " + N(next.normalizedTime) + " " + N(next.length) + " " + next.tagHash + " " + next.loop);
            AnimatorTransitionInfo transition = a.GetAnimatorTransitionInfo(0);
            lines.Add("transition: " + transition.nameHash + " " + transition.userNameHash + " " + N(transition.normalizedTime));
            lines.Add("in transition: " + a.IsInTransition(0) + " " + a.IsInTransition(1));
            lines.Add("current clips: " + a.GetCurrentAnimationClipState(0).Length);
            lines.Add("next clips: " + a.GetNextAnimationClipState(0).Length);
            lines.Add("Play of no state: " + Done(() => a.Play(Animator.StringToHash("Nowhere"), -1, 0.0f)));
            return string.Join("\n", lines.ToArray());
        }

        public static string Humanoid()
        {
            Animator a = Rig;
            List<string> lines = new List<string>();
            lines.Add("human: " + a.isHuman + " root motion " + a.hasRootMotion + " scale > 0 " + (a.humanScale > 0.0f));
            a.bodyPosition = new Vector3(0.5f, 1.0f, 0.2f);
            lines.Add("body: " + V(a.bodyPosition));
            Quaternion turned = new Quaternion(0.0f, 0.6f, 0.0f, 0.8f);
            a.bodyRotation = turned;
            lines.Add("body rotation: " + SameRotation(a.bodyRotation, turned));
            a.SetIKPosition(AvatarIKGoal.LeftHand, new Vector3(0.3f, 1.2f, 0.4f));
            a.SetIKPositionWeight(AvatarIKGoal.LeftHand, 0.6f);
            a.SetIKRotationWeight(AvatarIKGoal.LeftHand, 0.7f);
            lines.Add("left hand goal: " + V(a.GetIKPosition(AvatarIKGoal.LeftHand)) + " weights " + N(a.GetIKPositionWeight(AvatarIKGoal.LeftHand)) +
                      " " + N(a.GetIKRotationWeight(AvatarIKGoal.LeftHand)));
            Quaternion tilted = new Quaternion(0.6f, 0.0f, 0.0f, 0.8f);
            a.SetIKRotation(AvatarIKGoal.RightFoot, tilted);
            lines.Add("right foot rotation: " + SameRotation(a.GetIKRotation(AvatarIKGoal.RightFoot), tilted));
            AvatarIKGoal none = (AvatarIKGoal)4;
            a.SetIKPositionWeight(none, 1.0f);
            lines.Add("goal 4: " + V(a.GetIKPosition(none)) + " " + Q(a.GetIKRotation(none)) + " " + N(a.GetIKPositionWeight(none)));
            lines.Add("look at: " + Done(() => { a.SetLookAtPosition(new Vector3(0.0f, 1.6f, 2.0f)); a.SetLookAtWeight(1.0f, 0.2f, 0.8f, 0.5f, 0.5f); }));
            Transform jaw = a.GetBoneTransform(HumanBodyBones.Jaw);
            lines.Add("bones: hips " + (a.GetBoneTransform(HumanBodyBones.Hips) == Hips) + " jaw " + (jaw == null ? "null" : jaw.name));
            lines.Add("is bone: " + a.IsBoneTransform(Hips) + " " + a.IsBoneTransform(null) + " " + a.IsBoneTransform(new GameObject("Loose").transform));
            a.feetPivotActive = 0.5f;
            a.stabilizeFeet = true;
            a.layersAffectMassCenter = true;
            lines.Add("feet: pivot " + N(a.feetPivotActive) + " stabilize " + a.stabilizeFeet + " mass centre " + a.layersAffectMassCenter);
            MatchTargetWeightMask mask = new MatchTargetWeightMask(new Vector3(1.0f, 1.0f, 1.0f), 0.0f);
            a.MatchTarget(new Vector3(0.0f, 0.0f, 1.0f), new Quaternion(0.0f, 0.0f, 0.0f, 1.0f), AvatarTarget.Root, mask, 0.0f, 0.5f);
            bool matching = a.isMatchingTarget;
            a.InterruptMatchTarget(false);
            lines.Add("match: " + matching + " then " + a.isMatchingTarget);
            a.MatchTarget(new Vector3(0.0f, 0.0f, 1.0f), new Quaternion(0.0f, 0.0f, 0.0f, 1.0f), (AvatarTarget)9, mask, 0.0f, 0.5f);
            lines.Add("match of target 9: " + a.isMatchingTarget);
            lines.Add("SetTarget 9: " + Done(() => a.SetTarget((AvatarTarget)9, 0.5f)));
            return string.Join("\n", lines.ToArray());
        }

        static string EveryGroup(string what, Animator animator)
        {
            List<string> lines = new List<string>();
            Func<string, Func<object>, string> line = (name, call) => what + " " + name + ": " + Outcome(call);
            MatchTargetWeightMask mask = new MatchTargetWeightMask(new Vector3(1.0f, 1.0f, 1.0f), 1.0f);
            lines.Add(line("SetFloatString", () => { animator.SetFloat("Speed", 1.0f); return "done"; }));
            lines.Add(line("GetBoolID", () => animator.GetBool(1)));
            lines.Add(line("SetTriggerString", () => { animator.SetTrigger("Go"); return "done"; }));
            lines.Add(line("GetLayerName", () => animator.GetLayerName(0)));
            lines.Add(line("GetCurrentAnimatorStateInfo", () => animator.GetCurrentAnimatorStateInfo(0)));
            lines.Add(line("GetCurrentAnimationClipState", () => animator.GetCurrentAnimationClipState(0)));
            lines.Add(line("Play", () => { animator.Play(0, 0, 0.0f); return "done"; }));
            lines.Add(line("INTERNAL_CALL_SetIKPosition", () => { animator.SetIKPosition(AvatarIKGoal.LeftHand, new Vector3()); return "done"; }));
            lines.Add(line("GetIKRotation", () => animator.GetIKRotation(AvatarIKGoal.LeftHand)));
            lines.Add(line("INTERNAL_CALL_MatchTarget", () => {
                animator.MatchTarget(new Vector3(), new Quaternion(0.0f, 0.0f, 0.0f, 1.0f), AvatarTarget.Root, mask, 0.0f, 1.0f);
                return "done";
            }));
            lines.Add(line("get_isMatchingTarget", () => animator.isMatchingTarget));
            lines.Add(line("INTERNAL_set_rootPosition", () => { animator.rootPosition = new Vector3(); return "done"; }));
            lines.Add(line("INTERNAL_get_bodyRotation", () => animator.bodyRotation));
            lines.Add(line("IsBoneTransform(null)", () => animator.IsBoneTransform(null)));
            lines.Add(line("GetBoneTransform", () => animator.GetBoneTransform(HumanBodyBones.Hips)));
            lines.Add(line("StartRecording", () => { animator.StartRecording(10); return "done"; }));
            lines.Add(line("get_playbackTime", () => animator.playbackTime));
            lines.Add(line("get_recorderStopTime", () => animator.recorderStopTime));
            return string.Join("\n", lines.ToArray());
        }

        public static string DeadReceiversOfEveryGroup()
        {
            Animator destroyed = NewAnimator("Gone");
            VaravEngine.Object.DestroyImmediate(destroyed);
            Animator foreign = Forged<Animator>(new GameObject("Plain").transform);
            return EveryGroup("destroyed", destroyed) + "\n" + EveryGroup("foreign", foreign);
        }

        static string ClipName(AnimationInfo info)
        {
            return info.clip == null ? "null" : info.clip.name;
        }

        public static string FirstFrame()
        {
            Animator a = Rig;
            List<string> lines = new List<string>();
            AnimatorStateInfo current = a.GetCurrentAnimatorStateInfo(0);
            lines.Add("current: Idle " + current.IsName("Idle") + " length " + N(current.length) + " time > 0 " + (current.normalizedTime > 0.0f));
            AnimationInfo[] clips = a.GetCurrentAnimationClipState(0);
            lines.Add("clips: " + clips.Length + (clips.Length > 0 ? " " + ClipName(clips[0]) + " " + N(clips[0].weight) : ""));
            lines.Add("in transition before the trigger: " + a.IsInTransition(0));
            a.SetTrigger("Go");
            return string.Join("\n", lines.ToArray());
        }

        public static string AfterTheTrigger()
        {
            Animator a = Rig;
            List<string> lines = new List<string>();
            lines.Add("in transition: " + a.IsInTransition(0));
            AnimatorStateInfo next = a.GetNextAnimatorStateInfo(0);
            lines.Add("next: Walk " + next.IsName("Walk") + " length " + N(next.length) + " tag moving " + next.IsTag("moving"));
            AnimatorTransitionInfo transition = a.GetAnimatorTransitionInfo(0);
            lines.Add("transition: Idle -> Walk " + transition.IsName("Idle -> Walk") + " start walking " + transition.IsUserName("start walking"));
            AnimationInfo[] clips = a.GetNextAnimationClipState(0);
            lines.Add("next clips: " + clips.Length + (clips.Length > 0 ? " " + ClipName(clips[0]) : ""));
            return string.Join("\n", lines.ToArray());
        }

        public static string PlayWave()
        {
            Animator a = Rig;
            string line = "current: Walk " + a.GetCurrentAnimatorStateInfo(0).IsName("Walk") + " in transition " + a.IsInTransition(0);
            a.Play(Animator.StringToHash("Idle"), 0, 0.5f);
            a.Play(Animator.StringToHash("Wave"), 1, 0.0f);
            return line;
        }

        public static string AfterPlay()
        {
            Animator a = Rig;
            AnimatorStateInfo base0 = a.GetCurrentAnimatorStateInfo(0);
            string time = base0.normalizedTime >= 0.5f && base0.normalizedTime < 0.6f ? "0.5" : N(base0.normalizedTime);
            string line = "layer 0: Idle " + base0.IsName("Idle") + " time " + time + " in transition " + a.IsInTransition(0) + "\n" +
                          "layer 1: Wave " + a.GetCurrentAnimatorStateInfo(1).IsName("Wave");
            a.CrossFade(Animator.StringToHash("Walk"), 0.5f, 0, 0.0f);
            return line;
        }

        public static string AfterCrossFade()
        {
            Animator a = Rig;
            return "in transition: " + a.IsInTransition(0) + " next Walk " + a.GetNextAnimatorStateInfo(0).IsName("Walk");
        }

        public static string ClipsOfAGoneClip()
        {
            AnimationInfo[] clips = Rig.GetCurrentAnimationClipState(0);
            string name = "\nname: Idle " + Rig.GetCurrentAnimatorStateInfo(0).IsName("Idle");
            if (clips.Length != 1)
                return "current: " + clips.Length + " clips" + name;
            int id = (int)typeof(AnimationInfo).GetField("m_ClipInstanceID", kAny).GetValue(clips[0]);
            return "current: 1 clip, id " + id + " weight " + N(clips[0].weight) + " clip " + ClipName(clips[0]) + name;
        }

        public static string StartRecording()
        {
            Animator a = Rig;
            string line = "outside playback: " + N(a.playbackTime) + " range " + N(a.recorderStartTime) + " " + N(a.recorderStopTime);
            a.StartRecording(10);
            return line;
        }

        public static string PlayBack()
        {
            Animator a = Rig;
            List<string> lines = new List<string>();
            a.StopRecording();
            float start = a.recorderStartTime;
            float stop = a.recorderStopTime;
            lines.Add("recorded: " + (start >= 0.0f && stop > start));
            a.StartPlayback();
            lines.Add("playing back: " + (a.playbackTime >= 0.0f));
            a.playbackTime = (start + stop) * 0.5f;
            lines.Add("set in range: " + (a.playbackTime >= start && a.playbackTime <= stop));
            a.StopPlayback();
            lines.Add("stopped: " + N(a.playbackTime));
            return string.Join("\n", lines.ToArray());
        }

        // The avatar cases' standing humanoid, built into an avatar, with an animator playing the
        // controller the native side handed over.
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

        public static string HumanoidForIK()
        {
            Animator animator = NewHumanoid("Reacher");
            s_Model.AddComponent(typeof(AnimatorIKReach));
            s_LeftHand = HierarchyCaseHelpers.Find(s_Model.transform, "J_LeftHand");
            AnimatorIKReach.UpperArm = HierarchyCaseHelpers.Find(s_Model.transform, "J_LeftUpperArm");
            return "human: " + animator.isHuman + " hand found " + (s_LeftHand != null);
        }

        public static string HandAtGoal()
        {
            bool at = HierarchyCaseHelpers.Near(s_LeftHand.position, AnimatorIKReach.Goal, 0.02f);
            return "OnAnimatorIK calls: " + (AnimatorIKReach.Calls > 0) + " layers " + string.Join(" ", AnimatorIKReach.Layers.ConvertAll(l => l.ToString()).ToArray()) + "\nhand at goal: " + at +
                   (at ? "" : " " + V(s_LeftHand.position));
        }

        public static string HumanoidForMatch()
        {
            Animator animator = NewHumanoid("Jumper");
            MatchTargetWeightMask mask = new MatchTargetWeightMask(new Vector3(1.0f, 1.0f, 1.0f), 0.0f);
            animator.MatchTarget(new Vector3(0.0f, 0.0f, 1.0f), new Quaternion(0.0f, 0.0f, 0.0f, 1.0f), AvatarTarget.Root, mask, 0.0f, 0.5f);
            Rig = animator;
            return "matching: " + animator.isMatchingTarget;
        }

        public static string AfterMatch()
        {
            Vector3 position = s_Model.transform.position;
            string line = "root at match: " + HierarchyCaseHelpers.Near(position, new Vector3(0.0f, 0.0f, 1.0f), 0.02f) + (HierarchyCaseHelpers.Near(position, new Vector3(0.0f, 0.0f, 1.0f), 0.02f) ? "" : " " + V(position)) +
                          " matching " + Rig.isMatchingTarget;
            Rig.applyRootMotion = false;
            s_Before = position;
            MatchTargetWeightMask mask = new MatchTargetWeightMask(new Vector3(1.0f, 1.0f, 1.0f), 0.0f);
            Rig.MatchTarget(new Vector3(0.0f, 0.0f, 3.0f), new Quaternion(0.0f, 0.0f, 0.0f, 1.0f), AvatarTarget.Root, mask, 0.0f, 0.9f);
            return line + "\napplyRootMotion: " + Rig.applyRootMotion;
        }

        public static string AfterSecondMatch()
        {
            return "root still: " + HierarchyCaseHelpers.Near(s_Model.transform.position, s_Before, 1e-4f);
        }
    }

    // Reaches with the left hand for a point within the arm's length of its upper arm, wherever
    // the evaluated pose put that, in every IK pass of its animator.
    public class AnimatorIKReach : MonoBehaviour
    {
        public static Transform UpperArm;
        public static Vector3 Goal;
        public static int Calls;
        public static List<int> Layers = new List<int>();

        void OnAnimatorIK(int layerIndex)
        {
            ++Calls;
            if (!Layers.Contains(layerIndex))
                Layers.Add(layerIndex);
            Vector3 shoulder = UpperArm.position;
            Goal = new Vector3(shoulder.x - 0.15f, shoulder.y - 0.25f, shoulder.z + 0.15f);
            Animator animator = (Animator)GetComponent(typeof(Animator));
            animator.SetIKPositionWeight(AvatarIKGoal.LeftHand, 1.0f);
            animator.SetIKPosition(AvatarIKGoal.LeftHand, Goal);
        }
    }
}

using System;
using System.Collections.Generic;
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
        public static Animator Other;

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
    }
}

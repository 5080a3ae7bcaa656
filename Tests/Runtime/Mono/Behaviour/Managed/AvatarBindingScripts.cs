using System;
using System.Collections.Generic;
using System.Reflection;
using VaravEngine;

namespace BehaviourScripts
{
    // The avatar side's calls as scripts make them: the builder over a small standing humanoid,
    // the avatar's queries, the human trait tables, override controllers and clip ids. Members the
    // engine keeps internal are reached by reflection; each case answers "what: outcome" lines.
    public static class AvatarBindingCases
    {
        const BindingFlags kAny = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance | BindingFlags.Static;

        // Avatars the native side inspects after a case.
        public static Avatar Reference;
        public static Avatar LimitDefault;
        public static Avatar LimitZero;
        public static Avatar LimitTwo;
        public static Avatar Tuned;
        public static Avatar GenericWithoutName;
        public static Avatar GenericWithChild;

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

        static object Invoke(Type type, object target, string name, params object[] arguments)
        {
            return type.GetMethod(name, kAny).Invoke(target, arguments);
        }

        static string Name(int bone) { return "J_" + HumanTrait.BoneName[bone].Replace(" ", ""); }

        // bone, parent bone (-1 for the armature), global position.
        static readonly float[,] kBody = {
            {0, -1, 0.0f, 1.0f, 0.0f},    {1, 0, -0.1f, 0.95f, 0.0f},  {3, 1, -0.1f, 0.5f, 0.0f},   {5, 3, -0.1f, 0.08f, 0.0f},
            {19, 5, -0.1f, 0.0f, 0.12f},  {2, 0, 0.1f, 0.95f, 0.0f},   {4, 2, 0.1f, 0.5f, 0.0f},    {6, 4, 0.1f, 0.08f, 0.0f},
            {20, 6, 0.1f, 0.0f, 0.12f},   {7, 0, 0.0f, 1.1f, 0.0f},    {8, 7, 0.0f, 1.3f, 0.0f},
            {9, 8, 0.0f, 1.55f, 0.0f},    {10, 9, 0.0f, 1.65f, 0.0f},  {11, 8, -0.05f, 1.5f, 0.0f},
            {13, 11, -0.18f, 1.5f, 0.0f}, {15, 13, -0.45f, 1.5f, 0.0f}, {17, 15, -0.7f, 1.5f, 0.0f},
            {12, 8, 0.05f, 1.5f, 0.0f},   {14, 12, 0.18f, 1.5f, 0.0f}, {16, 14, 0.45f, 1.5f, 0.0f},  {18, 16, 0.7f, 1.5f, 0.0f},
        };

        // Model / Armature / J_Hips ...: the body of a standing humanoid, each transform named "J_"
        // and its bone's name without spaces. With legRoot a transform that plays no bone sits
        // between the hips and the left upper leg.
        class Humanoid
        {
            public GameObject model;
            public List<Transform> all = new List<Transform>();
            public List<HumanBone> human = new List<HumanBone>();

            public Humanoid(bool legRoot, string rootName = "Model")
            {
                model = new GameObject(rootName);
                all.Add(model.transform);
                Transform armature = Node("Armature", model.transform, 0.0f, 0.0f, 0.0f);
                Transform[] bones = new Transform[54];
                for (int row = 0; row < kBody.GetLength(0); ++row)
                {
                    int bone = (int)kBody[row, 0];
                    int parentBone = (int)kBody[row, 1];
                    Transform parent = parentBone == -1 ? armature : bones[parentBone];
                    if (bone == 1 && legRoot)
                        parent = Node("J_LeftLegRoot", parent, -0.1f, 1.0f, 0.0f);
                    bones[bone] = Node(Name(bone), parent, kBody[row, 2], kBody[row, 3], kBody[row, 4]);
                    human.Add(Bone(Name(bone), HumanTrait.BoneName[bone], true));
                }
            }

            Transform Node(string name, Transform parent, float x, float y, float z)
            {
                Transform t = new GameObject(name).transform;
                t.parent = parent;
                t.position = new Vector3(x, y, z);
                all.Add(t);
                return t;
            }

            public static HumanBone Bone(string transform, string humanName, bool useDefaultValues)
            {
                HumanBone bone = new HumanBone();
                bone.boneName = transform;
                bone.humanName = humanName;
                bone.limit.min = new Vector3(-10.0f, -20.0f, -30.0f);
                bone.limit.max = new Vector3(10.0f, 20.0f, 30.0f);
                bone.limit.useDefaultValues = useDefaultValues;
                return bone;
            }

            public HumanDescription Description(string leaveOut, string leaveOutHuman)
            {
                List<HumanBone> bones = new List<HumanBone>();
                foreach (HumanBone bone in human)
                {
                    if (bone.humanName != leaveOutHuman)
                        bones.Add(bone);
                }
                List<SkeletonBone> skeleton = new List<SkeletonBone>();
                foreach (Transform t in all)
                {
                    if (t.name == leaveOut)
                        continue;
                    SkeletonBone s = new SkeletonBone();
                    s.name = t.name;
                    s.position = t.localPosition;
                    s.rotation = t.localRotation;
                    s.scale = t.localScale;
                    skeleton.Add(s);
                }
                HumanDescription d = new HumanDescription();
                d.human = bones.ToArray();
                d.skeleton = skeleton.ToArray();
                d.upperArmTwist = 0.5f;
                d.legStretch = 0.05f;
                return d;
            }
        }

        static string Avatar(Avatar avatar)
        {
            return avatar == null ? "null" : "valid " + avatar.isValid + " human " + avatar.isHuman;
        }

        // The reference humanoid's model, and in Reference the avatar built from it, for an animator to play.
        public static GameObject ReferenceModel;

        public static string BuildReference()
        {
            Humanoid plain = new Humanoid(false);
            ReferenceModel = plain.model;
            Reference = AvatarBuilder.BuildHumanAvatar(plain.model, plain.Description(null, null));
            return Avatar(Reference);
        }

        public static string HumanBuilds()
        {
            List<string> lines = new List<string>();
            Humanoid plain = new Humanoid(false);
            Avatar built = AvatarBuilder.BuildHumanAvatar(plain.model, plain.Description(null, null));
            Reference = built;
            lines.Add("reference: " + Avatar(built));
            lines.Add("spine axis length > 0: " + ((float)built.GetAxisLength(7) > 0.0f));
            lines.Add("missing bone axis length: " + Outcome(() => built.GetAxisLength(60)));
            lines.Add("missing bone limit sign: " + Outcome(() => built.GetLimitSign(-1)));
            lines.Add("missing bone pre rotation: " + Outcome(() => built.GetPreRotation(99)) + " " +
                      Outcome(() => built.GetPostRotation(-1)));
            lines.Add("zy roll of a missing bone: " + Outcome(() => built.GetZYRoll(99, new Vector3(0.0f, 0.0f, 0.0f))));
            lines.Add("hips collider: " + Outcome(() => HumanTrait.HasCollider(built, 0)));

            Humanoid leg = new Humanoid(true);
            lines.Add("leg root left out: " + Avatar(AvatarBuilder.BuildHumanAvatar(leg.model, leg.Description("J_LeftLegRoot", null))));
            lines.Add("armature left out: " + Avatar(AvatarBuilder.BuildHumanAvatar(plain.model, plain.Description("Armature", null))));
            lines.Add("no hips: " + Avatar(AvatarBuilder.BuildHumanAvatar(plain.model, plain.Description(null, "Hips"))));
            lines.Add("null arrays: " + Avatar(AvatarBuilder.BuildHumanAvatar(plain.model, new HumanDescription())));
            lines.Add("null game object: " + Outcome(() => AvatarBuilder.BuildHumanAvatar(null, plain.Description(null, null))));
            return string.Join("\n", lines.ToArray());
        }

        // Three builds that differ only in the limit flag of the spine.
        public static string LimitFlags()
        {
            Humanoid model = new Humanoid(false);
            Avatar[] built = new Avatar[3];
            int[] flags = { 1, 0, 2 };
            for (int i = 0; i < 3; ++i)
            {
                for (int b = 0; b < model.human.Count; ++b)
                {
                    if (model.human[b].humanName != "Spine")
                        continue;
                    HumanBone spine = model.human[b];
                    // The int as it stands in memory, whatever the property would write.
                    object limit = spine.limit;
                    typeof(HumanLimit).GetField("m_UseDefaultValues", kAny).SetValue(limit, flags[i]);
                    spine.limit = (HumanLimit)limit;
                    model.human[b] = spine;
                }
                built[i] = AvatarBuilder.BuildHumanAvatar(model.model, model.Description(null, null));
            }
            LimitDefault = built[0];
            LimitZero = built[1];
            LimitTwo = built[2];
            return Avatar(built[0]) + " " + Avatar(built[1]) + " " + Avatar(built[2]);
        }

        // Seven distinct tuning values, to be found in the avatar's human in their order.
        public static string TunedBuild()
        {
            Humanoid model = new Humanoid(false);
            HumanDescription d = model.Description(null, null);
            d.upperArmTwist = 0.11f;
            d.lowerArmTwist = 0.22f;
            d.upperLegTwist = 0.33f;
            d.lowerLegTwist = 0.44f;
            d.armStretch = 0.055f;
            d.legStretch = 0.066f;
            d.feetSpacing = 0.077f;
            Tuned = AvatarBuilder.BuildHumanAvatar(model.model, d);
            return Avatar(Tuned);
        }

        public static string GenericBuilds()
        {
            List<string> lines = new List<string>();
            GameObject root = new GameObject("Rig");
            Transform child = new GameObject("Pelvis").transform;
            child.parent = root.transform;
            GenericWithoutName = AvatarBuilder.BuildGenericAvatar(root, null);
            GenericWithChild = AvatarBuilder.BuildGenericAvatar(root, "Pelvis");
            lines.Add("null name: " + Avatar(GenericWithoutName));
            lines.Add("named child: " + Avatar(GenericWithChild));
            lines.Add("unknown name: " + Avatar(AvatarBuilder.BuildGenericAvatar(root, "Nowhere")));
            lines.Add("null game object: " + Outcome(() => AvatarBuilder.BuildGenericAvatar(null, "")));
            Avatar generic = AvatarBuilder.BuildGenericAvatar(root, "");
            lines.Add("generic collider: " + Outcome(() => HumanTrait.HasCollider(generic, 0)));
            lines.Add("generic axis length: " + Outcome(() => generic.GetAxisLength(0)));
            lines.Add("generic limit sign: " + Outcome(() => generic.GetLimitSign(0)));
            lines.Add("generic SetParameter: " + Outcome(() => { generic.SetParameter(0, 1.0f); return null; }));
            VaravEngine.Object.DestroyImmediate(generic);
            lines.Add("destroyed isValid: " + Outcome(() => generic.isValid));
            lines.Add("destroyed GetLimitSign: " + Outcome(() => generic.GetLimitSign(0)));
            lines.Add("destroyed SetMuscleMinMax: " + Outcome(() => { generic.SetMuscleMinMax(0, -1.0f, 1.0f); return null; }));
            lines.Add("destroyed GetZYPostQ: " +
                      Outcome(() => generic.GetZYPostQ(0, new Quaternion(0.0f, 0.0f, 0.0f, 1.0f), new Quaternion(0.0f, 0.0f, 0.0f, 1.0f))));
            return string.Join("\n", lines.ToArray());
        }

        public static string Traits()
        {
            List<string> lines = new List<string>();
            string[] muscles = HumanTrait.MuscleName;
            string[] bones = HumanTrait.BoneName;
            lines.Add("counts: " + HumanTrait.MuscleCount + " " + HumanTrait.BoneCount + " " + HumanTrait.RequiredBoneCount);
            lines.Add("muscle names: " + muscles.Length + " " + muscles[0] + " | " + muscles[91]);
            lines.Add("bone names: " + bones.Length + " " + bones[0] + " | " + bones[53]);
            muscles[0] = "changed";
            lines.Add("fresh copy: " + HumanTrait.MuscleName[0]);
            lines.Add("fresh array: " + ReferenceEquals(HumanTrait.BoneName, HumanTrait.BoneName));
            lines.Add("MuscleFromBone(7, 0): " + HumanTrait.MuscleFromBone(7, 0) + " BoneFromMuscle(0): " + HumanTrait.BoneFromMuscle(0));
            lines.Add("out of range: " + HumanTrait.MuscleFromBone(54, 0) + " " + HumanTrait.BoneFromMuscle(92) + " " + HumanTrait.RequiredBone(-1));
            lines.Add("required: " + HumanTrait.RequiredBone(0) + " " + HumanTrait.RequiredBone(23));
            lines.Add("HasCollider(null, 0): " + Outcome(() => HumanTrait.HasCollider(null, 0)));
            return string.Join("\n", lines.ToArray());
        }

        public static string RecordsAndQueries()
        {
            List<string> lines = new List<string>();
            FieldInfo flag = typeof(HumanLimit).GetField("m_UseDefaultValues", kAny);
            HumanLimit limit = new HumanLimit();
            limit.useDefaultValues = true;
            lines.Add("useDefaultValues true stores: " + flag.GetValue(limit));
            limit.useDefaultValues = false;
            lines.Add("useDefaultValues false stores: " + flag.GetValue(limit));
            object boxed = limit;
            flag.SetValue(boxed, 5);
            lines.Add("stored 5 reads: " + ((HumanLimit)boxed).useDefaultValues);

            Humanoid robot = new Humanoid(false, "Robot");
            HumanDescription d = robot.Description(null, null);
            for (int i = 0; i < d.human.Length; ++i)
            {
                if (d.human[i].humanName == "LeftUpperArm")
                    d.human[i].boneName = "Arm";
            }
            lines.Add("unknown transform: " + Avatar(AvatarBuilder.BuildHumanAvatar(robot.model, d)));

            Avatar human = AvatarBuilder.BuildHumanAvatar(robot.model, robot.Description(null, null));
            lines.Add("roll of no muscle motion: " + human.GetZYRoll((int)HumanBodyBones.LeftUpperArm, new Vector3(0.0f, 0.0f, 0.0f)));
            human.SetParameter(7, 3.0f);
            human.SetParameter(-1, 3.0f);
            lines.Add("after SetParameter(7) and (-1): " + Avatar(human));
            Avatar generic = AvatarBuilder.BuildGenericAvatar(robot.model, "Robot");
            lines.Add("generic with the root's name: " + Avatar(generic));
            int genericColliders = 0, fingerColliders = 0;
            for (int bone = 0; bone < HumanTrait.BoneCount; ++bone)
            {
                if (HumanTrait.HasCollider(generic, bone))
                    ++genericColliders;
                if (bone > 23 && HumanTrait.HasCollider(human, bone))
                    ++fingerColliders;
            }
            lines.Add("colliders: generic " + genericColliders + " fingers " + fingerColliders);
            return string.Join("\n", lines.ToArray());
        }

        public static string TraitNames()
        {
            List<string> lines = new List<string>();
            lines.Add("names: " + HumanTrait.BoneName[23] + " | " + HumanTrait.MuscleName[0]);
            lines.Add("required 7 8 24: " + HumanTrait.RequiredBone(7) + " " + HumanTrait.RequiredBone(8) + " " + HumanTrait.RequiredBone(24));
            lines.Add("MuscleFromBone(24, 2): " + HumanTrait.MuscleFromBone(24, 2));
            List<string> mismatches = new List<string>();
            string[] names = HumanTrait.BoneName;
            for (int bone = 0; bone < names.Length; ++bone)
            {
                string expected = names[bone].Replace(" ", "");
                if (!Enum.IsDefined(typeof(HumanBodyBones), bone) || ((HumanBodyBones)bone).ToString() != expected)
                    mismatches.Add(bone + " " + expected);
            }
            lines.Add("HumanBodyBones: " + Enum.GetValues(typeof(HumanBodyBones)).Length + " mismatches [" + string.Join(",", mismatches.ToArray()) + "]");
            return string.Join("\n", lines.ToArray());
        }

        public static string OverrideControllers()
        {
            Type type = typeof(AnimatorOverrideController);
            List<string> lines = new List<string>();
            AnimatorOverrideController first = new AnimatorOverrideController();
            AnimatorOverrideController second = new AnimatorOverrideController();
            lines.Add("new: " + Outcome(() => first.runtimeAnimatorController) + " originals " +
                      ((AnimationClip[])Invoke(type, first, "GetOriginalClips")).Length + " overrides " +
                      ((AnimationClip[])Invoke(type, first, "GetOverrideClips")).Length);
            second.runtimeAnimatorController = first;
            lines.Add("set: " + ReferenceEquals(second.runtimeAnimatorController, first));
            // A loop of overrides is refused and changes nothing.
            first.runtimeAnimatorController = second;
            lines.Add("loop: " + Outcome(() => first.runtimeAnimatorController));
            second.runtimeAnimatorController = null;
            lines.Add("cleared: " + Outcome(() => second.runtimeAnimatorController));
            AnimationClip clip = new AnimationClip();
            lines.Add("clip by name: " + Outcome(() => Invoke(type, first, "Internal_GetClipByName", "walk", true)));
            lines.Add("set clip by name: " + Outcome(() => Invoke(type, first, "Internal_SetClipByName", "walk", clip)));
            lines.Add("clip: " + Outcome(() => Invoke(type, first, "Internal_GetClip", clip, false)));
            lines.Add("null original: " + Outcome(() => Invoke(type, first, "Internal_SetClip", null, null)));
            VaravEngine.Object.DestroyImmediate(second);
            lines.Add("destroyed receiver: " + Outcome(() => second.runtimeAnimatorController));
            lines.Add("destroyed GetOriginalClips: " + Outcome(() => Invoke(type, second, "GetOriginalClips")));
            return string.Join("\n", lines.ToArray());
        }

        public static string ClipIds()
        {
            MethodInfo toObject = typeof(AnimationInfo).GetMethod("ClipInstanceToScriptingObject", kAny);
            List<string> lines = new List<string>();
            AnimationClip clip = new AnimationClip();
            int id = clip.GetInstanceID();
            lines.Add("0: " + Outcome(() => toObject.Invoke(null, new object[] { 0 })));
            lines.Add("clip: " + ReferenceEquals(toObject.Invoke(null, new object[] { id }), clip));
            lines.Add("unknown: " + Outcome(() => toObject.Invoke(null, new object[] { 987654 })));
            lines.Add("game object id: " + Outcome(() => toObject.Invoke(null, new object[] { new GameObject("g").GetInstanceID() })));
            VaravEngine.Object.DestroyImmediate(clip);
            lines.Add("destroyed: " + Outcome(() => toObject.Invoke(null, new object[] { id })));
            return string.Join("\n", lines.ToArray());
        }
    }
}

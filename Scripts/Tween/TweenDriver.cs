using System;
using System.Collections;
using System.Collections.Generic;
using VaravEngine;
using EngineObject = VaravEngine.Object;

namespace qor.Tween
{
    // Animates one property of one scene object, as its argument table describes. Every tween is
    // its own component; the registry of tables is the only state the tweens share.
    public partial class TweenDriver : MonoBehaviour
    {
        public delegate float EasingFunction(float start, float end, float value);
        public delegate void StepFunction();

        public enum EaseKind
        {
            QuadraticIn = 0,
            QuadraticOut = 1,
            QuadraticInOut = 2,
            CubicIn = 3,
            CubicOut = 4,
            CubicInOut = 5,
            QuarticIn = 6,
            QuarticOut = 7,
            QuarticInOut = 8,
            QuinticIn = 9,
            QuinticOut = 10,
            QuinticInOut = 11,
            SineIn = 12,
            SineOut = 13,
            SineInOut = 14,
            ExponentialIn = 15,
            ExponentialOut = 16,
            ExponentialInOut = 17,
            CircularIn = 18,
            CircularOut = 19,
            CircularInOut = 20,
            Linear = 21,
            Spring = 22,
            BounceIn = 23,
            BounceOut = 24,
            BounceInOut = 25,
            BackIn = 26,
            BackOut = 27,
            BackInOut = 28,
            ElasticIn = 29,
            ElasticOut = 30,
            ElasticInOut = 31,
            // Impulse tweens shape their offsets with ImpulseCurve: no easing function of its own.
            Impulse = 32
        }

        public enum LoopKind
        {
            None = 0,
            Restart = 1,
            BackAndForth = 2
        }

        // The member names are the material colour properties handed to the material.
        public enum NamedColorValue
        {
            _Color = 0,
            _TintColor = 1
        }

        public static class DefaultSettings
        {
            public static float duration = 1.0f;
            public static float delay = 0.0f;
            public static EaseKind easing = EaseKind.ExponentialOut;
            public static NamedColorValue colorProperty = (NamedColorValue)0;
            public static bool useLocal = false;
            public static CoordinateSpace space = CoordinateSpace.Self;
            public static bool useRealTime = false;
            public static Color gizmoColor = Color.White;
            public static float updateTimeFactor = 0.05f;
            public static float updateTime = 1.0f * updateTimeFactor;
            public static int fadeDepth = 999999;
            public static float lookAhead = 0.05f;
            public static Vector3 upVector = new Vector3(0.0f, 1.0f, 0.0f);
        }

        // Every launched tween's table that is not disposed yet, newest first.
        public static List<Hashtable> registry = new List<Hashtable>();
        public static GameObject fadeOverlay;

        public string tweenId;
        public string kind;
        public string mode;
        public string tweenName;
        public Hashtable arguments;
        public EasingFunction easingFunction;
        public StepFunction stepFunction;
        public AudioSource audioSource;
        public Vector3[] vector3Values;
        public Vector2[] vector2Values;
        public Color[,] colorValues;
        public float[] floatValues;
        public Rect[] rectValues;
        public SplinePath pathSpline;
        public Transform cachedTransform;

        public EaseKind easing;
        public float duration;
        public float delay;
        public LoopKind looping;
        public bool isRunning;
        public bool isPaused;
        public float runningTime;
        public float percentage;
        public float delayStarted;
        public bool useLocal;
        public bool isLoopRestart;
        public bool reverse;
        public bool resumeAfterDelay;
        public bool usePhysics;
        public CoordinateSpace space;
        public Vector3 preUpdate;
        public Vector3 postUpdate;
        public NamedColorValue colorProperty;
        public float lastRealTime;
        public bool useRealTime;

        internal const string OddArgumentsMessage = "Tween arguments must come in key and value pairs; the list has an odd count.";
        internal const string BadColorPropertyMessage = "Tween colorproperty is not a material colour property name: ";
        internal const string BadLoopingMessage = "Tween looping is not a loop kind name: ";
        internal const string BadEasingMessage = "Tween easing is not an easing name: ";
        internal const string BadSpaceMessage = "Tween space is not a coordinate space name: ";

        public TweenDriver()
        {
        }

        public TweenDriver(Hashtable table)
        {
            arguments = table;
        }

        public static Hashtable BuildArguments(params object[] pairs)
        {
            Hashtable table = new Hashtable(pairs.Length / 2);
            if (pairs.Length % 2 != 0)
            {
                Debug.LogError(OddArgumentsMessage);
                return null;
            }
            for (int i = 0; i < pairs.Length; i += 2)
                table.Add(pairs[i], pairs[i + 1]);
            return table;
        }

        // Numbers become floats in the caller's own table; the result also has every key lowered.
        public static Hashtable NormalizeArguments(Hashtable table)
        {
            Hashtable copy = new Hashtable(table);
            foreach (DictionaryEntry entry in copy)
            {
                if (entry.Value is int)
                    table[entry.Key] = (float)(int)entry.Value;
                else if (entry.Value is double)
                    table[entry.Key] = (float)(double)entry.Value;
            }
            Hashtable result = new Hashtable(table.Count);
            foreach (DictionaryEntry entry in table)
                result.Add(entry.Key.ToString().ToLowerInvariant(), entry.Value);
            return result;
        }

        public static string GenerateId()
        {
            return Guid.NewGuid().ToString();
        }

        public static void Launch(GameObject target, Hashtable table)
        {
            if (!table.Contains(TweenWords.TweenId))
                table[TweenWords.TweenId] = GenerateId();
            if (!table.Contains(TweenWords.Target))
                table[TweenWords.Target] = target;
            registry.Insert(0, table);
            // Awake runs inside this call, so the component reads the table just inserted.
            target.AddComponent<TweenDriver>();
        }

        public static void LaunchZeroMove(GameObject target)
        {
            TweenMoveBy(target, Vector3.Zero, 0.0f);
        }

        void Awake()
        {
            cachedTransform = transform;
            ReadArguments();
            lastRealTime = Time.realtimeSinceStartup;
        }

        public void ReadArguments()
        {
            GameObject self = gameObject;
            arguments = null;
            foreach (Hashtable table in registry)
            {
                if ((table[TweenWords.Target] as GameObject) == self)
                {
                    arguments = table;
                    break;
                }
            }
            if (arguments == null)
                return;

            tweenId = arguments[TweenWords.TweenId] as string;
            kind = arguments[TweenWords.Kind] as string;
            tweenName = arguments[TweenWords.TweenName] as string;
            mode = arguments[TweenWords.Mode] as string;
            duration = arguments.Contains(TweenWords.Duration) ? (float)arguments[TweenWords.Duration] : DefaultSettings.duration;
            usePhysics = self.rigidbody != null;
            delay = arguments.Contains(TweenWords.Delay) ? (float)arguments[TweenWords.Delay] : DefaultSettings.delay;
            colorProperty = ReadEnum(TweenWords.ColorProperty, DefaultSettings.colorProperty, (NamedColorValue)0,
                                     BadColorPropertyMessage);
            looping = ReadEnum(TweenWords.Looping, LoopKind.None, LoopKind.None, BadLoopingMessage);
            easing = ReadEnum(TweenWords.Easing, DefaultSettings.easing, DefaultSettings.easing, BadEasingMessage);
            space = ReadEnum(TweenWords.Space, DefaultSettings.space, DefaultSettings.space, BadSpaceMessage);
            useLocal = arguments.Contains(TweenWords.UseLocal) ? (bool)arguments[TweenWords.UseLocal] : DefaultSettings.useLocal;
            useRealTime = arguments.Contains(TweenWords.RealTime) ? (bool)arguments[TweenWords.RealTime] : DefaultSettings.useRealTime;
            SelectEasing();
        }

        // The enum itself, or a member's name in any letter case; anything else warns and falls back.
        T ReadEnum<T>(string key, T absent, T fallback, string warning) where T : struct
        {
            if (!arguments.Contains(key))
                return absent;
            object value = arguments[key];
            if (value is T)
                return (T)value;
            string name = value as string;
            if (name != null)
            {
                foreach (string member in Enum.GetNames(typeof(T)))
                {
                    if (string.Equals(member, name, StringComparison.OrdinalIgnoreCase))
                        return (T)Enum.Parse(typeof(T), member);
                }
            }
            Debug.LogWarning(warning + value);
            return fallback;
        }

        public void Dispose()
        {
            isDisposed = true;
            RemoveFromRegistry();
            EngineObject.Destroy(this);
        }

        void RemoveFromRegistry()
        {
            if (tweenId == null)
                return;
            for (int i = 0; i < registry.Count; i++)
            {
                if (registry[i][TweenWords.TweenId] as string == tweenId)
                {
                    registry.RemoveAt(i);
                    break;
                }
            }
        }
    }
}

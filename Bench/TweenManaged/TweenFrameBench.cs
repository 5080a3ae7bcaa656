using System;
using System.Collections;
using System.Collections.Generic;
using qor.Tween;
using VaravEngine;
using EngineObject = VaravEngine.Object;

namespace TweenFrames
{
    // One scene of 500 objects at a time for Bench/TweenFrame.cpp: each moving to its own end over a
    // long time through a tween, through one behaviour's plain loop, through a plain behaviour each,
    // or standing still; and the registry's operations against dictionaries.
    public static class TweenFrameBench
    {
        public const int Count = 500;
        // Long enough that no pass ends while the benchmark runs.
        public const float Duration = 100000.0f;

        static readonly List<GameObject> s_Objects = new List<GameObject>();

        static Vector3 StartOf(int i) { return new Vector3(i, 0, 0); }
        static Vector3 EndOf(int i) { return new Vector3(i, 10, -i); }

        static GameObject Made(int i)
        {
            GameObject gameObject = new GameObject("Mover " + i);
            gameObject.transform.position = StartOf(i);
            s_Objects.Add(gameObject);
            return gameObject;
        }

        // The objects go when the frame after this one ends.
        public static string Clear()
        {
            foreach (GameObject gameObject in s_Objects)
                EngineObject.Destroy(gameObject);
            s_Objects.Clear();
            TweenDriver.registry.Clear();
            PlainLoop.Targets = null;
            return null;
        }

        public static string Tweens()
        {
            for (int i = 0; i < Count; i++)
                TweenDriver.TweenMoveTo(Made(i), TweenDriver.BuildArguments("position", EndOf(i), "duration", Duration, "easing",
                                                                           TweenDriver.EaseKind.ExponentialOut));
            return null;
        }

        public static string Loop()
        {
            PlainLoop.Targets = new Transform[Count];
            PlainLoop.Starts = new Vector3[Count];
            PlainLoop.Ends = new Vector3[Count];
            for (int i = 0; i < Count; i++)
            {
                PlainLoop.Targets[i] = Made(i).transform;
                PlainLoop.Starts[i] = StartOf(i);
                PlainLoop.Ends[i] = EndOf(i);
            }
            GameObject runner = new GameObject("Plain loop");
            runner.AddComponent<PlainLoop>();
            s_Objects.Add(runner);
            return null;
        }

        public static string Behaviours()
        {
            for (int i = 0; i < Count; i++)
            {
                PlainMover mover = Made(i).AddComponent<PlainMover>();
                mover.start = StartOf(i);
                mover.end = EndOf(i);
            }
            return null;
        }

        public static string Still()
        {
            for (int i = 0; i < Count; i++)
                Made(i);
            return null;
        }

        // How many objects have left their start, for the host to check that each scene runs.
        public static string Moved()
        {
            int moved = 0;
            for (int i = 0; i < s_Objects.Count; i++)
            {
                if (s_Objects[i].name.StartsWith("Mover ") && s_Objects[i].transform.position != StartOf(i))
                    moved++;
            }
            return moved.ToString();
        }

        // The registry: 500 launches' inserts at the front against a dictionary by id, then a
        // lookup of each by id and by target through linear walks against dictionaries.
        static Hashtable[] s_Tables;
        static string[] s_Ids;
        static GameObject[] s_Targets;
        static readonly Dictionary<string, Hashtable> s_ById = new Dictionary<string, Hashtable>();
        static readonly Dictionary<GameObject, Hashtable> s_ByTarget = new Dictionary<GameObject, Hashtable>();
        static int s_Sink;

        public static string RegistryTables()
        {
            s_Tables = new Hashtable[Count];
            s_Ids = new string[Count];
            s_Targets = new GameObject[Count];
            for (int i = 0; i < Count; i++)
            {
                s_Targets[i] = Made(i);
                s_Ids[i] = TweenDriver.GenerateId();
                s_Tables[i] = TweenDriver.BuildArguments(TweenWords.TweenId, s_Ids[i], TweenWords.Target, s_Targets[i]);
            }
            return null;
        }

        public static string InsertAtFront()
        {
            List<Hashtable> registry = TweenDriver.registry;
            registry.Clear();
            for (int i = 0; i < Count; i++)
                registry.Insert(0, s_Tables[i]);
            return null;
        }

        public static string InsertById()
        {
            s_ById.Clear();
            for (int i = 0; i < Count; i++)
                s_ById.Add(s_Ids[i], s_Tables[i]);
            return null;
        }

        // As disposal finds its table: by the id's text, from the front.
        public static string WalkById()
        {
            List<Hashtable> registry = TweenDriver.registry;
            int found = 0;
            for (int n = 0; n < Count; n++)
            {
                string id = s_Ids[n];
                for (int i = 0; i < registry.Count; i++)
                {
                    if (registry[i][TweenWords.TweenId] as string == id)
                    {
                        found++;
                        break;
                    }
                }
            }
            s_Sink += found;
            return null;
        }

        // As a new tween finds its own table while it wakes: the first whose target is the object,
        // by engine equality, from the front.
        public static string WalkByTarget()
        {
            List<Hashtable> registry = TweenDriver.registry;
            int found = 0;
            for (int n = 0; n < Count; n++)
            {
                GameObject target = s_Targets[n];
                for (int i = 0; i < registry.Count; i++)
                {
                    if ((registry[i][TweenWords.Target] as GameObject) == target)
                    {
                        found++;
                        break;
                    }
                }
            }
            s_Sink += found;
            return null;
        }

        public static string LookUpById()
        {
            int found = 0;
            for (int n = 0; n < Count; n++)
            {
                Hashtable table;
                if (s_ById.TryGetValue(s_Ids[n], out table))
                    found++;
            }
            s_Sink += found;
            return null;
        }

        public static string LookUpByTarget()
        {
            if (s_ByTarget.Count == 0)
            {
                for (int i = 0; i < Count; i++)
                    s_ByTarget.Add(s_Targets[i], s_Tables[i]);
            }
            int found = 0;
            for (int n = 0; n < Count; n++)
            {
                Hashtable table;
                if (s_ByTarget.TryGetValue(s_Targets[n], out table))
                    found++;
            }
            s_Sink += found;
            return null;
        }

        public static string RegistryCount()
        {
            return TweenDriver.registry.Count + " " + TweenDriver.Count();
        }
    }

    // The same easing and writes as 500 move-to tweens, in one behaviour's loop on System.Math.
    public class PlainLoop : MonoBehaviour
    {
        public static Transform[] Targets;
        public static Vector3[] Starts;
        public static Vector3[] Ends;
        float m_Time;

        public static float ExponentialOut(float start, float end, float value)
        {
            return (float)((end - start) * (1.0 - Math.Pow(2.0, -10.0 * value)) + start);
        }

        void Update()
        {
            if (Targets == null)
                return;
            m_Time += Time.deltaTime;
            float t = m_Time / TweenFrameBench.Duration;
            for (int i = 0; i < Targets.Length; i++)
            {
                Vector3 s = Starts[i], e = Ends[i];
                Targets[i].position = new Vector3(ExponentialOut(s.x, e.x, t), ExponentialOut(s.y, e.y, t), ExponentialOut(s.z, e.z, t));
            }
        }
    }

    // The same again, one behaviour on each object.
    public class PlainMover : MonoBehaviour
    {
        public Vector3 start;
        public Vector3 end;
        float m_Time;
        Transform m_Transform;

        void Awake()
        {
            m_Transform = transform;
        }

        void Update()
        {
            m_Time += Time.deltaTime;
            float t = m_Time / TweenFrameBench.Duration;
            m_Transform.position = new Vector3(PlainLoop.ExponentialOut(start.x, end.x, t), PlainLoop.ExponentialOut(start.y, end.y, t),
                                               PlainLoop.ExponentialOut(start.z, end.z, t));
        }
    }
}

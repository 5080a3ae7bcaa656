using System.Collections;
using System.Collections.Generic;
using VaravEngine;

namespace qor.Tween
{
    // Pausing, resuming, stopping and counting tweens by object, by kind and mode, or by name.
    // Objects that died since their tween was registered are passed over.
    public partial class TweenDriver
    {
        delegate void TweenAction(TweenDriver tween);

        static readonly TweenAction PauseAction = tween => tween.PauseTween();
        static readonly TweenAction ResumeAction = tween => tween.enabled = true;
        static readonly TweenAction StopAction = tween => tween.Dispose();

        void PauseTween()
        {
            if (delay > 0)
            {
                delay -= Time.time - delayStarted;
                StopCoroutine(WaitDelayRoutine);
            }
            isPaused = true;
            enabled = false;
        }

        // The filter against the start of kind and mode written together, in any case; a filter
        // longer than both words matches nothing.
        static bool MatchesFilter(string kind, string mode, string filter)
        {
            string words = (kind ?? "") + (mode ?? "");
            if (filter == null || filter.Length > words.Length)
                return false;
            return string.Equals(words.Substring(0, filter.Length), filter, System.StringComparison.OrdinalIgnoreCase);
        }

        static void OnEach(GameObject target, TweenAction action, string filter, string name, bool withChildren)
        {
            if (target == null)
                return;
            foreach (TweenDriver tween in target.GetComponents<TweenDriver>())
            {
                if (filter != null && !MatchesFilter(tween.kind, tween.mode, filter))
                    continue;
                if (name != null && tween.tweenName != name)
                    continue;
                action(tween);
            }
            if (!withChildren)
                return;
            Transform transform = target.transform;
            for (int i = 0; i < transform.childCount; i++)
                OnEach(transform.GetChild(i).gameObject, action, filter, name, true);
        }

        // The targets as they stand now: what the walk stops does not change the list.
        static List<GameObject> RegisteredTargets()
        {
            List<GameObject> targets = new List<GameObject>(registry.Count);
            foreach (Hashtable table in registry)
                targets.Add(table[TweenWords.Target] as GameObject);
            return targets;
        }

        static void OnRegistered(TweenAction action, string filter, string name)
        {
            foreach (GameObject target in RegisteredTargets())
                OnEach(target, action, filter, name, false);
        }

        // An object with several tweens is visited once for each of its tables.
        static void OnEveryTable(TweenAction action)
        {
            for (int i = 0; i < registry.Count; i++)
                OnEach(registry[i][TweenWords.Target] as GameObject, action, null, null, false);
        }

        public static void Pause(GameObject target) { OnEach(target, PauseAction, null, null, false); }
        public static void Pause(GameObject target, bool withChildren) { OnEach(target, PauseAction, null, null, withChildren); }
        public static void Pause(GameObject target, string filter) { OnEach(target, PauseAction, filter, null, false); }
        public static void Pause(GameObject target, string filter, bool withChildren) { OnEach(target, PauseAction, filter, null, withChildren); }
        public static void Pause() { OnEveryTable(PauseAction); }
        public static void Pause(string filter) { OnRegistered(PauseAction, filter, null); }

        public static void Resume(GameObject target) { OnEach(target, ResumeAction, null, null, false); }
        public static void Resume(GameObject target, bool withChildren) { OnEach(target, ResumeAction, null, null, withChildren); }
        public static void Resume(GameObject target, string filter) { OnEach(target, ResumeAction, filter, null, false); }
        public static void Resume(GameObject target, string filter, bool withChildren) { OnEach(target, ResumeAction, filter, null, withChildren); }
        public static void Resume() { OnEveryTable(ResumeAction); }
        public static void Resume(string filter) { OnRegistered(ResumeAction, filter, null); }

        public static void Stop(GameObject target) { OnEach(target, StopAction, null, null, false); }
        public static void Stop(GameObject target, bool withChildren) { OnEach(target, StopAction, null, null, withChildren); }
        public static void Stop(GameObject target, string filter) { OnEach(target, StopAction, filter, null, false); }
        public static void Stop(GameObject target, string filter, bool withChildren) { OnEach(target, StopAction, filter, null, withChildren); }
        public static void Stop(string filter) { OnRegistered(StopAction, filter, null); }

        public static void Stop()
        {
            OnRegistered(StopAction, null, null);
            registry.Clear();
        }

        public static void StopByName(GameObject target, string name) { OnEach(target, StopAction, null, name ?? "", false); }
        public static void StopByName(GameObject target, string name, bool withChildren) { OnEach(target, StopAction, null, name ?? "", withChildren); }
        public static void StopByName(string name) { OnRegistered(StopAction, null, name ?? ""); }

        public static int Count()
        {
            return registry.Count;
        }

        public static int Count(string filter)
        {
            int count = 0;
            foreach (Hashtable table in registry)
                if (MatchesFilter(table[TweenWords.Kind] as string, table[TweenWords.Mode] as string, filter))
                    count++;
            return count;
        }

        public static int Count(GameObject target)
        {
            return target == null ? 0 : target.GetComponents<TweenDriver>().Length;
        }

        public static int Count(GameObject target, string filter)
        {
            if (target == null)
                return 0;
            int count = 0;
            foreach (TweenDriver tween in target.GetComponents<TweenDriver>())
                if (MatchesFilter(tween.kind, tween.mode, filter))
                    count++;
            return count;
        }
    }
}

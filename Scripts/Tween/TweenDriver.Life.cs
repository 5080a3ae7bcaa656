using System.Collections;
using VaravEngine;
using EngineObject = VaravEngine.Object;

namespace qor.Tween
{
    // One tween from its delay to its end: begin, a step per frame, completion, the loops, the
    // messages and the rule between two tweens of one kind on one object.
    public partial class TweenDriver
    {
        internal const string WaitDelayRoutine = "WaitDelay";
        internal const string RestartAfterDelayRoutine = "RestartAfterDelay";
        internal const string CallbackNotNameMessage = "Tween callbacks must be given as method names; the tween is removed.";

        // Set by Dispose: the engine destroys the component only later in the frame, and until then
        // a tween its preparation or a conflict refused must neither start nor step.
        bool isDisposed;

        IEnumerator Start()
        {
            if (arguments == null)
                yield break;
            if (delay > 0)
                yield return StartCoroutine(WaitDelayRoutine);
            BeginTween();
        }

        IEnumerator WaitDelay()
        {
            delayStarted = Time.time;
            yield return new WaitForSeconds(delay);
            if (resumeAfterDelay)
            {
                resumeAfterDelay = false;
                BeginTween();
            }
        }

        IEnumerator RestartAfterDelay()
        {
            if (delay > 0)
            {
                delayStarted = Time.time;
                yield return new WaitForSeconds(delay);
            }
            isLoopRestart = true;
            BeginTween();
        }

        public void ResumeDelay()
        {
            StartCoroutine(WaitDelayRoutine);
        }

        public void BeginTween()
        {
            if (isDisposed)
                return;
            SendCallback(TweenWords.StartMessage);
            if (!isLoopRestart)
            {
                ResolveConflicts();
                if (isDisposed)
                    return;
                PrepareTweenKind();
                if (isDisposed)
                    return;
            }
            if (kind == TweenWords.PlayClipKind && audioSource != null)
                audioSource.PlayOneShot(audioSource.clip);
            isRunning = true;
        }

        void Update()
        {
            if (isRunning && !usePhysics)
                RunFrame();
        }

        void FixedUpdate()
        {
            if (isRunning && usePhysics)
                RunFrame();
        }

        void LateUpdate()
        {
            if (!isRunning || isDisposed || arguments == null || !arguments.Contains(TweenWords.LookAt))
                return;
            if (kind == TweenWords.MoveKind || kind == TweenWords.ShakeKind || kind == TweenWords.ImpulseKind)
                ChaseFace(gameObject, arguments);
        }

        // A percentage that is not a number compares false both ways, so it counts as finished.
        void RunFrame()
        {
            if (isDisposed)
                return;
            if (!reverse ? percentage < 1 : percentage > 0)
                StepTween();
            else
                CompleteTween();
        }

        public void StepTween()
        {
            if (stepFunction != null)
                stepFunction();
            SendCallback(TweenWords.UpdateMessage);
            AdvanceProgress();
        }

        public void AdvanceProgress()
        {
            if (useRealTime)
                runningTime += Time.realtimeSinceStartup - lastRealTime;
            else
                runningTime += Time.deltaTime;
            percentage = reverse ? 1 - runningTime / duration : runningTime / duration;
            lastRealTime = Time.realtimeSinceStartup;
        }

        public void CompleteTween()
        {
            isRunning = false;
            // No time at all over a zero duration gives no number: the pass still ends where it
            // was going, not back where it started.
            if (float.IsNaN(percentage))
                percentage = reverse ? 0 : 1;
            else
                percentage = percentage > 0.5f ? 1 : 0;
            if (stepFunction != null)
                stepFunction();
            if (kind == TweenWords.ValueKind)
                SendCallback(TweenWords.UpdateMessage);
            if (looping == LoopKind.None)
                Dispose();
            else
                LoopTween();
            SendCallback(TweenWords.CompleteMessage);
        }

        public void LoopTween()
        {
            switch (looping)
            {
            case LoopKind.Restart:
                percentage = 0;
                runningTime = 0;
                if (stepFunction != null)
                    stepFunction();
                StartCoroutine(RestartAfterDelayRoutine);
                break;
            case LoopKind.BackAndForth:
                reverse = !reverse;
                runningTime = 0;
                StartCoroutine(RestartAfterDelayRoutine);
                break;
            }
        }

        void OnEnable()
        {
            if (!isPaused)
                return;
            isPaused = false;
            if (delay > 0)
            {
                resumeAfterDelay = true;
                ResumeDelay();
            }
        }

        // A tween whose object or component dies without Dispose must not stay registered.
        void OnDestroy()
        {
            RemoveFromRegistry();
        }

        public void SendCallback(string key)
        {
            if (arguments == null || !arguments.Contains(key) || arguments.Contains(TweenWords.ChildTween))
                return;
            GameObject receiver = arguments[key + TweenWords.Target] as GameObject;
            if (receiver == null)
                receiver = gameObject;
            string message = arguments[key] as string;
            if (message == null)
            {
                Debug.LogError(CallbackNotNameMessage);
                EngineObject.Destroy(this);
                return;
            }
            receiver.SendMessage(message, arguments[key + TweenWords.ParamSuffix], SendMessageOptions.DontRequireReceiver);
        }

        public void ResolveConflicts()
        {
            foreach (TweenDriver other in GetComponents<TweenDriver>())
            {
                if (other.kind == TweenWords.ValueKind)
                    return;
                if (!other.isRunning || other.isDisposed || other.kind != kind)
                    continue;
                if (other.mode != mode)
                    return;
                Hashtable theirs = other.arguments;
                if (theirs.Count != arguments.Count)
                {
                    other.Dispose();
                    return;
                }
                foreach (DictionaryEntry entry in arguments)
                {
                    if (!theirs.Contains(entry.Key))
                    {
                        other.Dispose();
                        return;
                    }
                    if (!Equals(theirs[entry.Key], entry.Value) && (string)entry.Key != TweenWords.TweenId)
                    {
                        other.Dispose();
                        return;
                    }
                }
                Dispose();
            }
        }
    }
}

using System;
using System.Collections;
using System.Reflection;
using System.Text;
using VaravEngine;

namespace ScriptApiScripts
{
    public static class Trace
    {
        static StringBuilder text = new StringBuilder();

        public static void Add(string entry)
        {
            text.Append(entry).Append(';');
        }

        public static string Take()
        {
            string taken = text.ToString();
            text.Length = 0;
            return taken;
        }
    }

    // Leaves a mark for each call, tagged with its game object's name.
    public class Ticker : MonoBehaviour
    {
        void Tick() { Trace.Add(name + ".Tick"); }
        void Tock() { Trace.Add(name + ".Tock"); }
        void OnEnable() { Trace.Add(name + ".OnEnable"); }
        void OnDisable() { Trace.Add(name + ".OnDisable"); }
    }

    public class Routines : MonoBehaviour
    {
        public static AsyncOperation awaited;

        IEnumerator EndsAtOnce()
        {
            Trace.Add("EndsAtOnce");
            yield break;
        }

        IEnumerator Steps()
        {
            Trace.Add("step 1");
            yield return null;
            Trace.Add("step 2");
            yield return null;
            Trace.Add("step 3");
        }

        IEnumerator AwaitOperation()
        {
            Trace.Add(name + " waits");
            yield return awaited;
            Trace.Add(name + " resumed");
        }

        public IEnumerator Enumerator(string which)
        {
            return which == "ends" ? EndsAtOnce() : Steps();
        }
    }

    // Drives the engine API from script the way application code does; each answer is what the
    // script saw, so the native test can assert on it.
    public static class Api
    {
        static string Outcome(Action action)
        {
            try
            {
                action();
                return "ok";
            }
            catch (Exception e)
            {
                return "threw " + e.GetType().FullName + ": " + e.Message;
            }
        }

        public static string Invoke(MonoBehaviour b, string method, float time)
        {
            return Outcome(() => b.Invoke(method, time));
        }

        public static string InvokeRepeating(MonoBehaviour b, string method, float time, float rate)
        {
            return Outcome(() => b.InvokeRepeating(method, time, rate));
        }

        public static string CancelInvoke(MonoBehaviour b, string method)
        {
            return Outcome(() => { if (method == null) b.CancelInvoke(); else b.CancelInvoke(method); });
        }

        public static string IsInvoking(MonoBehaviour b, string method)
        {
            return method == null ? b.IsInvoking().ToString() : b.IsInvoking(method).ToString();
        }

        public static string IsRealVaravException(MonoBehaviour b, float rate)
        {
            try
            {
                b.InvokeRepeating("Tick", 0, rate);
                return "no exception";
            }
            catch (VaravException e)
            {
                return e.GetType() == typeof(VaravException) ? "VaravException" : e.GetType().FullName;
            }
        }

        public static string StartByName(MonoBehaviour b, string method)
        {
            try
            {
                Coroutine c = b.StartCoroutine(method);
                return c == null ? "null" : "coroutine";
            }
            catch (Exception e)
            {
                return "threw " + e.GetType().FullName + ": " + e.Message;
            }
        }

        public static string StartEnumerator(MonoBehaviour b, string which)
        {
            try
            {
                IEnumerator routine = which == null ? null : ((Routines)b).Enumerator(which);
                Coroutine c = b.StartCoroutine(routine);
                return c == null ? "null" : "coroutine";
            }
            catch (Exception e)
            {
                return "threw " + e.GetType().FullName + ": " + e.Message;
            }
        }

        // A behaviour made with `new`: a handle bound to no engine object.
        public static string OnUnboundBehaviour(string call)
        {
            Routines unbound = new Routines();
            switch (call)
            {
            case "start null": return Outcome(() => unbound.StartCoroutine((IEnumerator)null));
            case "start": return Outcome(() => unbound.StartCoroutine(unbound.Enumerator("steps")));
            case "start by name": return Outcome(() => unbound.StartCoroutine("Steps"));
            case "start by null name": return Outcome(() => unbound.StartCoroutine((string)null, null));
            case "stop": return Outcome(() => unbound.StopCoroutine(unbound.Enumerator("steps")));
            case "stop null": return Outcome(() => unbound.StopCoroutine((IEnumerator)null));
            case "invoke": return Outcome(() => unbound.Invoke("Steps", 1));
            case "enabled": return Outcome(() => { bool e = unbound.enabled; });
            }
            return "unknown call";
        }

        public static Coroutine StartHandle(MonoBehaviour b, string method)
        {
            return b.StartCoroutine(method);
        }

        public static string StopByName(MonoBehaviour b, string method)
        {
            return Outcome(() => b.StopCoroutine(method));
        }

        public static string StopAll(MonoBehaviour b)
        {
            return Outcome(() => b.StopAllCoroutines());
        }

        public static string GetEnabled(Behaviour b)
        {
            try
            {
                return b.enabled.ToString();
            }
            catch (Exception e)
            {
                return "threw " + e.GetType().FullName + ": " + e.Message;
            }
        }

        public static string SetEnabled(Behaviour b, bool value)
        {
            return Outcome(() => b.enabled = value);
        }

        public static string GetUseGUILayout(MonoBehaviour b)
        {
            return b.useGUILayout.ToString();
        }

        public static void SetUseGUILayout(MonoBehaviour b, bool value)
        {
            b.useGUILayout = value;
        }

        public static string Describe(AsyncOperation operation)
        {
            try
            {
                return operation.isDone + " " + operation.progress.ToString("0.00") + " " + operation.priority + " " + operation.allowSceneActivation;
            }
            catch (Exception e)
            {
                return "threw " + e.GetType().FullName + ": " + e.Message;
            }
        }

        public static string SetPriority(AsyncOperation operation, int priority)
        {
            return Outcome(() => operation.priority = priority);
        }

        public static string SetAllowSceneActivation(AsyncOperation operation, bool allow)
        {
            return Outcome(() => operation.allowSceneActivation = allow);
        }

        // Runs the finaliser body at once, as the finaliser thread would.
        public static string Finalise(object handle)
        {
            MethodInfo finalize = handle.GetType().GetMethod("Finalize", BindingFlags.NonPublic | BindingFlags.Instance);
            GC.SuppressFinalize(handle);
            try
            {
                finalize.Invoke(handle, null);
                return "ok";
            }
            catch (TargetInvocationException e)
            {
                return "threw " + e.InnerException.GetType().FullName + ": " + e.InnerException.Message;
            }
        }

        public static string Await(MonoBehaviour b, AsyncOperation operation)
        {
            Routines.awaited = operation;
            try
            {
                return b.StartCoroutine("AwaitOperation") == null ? "null" : "coroutine";
            }
            finally
            {
                Routines.awaited = null;
            }
        }

        public static void CollectGarbage()
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }

        public static void PrintToLog(object message)
        {
            MonoBehaviour.PrintToLog(message);
        }
    }
}

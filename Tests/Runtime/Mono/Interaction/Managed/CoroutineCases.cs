using System;
using System.Collections;
using System.Reflection;
using System.Runtime.Serialization;
using VaravEngine;

namespace InteractionCases
{
    // The widgets' coroutine objects as their owners make them, found by the names by which the
    // owners start them. Making one runs none of its body, so an owner that was never built
    // serves; the bodies that need only the clock are advanced here between frames.
    public static class CoroutineCases
    {
        static IEnumerator timer;

        static IEnumerator Make(object owner, string name, params object[] arguments)
        {
            MethodInfo method = owner.GetType().GetMethod(name, BindingFlags.Instance | BindingFlags.NonPublic | BindingFlags.Public);
            if (method == null)
                return null;
            return method.Invoke(owner, arguments) as IEnumerator;
        }

        static object Bare(Type type) { return FormatterServices.GetUninitializedObject(type); }

        static string ResetOf(IEnumerator routine)
        {
            try
            {
                routine.Reset();
                return "reset";
            }
            catch (Exception e)
            {
                return e.GetType().Name;
            }
        }

        // Each coroutine: what Reset raises, and MoveNext after Dispose.
        public static string Objects()
        {
            object[][] rows = {
                new object[] {Bare(typeof(qorGui3dTextWidget)), "CaretBlink", new object[] {3f}},
                new object[] {Bare(typeof(qorGui3dStepperWidget)), "RepeatStep", new object[] {true}},
                new object[] {Bare(typeof(qorGui3dMeterWidget)), "PhaseSweep", new object[0]},
                new object[] {Bare(typeof(qorGui3dButtonWidget)), "AnimationTimer", new object[0]},
                new object[] {Bare(typeof(qorGui3dCameraFit)), "ReturnToSaved", new object[0]},
                new object[] {Bare(typeof(qorGui3dCameraFit)), "AutoRotate", new object[] {new object[] {0f, 0.5f}}},
                new object[] {Bare(typeof(qorGui3dCameraFit)), "Inertia", new object[] {new Vector2(1f, 0f)}},
                new object[] {new qorMoveAnimator(), "MoveStep", new object[0]},
            };
            string text = "";
            foreach (object[] row in rows)
            {
                string name = (string)row[1];
                IEnumerator routine = Make(row[0], name, (object[])row[2]);
                string entry = name + " ";
                if (routine == null)
                    entry += "missing";
                else
                {
                    entry += ResetOf(routine);
                    ((IDisposable)routine).Dispose();
                    entry += " " + routine.MoveNext();
                }
                text += (text.Length == 0 ? "" : " | ") + entry;
            }
            return text;
        }

        public static string StartTimer()
        {
            timer = Make(Bare(typeof(qorGui3dButtonWidget)), "AnimationTimer");
            return null;
        }

        // One step of the button's timer on this frame's time: "True" or "False".
        public static string StepTimer()
        {
            return timer.MoveNext().ToString() + (timer.Current == null ? "" : " " + timer.Current);
        }
    }
}

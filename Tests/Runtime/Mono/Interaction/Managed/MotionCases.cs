using System;
using System.Globalization;
using System.Reflection;
using qor.Varav;
using VaravEngine;

namespace InteractionCases
{
    // Steps a smoothed motion and a timer in its Update, as their owners do once per frame.
    public class MotionDriver : MonoBehaviour
    {
        public static qorSmoothMotion motion;
        public static qorTimer timer;
        public static string trace = "";

        void Update()
        {
            string entry = "";
            if (motion != null)
            {
                bool stepped = motion.Step();
                Vector3 v = motion.Values;
                entry = (stepped ? "" : "idle ") + MotionCases.N(v.x) + "," + MotionCases.N(v.y) + "," + MotionCases.N(v.z) +
                        (motion.IsActive() ? "" : " done");
            }
            if (timer != null)
            {
                bool advanced = timer.Advance();
                entry += (entry.Length == 0 ? "" : " ") + advanced + " " + MotionCases.N(MotionCases.Elapsed(timer)) +
                         (timer.IsRunning() ? " running" : " stopped");
            }
            trace += (trace.Length == 0 ? "" : " | ") + entry;
        }
    }

    public static class MotionCases
    {
        public static string N(float value)
        {
            double rounded = Math.Round(value, 3);
            if (rounded == 0.0)
                rounded = 0.0;
            return rounded.ToString("0.###", CultureInfo.InvariantCulture);
        }

        internal static float Elapsed(qorTimer timer)
        {
            return (float)typeof(qorTimer).GetField("elapsed", BindingFlags.NonPublic | BindingFlags.Instance).GetValue(timer);
        }

        static void Drive()
        {
            MotionDriver.trace = "";
            new GameObject("Driver").AddComponent<MotionDriver>();
        }

        public static string TakeTrace()
        {
            string text = MotionDriver.trace;
            MotionDriver.trace = "";
            return text;
        }

        // x decays from 10 with 0.1 s, y from -4 with 0.2 s; z has no time constant and w no start.
        public static string StartMotion()
        {
            MotionDriver.timer = null;
            MotionDriver.motion = new qorSmoothMotion();
            MotionDriver.motion.TimeConstants = new Vector3(0.1f, 0.2f, 0f);
            MotionDriver.motion.SetTarget(new Vector3(10f, -4f, 3f));
            Drive();
            return MotionDriver.motion.IsActive() + " " + N(MotionDriver.motion.Values.x);
        }

        public static string StopAxis(string axis)
        {
            MotionDriver.motion.StopAxis(int.Parse(axis, CultureInfo.InvariantCulture));
            Vector3 v = MotionDriver.motion.Values;
            return N(v.x) + "," + N(v.y) + "," + N(v.z) + " " + MotionDriver.motion.IsActive();
        }

        public static string StartTimer(string duration)
        {
            MotionDriver.motion = null;
            MotionDriver.timer = new qorTimer();
            MotionDriver.timer.Duration = float.Parse(duration, CultureInfo.InvariantCulture);
            string before = MotionDriver.timer.Advance() + " " + MotionDriver.timer.IsRunning();
            MotionDriver.timer.Restart();
            Drive();
            return before;
        }

        public static string TimerProgress()
        {
            return N(MotionDriver.timer.Progress());
        }

        public static string Finish()
        {
            MotionDriver.motion = null;
            MotionDriver.timer = null;
            return null;
        }
    }
}

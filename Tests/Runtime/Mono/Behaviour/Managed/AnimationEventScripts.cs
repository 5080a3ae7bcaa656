using System;
using System.Collections;
using System.Globalization;
using System.Reflection;
using VaravEngine;

namespace BehaviourScripts
{
    public enum Mood
    {
        Calm = 0,
        Busy = 7
    }

    // The functions animation events call, each tracing what it received.
    public class EventReceiver : MonoBehaviour
    {
        public static AnimationEvent Kept;
        public static GameObject Victim;

        void NoArgument() { Trace.Add("None"); }
        void TakeFloat(float value) { Trace.Add("Float:" + value.ToString(CultureInfo.InvariantCulture)); }
        void TakeInt(int value) { Trace.Add("Int:" + value); }
        void TakeString(string value) { Trace.Add("String:" + value); }
        void TakeMood(Mood value) { Trace.Add("Mood:" + value); }
        void TakeTransform(Transform value) { Trace.Add("Transform:" + (value == null ? "null" : value.gameObject.name)); }
        void TakeObject(VaravEngine.Object value) { Trace.Add("Object:" + (value == null ? "null" : value.name)); }
        // The record the event wraps, by the address its engine-written field holds.
        void TakeEvent(AnimationEvent value)
        {
            Kept = value;
            FieldInfo pointer = typeof(AnimationEvent).GetField("m_Ptr", BindingFlags.NonPublic | BindingFlags.Instance);
            Trace.Add("Event:" + ((IntPtr)pointer.GetValue(value)).ToInt64());
        }
        void TakeTwo(int a, int b) { Trace.Add("Two"); }
        void TakeDouble(double value) { Trace.Add("Double"); }
        void Throws() { Trace.Add("Throws"); throw new InvalidOperationException("event function failed"); }
        IEnumerator Routine() { Trace.Add("Routine0"); yield return null; Trace.Add("Routine1"); }
        void DestroyNow() { DestroyImmediate(Victim); Trace.Add("Immediate:" + (Victim != null)); }
        void DestroyLater() { Destroy(Victim); Trace.Add("Later"); }

        void At0() { Trace.Add("At0"); }
        void At0Again() { Trace.Add("At0Again"); }
        void At01() { Trace.Add("At01"); }
        void At02() { Trace.Add("At02"); }
        void At05() { Trace.Add("At05"); }
        void At09() { Trace.Add("At09"); }
    }

    // A second script on the same game object: both are called, in component order.
    public class SecondReceiver : MonoBehaviour
    {
        void NoArgument() { Trace.Add("Second"); }
        void TakeTwo(int a) { Trace.Add("SecondOne:" + a); }
        void Throws() { Trace.Add("SecondAfterThrow"); }
    }
}

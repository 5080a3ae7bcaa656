using System.Collections.Generic;
using VaravEngine;

namespace InteractionCases
{
    // Gesture states on the rig's items, fed by their detectors as the GUI's item base feeds them;
    // every event is traced as "name.Event".
    public static class GestureCases
    {
        static readonly Dictionary<string, qorGestureState> states = new Dictionary<string, qorGestureState>();

        // "name dragCancelsClick [any]": "any" feeds UpdateAny instead of Update.
        public static string Attach(string spec)
        {
            string[] f = spec.Split(' ');
            string name = f[0];
            GameObject item = Rig.ItemNamed(name);
            qorGestureState state = new qorGestureState(item, f[1] == "true");
            bool any = f.Length > 2 && f[2] == "any";
            states[name] = state;
            state.SetOnEnter(data => Trace.Add(name + ".Enter"));
            state.SetOnPressBegin(data => Trace.Add(name + ".PressBegin"));
            state.SetOnPressMove(data => Trace.Add(name + ".PressMove"));
            state.SetOnPressEnd(data => Trace.Add(name + ".PressEnd"));
            state.SetOnDragBegin(data => Trace.Add(name + ".DragBegin"));
            state.SetOnDragMove(data => Trace.Add(name + ".DragMove"));
            state.SetOnDragEnd(data => Trace.Add(name + ".DragEnd"));
            state.SetOnClick(data => Trace.Add(name + ".Click"));
            state.SetOnClickCancelled(data => Trace.Add(name + ".ClickCancelled"));
            state.SetOnLeave(data => Trace.Add(name + ".Leave"));
            item.GetComponent<qorGestureDetector>().onSelection = data =>
            {
                if (any)
                    state.UpdateAny(data);
                else
                    state.Update(data, null);
            };
            return null;
        }

        public static string State(string name)
        {
            qorGestureState state = states[name];
            return "state " + state.GetState() + " drag " + Scene.Text(state.GetDragDelta());
        }

        // "child parent forward": parents the child item under the parent item (an item named as its
        // own parent stays at the root); the child's detector forwards when asked, and the parent's
        // child handler traces "parent<flags".
        public static string Nest(string spec)
        {
            string[] f = spec.Split(' ');
            GameObject child = Rig.ItemNamed(f[0]);
            GameObject parent = Rig.ItemNamed(f[1]);
            if (child != parent)
                child.transform.parent = parent.transform;
            child.GetComponent<qorGestureDetector>().forwardToParent = f[2] == "true";
            qorGestureDetector parentDetector = parent.GetComponent<qorGestureDetector>();
            if (parentDetector != null)
                parentDetector.onChildSelection = data => Trace.Add(f[1] + "<" + data.Flags);
            return null;
        }

        public static string Disable(string name)
        {
            Rig.ItemNamed(name).GetComponent<qorGestureDetector>().enabled = false;
            return null;
        }
    }
}

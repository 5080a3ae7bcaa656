using System;
using VaravEngine;

namespace BehaviourScripts
{
    // What the animator cases ask of a model: a transform found by name below a root, and
    // positions compared within a tolerance.
    static class HierarchyCaseHelpers
    {
        public static Transform Find(Transform root, string name)
        {
            if (root.name == name)
                return root;
            for (int i = 0; i < root.childCount; ++i)
            {
                Transform found = Find(root.GetChild(i), name);
                if (found != null)
                    return found;
            }
            return null;
        }

        public static bool Near(Vector3 a, Vector3 b, float tolerance)
        {
            return Math.Abs(a.x - b.x) < tolerance && Math.Abs(a.y - b.y) < tolerance && Math.Abs(a.z - b.z) < tolerance;
        }
    }
}

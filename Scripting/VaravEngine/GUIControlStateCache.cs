using System;
using System.Collections.Generic;

namespace VaravEngine
{
    // State objects of immediate-mode controls, one per control id. Ids are never reused, so
    // entries are never removed. The dictionary is made by the class initialiser, so a control
    // asking for state outside any GUI pass still finds it.
    public sealed class GUIControlStateCache
    {
        static Dictionary<int, object> stateObjects = new Dictionary<int, object>();

        public GUIControlStateCache()
        {
        }

        // The stored object when its type is exactly t; otherwise a new t replaces the entry.
        public static object GetOrCreateStateObject(Type t, int controlID)
        {
            object stored;
            if (stateObjects.TryGetValue(controlID, out stored) && stored.GetType() == t)
                return stored;
            object created = Activator.CreateInstance(t);
            stateObjects[controlID] = created;
            return created;
        }

        // An id that never asked for state raises the dictionary's key-not-found error.
        public static object QueryStateObject(Type t, int controlID)
        {
            object stored = stateObjects[controlID];
            return t.IsInstanceOfType(stored) ? stored : null;
        }
    }
}

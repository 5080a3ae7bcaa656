using System;
using System.Reflection;

namespace VaravEngine
{
    // Calls by name for the engine when an argument needs reflection's conversion, such as a
    // coroutine started by name with a value that does not fit the parameter as it is. Exceptions
    // pass through to the engine, which logs them.
    static class SetupCoroutine
    {
        const BindingFlags kInstanceCall = BindingFlags.InvokeMethod | BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance;
        const BindingFlags kStaticCall = BindingFlags.InvokeMethod | BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Static;

        public static object InvokeMember(object behaviour, string name, object variable)
        {
            object[] args = null;
            if (variable != null)
                args = new object[] { variable };
            return behaviour.GetType().InvokeMember(name, kInstanceCall, null, behaviour, args, null, null, null);
        }

        public static object InvokeStatic(Type klass, string name, object variable)
        {
            object[] args = null;
            if (variable != null)
                args = new object[] { variable };
            return klass.InvokeMember(name, kStaticCall, null, null, args, null, null, null);
        }
    }
}

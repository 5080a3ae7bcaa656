using System;
using System.Reflection;

namespace VaravEngine
{
    public static class TypeLookup
    {
        // Null when the assembly does not load or has no such type.
        public static Type GetType(string typeName, string assemblyName)
        {
            try
            {
                return Assembly.Load(assemblyName).GetType(typeName);
            }
            catch (Exception)
            {
                return null;
            }
        }
    }

    public static class ReflectionLookups
    {
        const string kTypeName = "VaravEngine.Application";
        const string kAssemblyName = "VaravEngine";

        // A public method of the application class, looked up by name.
        public static MethodInfo GetNamedMethod(string name)
        {
            Type type = TypeLookup.GetType(kTypeName, kAssemblyName);
            if (type == null)
                throw new VaravException("Type " + kTypeName + " could not be found in " + kAssemblyName);
            MethodInfo method = type.GetMethod(name);
            if (method == null)
                throw new VaravException("Method could not be found: " + name);
            return method;
        }

        // The first eight bytes of a token as hexadecimal text.
        public static string FormatToken8(byte[] bytes)
        {
            if (bytes == null || bytes.Length < 8)
                return string.Empty;
            return string.Format("{0:x2}{1:x2}{2:x2}{3:x2}{4:x2}{5:x2}{6:x2}{7:x2}", bytes[0], bytes[1], bytes[2], bytes[3],
                                 bytes[4], bytes[5], bytes[6], bytes[7]);
        }

        // The player answers these without looking: it never runs editor code.
        public static bool IsEditorType(Type type) { return false; }
        public static bool IsEditorAssembly(Assembly assembly) { return false; }
        public static bool IsEditorMethod(MethodInfo method) { return false; }
        public static bool IsPlayerType(Type type) { return true; }
        public static bool IsPlayerAssembly(Assembly assembly) { return true; }
    }
}

using System;
using System.Collections.Generic;
using System.Reflection;
using NUnit.Framework;

namespace VaravTests
{
    // Lists the [Test] and [TestCase] methods of this assembly's fixtures and runs one case at a
    // time; the tear-down runs also after a failure, so no case leaves scene objects behind.
    public static class CaseRunner
    {
        sealed class Case
        {
            public string Name;
            public Type Fixture;
            public MethodInfo Method;
            public object[] Arguments;
        }

        static List<Case> cases;

        static List<Case> Cases()
        {
            if (cases != null)
                return cases;
            cases = new List<Case>();
            foreach (Type type in typeof(CaseRunner).Assembly.GetTypes())
            {
                if (type.GetCustomAttributes(typeof(TestFixtureAttribute), true).Length == 0)
                    continue;
                foreach (MethodInfo method in type.GetMethods(BindingFlags.Public | BindingFlags.Instance))
                {
                    if (method.GetCustomAttributes(typeof(TestAttribute), true).Length != 0)
                        cases.Add(new Case { Name = type.Name + "." + method.Name, Fixture = type, Method = method, Arguments = new object[0] });
                    foreach (TestCaseAttribute tc in method.GetCustomAttributes(typeof(TestCaseAttribute), true))
                    {
                        string[] parts = new string[tc.Arguments.Length];
                        for (int i = 0; i < parts.Length; i++)
                            parts[i] = tc.Arguments[i] == null ? "null" : tc.Arguments[i].ToString();
                        cases.Add(new Case { Name = type.Name + "." + method.Name + "(" + string.Join(", ", parts) + ")",
                                             Fixture = type, Method = method, Arguments = tc.Arguments });
                    }
                }
            }
            cases.Sort((a, b) => string.CompareOrdinal(a.Name, b.Name));
            return cases;
        }

        public static string[] ListCases()
        {
            List<Case> all = Cases();
            string[] names = new string[all.Count];
            for (int i = 0; i < all.Count; i++)
                names[i] = all[i].Name;
            return names;
        }

        // Null when the case passed, otherwise why it failed.
        public static string RunCase(string name)
        {
            Case c = Cases().Find(x => x.Name == name);
            if (c == null)
                return "no such case";
            object fixture = Activator.CreateInstance(c.Fixture);
            string failure = null;
            try
            {
                InvokeMarked(fixture, typeof(SetUpAttribute));
                c.Method.Invoke(fixture, Convert(c.Method, c.Arguments));
            }
            catch (Exception e)
            {
                failure = Describe(e);
            }
            try
            {
                InvokeMarked(fixture, typeof(TearDownAttribute));
            }
            catch (Exception e)
            {
                failure = failure ?? Describe(e);
            }
            return failure;
        }

        static string Describe(Exception e)
        {
            if (e is TargetInvocationException && e.InnerException != null)
                e = e.InnerException;
            if (e is AssertionException)
                return e.Message;
            return e.GetType().FullName + ": " + e.Message + "\n" + e.StackTrace;
        }

        static void InvokeMarked(object fixture, Type attribute)
        {
            foreach (MethodInfo m in fixture.GetType().GetMethods(BindingFlags.Public | BindingFlags.Instance))
                if (m.GetCustomAttributes(attribute, true).Length != 0)
                    m.Invoke(fixture, null);
        }

        // Attribute arguments come as the literal's type: widen them to the parameters' types.
        static object[] Convert(MethodInfo method, object[] args)
        {
            ParameterInfo[] parameters = method.GetParameters();
            object[] converted = new object[args.Length];
            for (int i = 0; i < args.Length; i++)
            {
                Type target = parameters[i].ParameterType;
                object value = args[i];
                if (value != null && target != value.GetType() && value is IConvertible && typeof(IConvertible).IsAssignableFrom(target))
                    value = System.Convert.ChangeType(value, target, System.Globalization.CultureInfo.InvariantCulture);
                converted[i] = value;
            }
            return converted;
        }
    }
}

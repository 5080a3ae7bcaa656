using System;
using System.Collections.Generic;
using System.Reflection;
using NUnit.Framework;

namespace VaravTests
{
    // Lists the [Test] and [TestCase] methods of the fixtures of the assembly it is compiled into and
    // runs one case at a time, so that the native host reports every case on its own; the tear-down
    // runs also after a failure, so no case leaves scene objects behind.
    public static class TestRunner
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
            foreach (Type type in typeof(TestRunner).Assembly.GetTypes())
            {
                if (type.GetCustomAttributes(typeof(TestFixtureAttribute), true).Length == 0)
                    continue;
                foreach (MethodInfo method in type.GetMethods(BindingFlags.Public | BindingFlags.Instance))
                {
                    if (method.GetCustomAttributes(typeof(TestAttribute), true).Length != 0)
                        cases.Add(new Case { Name = type.Name + "." + method.Name, Fixture = type, Method = method, Arguments = new object[0] });
                    foreach (TestCaseAttribute tc in method.GetCustomAttributes(typeof(TestCaseAttribute), true))
                    {
                        string label = tc.TestName ?? FormatArguments(tc.Arguments);
                        cases.Add(new Case { Name = type.Name + "." + method.Name + "(" + label + ")", Fixture = type,
                                             Method = method, Arguments = tc.Arguments });
                    }
                }
            }
            cases.Sort((a, b) => string.CompareOrdinal(a.Name, b.Name));
            return cases;
        }

        static string FormatArguments(object[] args)
        {
            string[] parts = new string[args.Length];
            for (int i = 0; i < args.Length; i++)
                parts[i] = args[i] == null ? "null" : args[i].ToString();
            return string.Join(", ", parts);
        }

        public static string[] ListTests()
        {
            List<Case> all = Cases();
            string[] names = new string[all.Count];
            for (int i = 0; i < all.Count; i++)
                names[i] = all[i].Name;
            return names;
        }

        // Null when the case passed, otherwise why it failed.
        public static string RunTest(string name)
        {
            Case c = Cases().Find(x => x.Name == name);
            if (c == null)
                return "no such test";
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

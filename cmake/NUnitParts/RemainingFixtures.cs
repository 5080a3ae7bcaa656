// Writes the fixtures of a test assembly that none of the given names takes in, one full name a
// line, for nunit-console's -runlist. A test assembly split into several ctest entries runs its
// named parts with -run and everything else from this list, so a fixture added later, or one
// whose part was renamed, still runs.
//
//   mono RemainingFixtures.exe <tests.dll> <out.txt> [<name>...]
//
// A name is a namespace or a fixture's full name, as -run takes it.
using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Reflection;

static class RemainingFixtures
{
    static readonly string[] TestAttributes = {
        "NUnit.Framework.TestAttribute", "NUnit.Framework.TestCaseAttribute",
        "NUnit.Framework.TestCaseSourceAttribute", "NUnit.Framework.TheoryAttribute" };

    static bool HasAttribute(IList<CustomAttributeData> attributes, params string[] names)
    {
        return attributes.Any(a => names.Contains(a.Constructor.DeclaringType.FullName));
    }

    static bool IsFixture(Type t)
    {
        if (!t.IsClass || t.IsAbstract || t.ContainsGenericParameters)
            return false;
        if (HasAttribute(CustomAttributeData.GetCustomAttributes(t), "NUnit.Framework.TestFixtureAttribute"))
            return true;
        const BindingFlags all = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance | BindingFlags.Static;
        for (Type k = t; k != null && k != typeof(object); k = k.BaseType)
            foreach (MethodInfo m in k.GetMethods(all | BindingFlags.DeclaredOnly))
                if (HasAttribute(CustomAttributeData.GetCustomAttributes(m), TestAttributes))
                    return true;
        return false;
    }

    static bool TakenIn(string fixture, string name)
    {
        return fixture == name || fixture.StartsWith(name + ".", StringComparison.Ordinal)
            || fixture.StartsWith(name + "+", StringComparison.Ordinal);
    }

    static int Main(string[] args)
    {
        if (args.Length < 2) {
            Console.Error.WriteLine("usage: RemainingFixtures <tests.dll> <out.txt> [<name>...]");
            return 2;
        }
        Assembly assembly = Assembly.LoadFrom(args[0]);
        string[] names = args.Skip(2).ToArray();
        Type[] types;
        try {
            types = assembly.GetTypes();
        } catch (ReflectionTypeLoadException e) {
            foreach (Exception l in e.LoaderExceptions)
                Console.Error.WriteLine(l.Message);
            return 1;
        }
        List<string> fixtures = types.Where(IsFixture).Select(t => t.FullName).OrderBy(n => n, StringComparer.Ordinal).ToList();
        foreach (string n in names)
            if (!fixtures.Any(f => TakenIn(f, n))) {
                // A part that runs nothing is a misspelt or stale name: fail the build, not the count.
                Console.Error.WriteLine("RemainingFixtures: no fixture of " + args[0] + " is under " + n);
                return 1;
            }
        List<string> rest = fixtures.Where(f => !names.Any(n => TakenIn(f, n))).ToList();
        if (rest.Count == 0) {
            Console.Error.WriteLine("RemainingFixtures: the named parts take in every fixture; drop the remainder entry");
            return 1;
        }
        File.WriteAllText(args[1], string.Join("\n", rest) + "\n");
        return 0;
    }
}

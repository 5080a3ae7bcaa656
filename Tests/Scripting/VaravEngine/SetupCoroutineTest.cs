using System;
using System.Reflection;
using NUnit.Framework;
using VaravEngine;

namespace VaravTests.ScriptApi
{
    class InvokeTarget
    {
        public string calls = "";

        string NoArguments() { calls += "none;"; return "none"; }
        public int Twice(int value) { calls += "int;"; return value * 2; }
        static string StaticNoArguments() { return "static none"; }
        public static double StaticHalf(double value) { return value / 2; }
        public static object Thrower(string text) { throw new InvalidOperationException(text); }
    }

    [TestFixture]
    public class SetupCoroutineTest
    {
        static readonly Type Setup = typeof(MonoBehaviour).Assembly.GetType("VaravEngine.SetupCoroutine");

        static object Call(string method, object first, string name, object value)
        {
            try
            {
                return Setup.GetMethod(method, BindingFlags.Public | BindingFlags.Static).Invoke(null, new object[] { first, name, value });
            }
            catch (TargetInvocationException e)
            {
                throw e.InnerException;
            }
        }

        [Test]
        public void InstanceMethodsAreCalledPrivateOnesToo()
        {
            InvokeTarget target = new InvokeTarget();
            Assert.AreEqual("none", Call("InvokeMember", target, "NoArguments", null), "a null value passes no arguments");
            Assert.AreEqual(42, Call("InvokeMember", target, "Twice", 21));
            Assert.AreEqual(10, Call("InvokeMember", target, "Twice", (byte)5), "reflection widens the value");
            Assert.AreEqual("none;int;int;", target.calls);
        }

        [Test]
        public void StaticMethodsAreCalledOnTheClass()
        {
            Assert.AreEqual("static none", Call("InvokeStatic", typeof(InvokeTarget), "StaticNoArguments", null));
            Assert.AreEqual(1.5, Call("InvokeStatic", typeof(InvokeTarget), "StaticHalf", 3));
        }

        [Test]
        public void ReflectionAndMethodExceptionsReachTheCaller()
        {
            InvokeTarget target = new InvokeTarget();
            Assert.Throws<MissingMethodException>(() => Call("InvokeMember", target, "Missing", null));
            Assert.Throws<MissingMethodException>(() => Call("InvokeMember", target, "Twice", null),
                                                  "a one-parameter method with no value");
            Assert.Throws<MissingMethodException>(() => Call("InvokeMember", target, "StaticHalf", 3),
                                                  "static methods are not found on instances");
            TargetInvocationException thrown = Assert.Throws<TargetInvocationException>(
                () => Call("InvokeStatic", typeof(InvokeTarget), "Thrower", "inner"));
            Assert.IsInstanceOf<InvalidOperationException>(thrown.InnerException);
        }
    }
}

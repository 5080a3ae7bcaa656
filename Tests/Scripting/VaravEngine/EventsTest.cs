using System;
using System.Collections.Generic;
using System.Reflection;
using NUnit.Framework;
using VaravEngine;
using VaravEngine.Events;
using EngineObject = VaravEngine.Object;

namespace VaravTests.Events
{
    // A listener the stored calls can name; every call leaves a line in the shared log.
    public class Listener : EngineObject
    {
        public static List<string> Log = new List<string>();
        public string Name;

        public Listener(string name) { Name = name; }

        public void Ping() { Log.Add(Name + ".Ping"); }
        public void TakeInt(int value) { Log.Add(Name + ".TakeInt " + value); }
        public void TakeFloat(float value) { Log.Add(Name + ".TakeFloat " + value); }
        public void TakeString(string value) { Log.Add(Name + ".TakeString " + value); }
        public void TakeObject(EngineObject value) { Log.Add(Name + ".TakeObject " + Describe(value)); }
        public void TakeListener(Listener value) { Log.Add(Name + ".TakeListener " + Describe(value)); }
        void Hidden(int value) { Log.Add(Name + ".Hidden " + value); }
        public static void StaticPing() { Log.Add("StaticPing"); }

        static string Describe(EngineObject value)
        {
            if ((object)value == null)
                return "null";
            Listener listener = value as Listener;
            return listener != null ? listener.Name : value.GetType().Name;
        }
    }

    public class DerivedListener : Listener
    {
        public DerivedListener(string name) : base(name) { }
    }

    public class Marker : EngineObject
    {
    }

    // Exposes the raw invoke, the way a subclass reaches it, to pass arguments of the wrong shape.
    public class RawIntEvent : VaravEvent<int>
    {
        public void InvokeRaw(object[] args) { Invoke(args); }
    }

    static class EventFixtures
    {
        static readonly FieldInfo PersistentCalls = typeof(EventBase).GetField("m_PersistentCalls", BindingFlags.NonPublic | BindingFlags.Instance);
        static readonly FieldInfo TypeName = typeof(CallArgumentStore).GetField("m_ObjectArgumentTypeName", BindingFlags.NonPublic | BindingFlags.Instance);
        static readonly FieldInfo InstanceID = typeof(EngineObject).GetField("m_InstanceID", BindingFlags.NonPublic | BindingFlags.Instance);
        static readonly FieldInfo CachedPtr = typeof(EngineObject).GetField("m_CachedPtr", BindingFlags.NonPublic | BindingFlags.Instance);
        static int nextID = 7000;

        // Bound the way the engine binds a handle, so that it compares as alive.
        public static T Alive<T>(T o) where T : EngineObject
        {
            InstanceID.SetValue(o, nextID++);
            CachedPtr.SetValue(o, new IntPtr(0x1000));
            return o;
        }

        public static void Kill(EngineObject o)
        {
            CachedPtr.SetValue(o, IntPtr.Zero);
        }

        public static PersistentCallList Stored(EventBase e)
        {
            return (PersistentCallList)PersistentCalls.GetValue(e);
        }

        public static void SetStoredTypeName(CallArgumentStore store, string name)
        {
            TypeName.SetValue(store, name);
        }

        // What the serializer does once the stored calls are read.
        public static void Loaded(EventBase e)
        {
            ((ISerializationCallbackReceiver)e).OnAfterDeserialize();
        }

        public static PersistentCall Add(EventBase e)
        {
            PersistentCallList list = Stored(e);
            list.AddListener();
            return list.GetListener(list.Count - 1);
        }
    }

    [TestFixture]
    public class EventsTest
    {
        Listener a;
        Listener b;

        [SetUp]
        public void MakeListeners()
        {
            Listener.Log.Clear();
            a = EventFixtures.Alive(new Listener("a"));
            b = EventFixtures.Alive(new Listener("b"));
        }

        static string Calls()
        {
            string text = string.Join(" | ", Listener.Log.ToArray());
            Listener.Log.Clear();
            return text;
        }

        [Test]
        public void StoredCallsRunBeforeRuntimeListenersEvenWhenAddedLater()
        {
            VaravEvent<int> e = new VaravEvent<int>();
            e.AddListener(b.TakeInt);
            EventFixtures.Add(e);
            EventFixtures.Stored(e).RegisterEventPersistentListener(0, a, "TakeInt");
            EventFixtures.Loaded(e);
            e.Invoke(5);
            Assert.AreEqual("a.TakeInt 5 | b.TakeInt 5", Calls());
        }

        [TestCase(PersistentCallMode.NoArgument, "Ping", "a.Ping")]
        [TestCase(PersistentCallMode.IntArgument, "TakeInt", "a.TakeInt 7")]
        [TestCase(PersistentCallMode.FloatArgument, "TakeFloat", "a.TakeFloat 2.5")]
        [TestCase(PersistentCallMode.StringArgument, "TakeString", "a.TakeString stored")]
        [TestCase(PersistentCallMode.IntArgument, "Hidden", "a.Hidden 7")]
        [TestCase(PersistentCallMode.StringArgument, "TakeInt", "")]
        [TestCase(PersistentCallMode.NoArgument, "Missing", "")]
        [TestCase((PersistentCallMode)9, "Ping", "")]
        public void EachModeBindsItsSignatureAndPassesItsStoredArgument(PersistentCallMode mode, string method, string expected)
        {
            VaravEvent<string> e = new VaravEvent<string>();
            PersistentCall call = EventFixtures.Add(e);
            EventFixtures.Stored(e).RegisterVoidPersistentListener(0, a, method);
            call.mode = mode;
            call.arguments.intArgument = 7;
            call.arguments.floatArgument = 2.5f;
            call.arguments.stringArgument = "stored";
            EventFixtures.Loaded(e);
            e.Invoke("from the event");
            Assert.AreEqual(expected, Calls());
        }

        [Test]
        public void AMethodOfABaseClassIsBound()
        {
            DerivedListener derived = EventFixtures.Alive(new DerivedListener("d"));
            VaravEvent e = new VaravEvent();
            EventFixtures.Add(e);
            EventFixtures.Stored(e).RegisterVoidPersistentListener(0, derived, "Ping");
            EventFixtures.Loaded(e);
            e.Invoke();
            Assert.AreEqual("d.Ping", Calls());
        }

        [Test]
        public void AnObjectArgumentWhoseTypeNoLongerResolvesBindsAnObjectParameter()
        {
            VaravEvent e = new VaravEvent();
            PersistentCall call = EventFixtures.Add(e);
            EventFixtures.Stored(e).RegisterObjectPersistentListener(0, a, b, "TakeObject");
            Assert.AreEqual(typeof(Listener).AssemblyQualifiedName, call.arguments.objectArgumentTypeName);
            EventFixtures.SetStoredTypeName(call.arguments, "Gone.Listener, GoneAssembly");
            EventFixtures.Loaded(e);
            e.Invoke();
            Assert.AreEqual("a.TakeObject b", Calls());
        }

        [Test]
        public void AStoredObjectOfTheWrongTypeIsPassedAsNull()
        {
            VaravEvent e = new VaravEvent();
            PersistentCall call = EventFixtures.Add(e);
            EventFixtures.Stored(e).RegisterObjectPersistentListener(0, a, EventFixtures.Alive(new Marker()), "TakeListener");
            EventFixtures.SetStoredTypeName(call.arguments, typeof(Listener).AssemblyQualifiedName);
            EventFixtures.Loaded(e);
            e.Invoke();
            Assert.AreEqual("a.TakeListener null", Calls());
        }

        [Test]
        public void AMissingOrDestroyedObjectArgumentStoresNoTypeName()
        {
            CallArgumentStore store = new CallArgumentStore();
            store.objectArgument = b;
            Assert.AreEqual(typeof(Listener).AssemblyQualifiedName, store.objectArgumentTypeName);
            store.objectArgument = null;
            Assert.AreEqual("", store.objectArgumentTypeName);
            Listener dead = EventFixtures.Alive(new Listener("dead"));
            EventFixtures.Kill(dead);
            store.objectArgument = dead;
            Assert.AreEqual("", store.objectArgumentTypeName);
            Assert.AreSame(dead, store.objectArgument);
        }

        [Test]
        public void ReadingTheStoredCallsAgainBindsEachOnce()
        {
            VaravEvent e = new VaravEvent();
            EventFixtures.Add(e);
            EventFixtures.Stored(e).RegisterVoidPersistentListener(0, a, "Ping");
            EventFixtures.Loaded(e);
            EventFixtures.Loaded(e);
            e.Invoke();
            Assert.AreEqual("a.Ping", Calls());
        }

        [Test]
        public void RemoveAllListenersKeepsTheStoredCalls()
        {
            VaravEvent e = new VaravEvent();
            EventFixtures.Add(e);
            EventFixtures.Stored(e).RegisterVoidPersistentListener(0, a, "Ping");
            EventFixtures.Loaded(e);
            e.AddListener(b.Ping);
            e.RemoveAllListeners();
            e.Invoke();
            Assert.AreEqual("a.Ping", Calls());
            Assert.AreEqual(1, e.GetPersistentEventCount());
        }

        [Test]
        public void RemoveListenerTakesOutOnlyThatTargetAndMethod()
        {
            VaravEvent<int> e = new VaravEvent<int>();
            e.AddListener(a.TakeInt);
            e.AddListener(b.TakeInt);
            e.AddListener(a.TakeInt);
            e.RemoveListener(a.TakeInt);
            e.Invoke(1);
            Assert.AreEqual("b.TakeInt 1", Calls());
        }

        [Test]
        public void AStaticDelegateAlwaysRunsAndAnInstanceDelegateWithoutTargetIsSkipped()
        {
            VaravEvent e = new VaravEvent();
            EventAction withoutTarget = (EventAction)Delegate.CreateDelegate(typeof(EventAction), null, typeof(Listener).GetMethod("Ping"));
            e.AddListener(withoutTarget);
            e.AddListener(Listener.StaticPing);
            e.Invoke();
            Assert.AreEqual("StaticPing", Calls());
        }

        [Test]
        public void AWrongArgumentRaisesAfterTheEarlierListenersRan()
        {
            RawIntEvent e = new RawIntEvent();
            EventFixtures.Add(e);
            EventFixtures.Stored(e).RegisterVoidPersistentListener(0, a, "Ping");
            EventFixtures.Loaded(e);
            e.AddListener(b.TakeInt);
            Assert.Throws<ArgumentException>(() => e.InvokeRaw(new object[] { "not an int" }));
            Assert.AreEqual("a.Ping", Calls());
            Assert.Throws<ArgumentException>(() => e.InvokeRaw(new object[] { 1, 2 }));
            Assert.AreEqual("a.Ping", Calls());
        }

        [Test]
        public void AListenerExceptionStopsTheRest()
        {
            VaravEvent e = new VaravEvent();
            e.AddListener(a.Ping);
            e.AddListener(() => { throw new InvalidOperationException("listener"); });
            e.AddListener(b.Ping);
            Assert.Throws<InvalidOperationException>(() => e.Invoke());
            Assert.AreEqual("a.Ping", Calls());
        }

        [Test]
        public void SwitchingAStoredCallOffAndOnRebindsAtOnce()
        {
            VaravEvent e = new VaravEvent();
            EventFixtures.Add(e);
            EventFixtures.Add(e);
            EventFixtures.Stored(e).RegisterVoidPersistentListener(0, a, "Ping");
            EventFixtures.Stored(e).RegisterVoidPersistentListener(1, b, "Ping");
            EventFixtures.Loaded(e);
            e.SetPersistentListenerState(0, false);
            e.Invoke();
            Assert.AreEqual("b.Ping", Calls());
            e.SetPersistentListenerState(0, true);
            e.Invoke();
            Assert.AreEqual("a.Ping | b.Ping", Calls());
        }

        [Test]
        public void AnUnregisteredStoredCallBindsNothingOnRebuild()
        {
            VaravEvent e = new VaravEvent();
            EventFixtures.Add(e);
            EventFixtures.Stored(e).RegisterVoidPersistentListener(0, a, "Ping");
            EventFixtures.Loaded(e);
            EventFixtures.Stored(e).UnregisterPersistentListener(0);
            Assert.IsNull((object)e.GetPersistentTarget(0));
            Assert.AreEqual("", e.GetPersistentMethodName(0));
            e.SetPersistentListenerState(0, true);
            e.Invoke();
            Assert.AreEqual("", Calls());
        }

        [Test]
        public void StoredCallAccessorsRejectIndicesOutsideTheList()
        {
            VaravEvent e = new VaravEvent();
            EventFixtures.Add(e);
            EventFixtures.Stored(e).RegisterVoidPersistentListener(0, a, "Ping");
            Assert.AreSame(a, e.GetPersistentTarget(0));
            Assert.AreEqual("Ping", e.GetPersistentMethodName(0));
            Assert.Throws<ArgumentOutOfRangeException>(() => e.GetPersistentTarget(1));
            Assert.Throws<ArgumentOutOfRangeException>(() => e.GetPersistentMethodName(-1));
        }

        [Test]
        public void RemoveListenersOfTheStoredListMatchesADestroyedTargetAsNull()
        {
            VaravEvent e = new VaravEvent();
            PersistentCallList list = EventFixtures.Stored(e);
            for (int i = 0; i < 3; i++)
                list.AddListener();
            list.RegisterVoidPersistentListener(0, a, "Ping");
            list.RegisterVoidPersistentListener(1, b, "Ping");
            list.RegisterIntPersistentListener(2, a, 1, "TakeInt");
            EventFixtures.Kill(a);
            list.RemoveListeners(null, "Ping");
            Assert.AreEqual(2, list.Count);
            Assert.AreSame(b, list.GetListener(0).target);
            Assert.AreEqual("TakeInt", list.GetListener(1).methodName);
        }

        [Test]
        public void ValidMethodSearchNeedsExactTypesAndStopsBeforeSystemObject()
        {
            Assert.IsNotNull(EventBase.GetValidMethodInfo(a, "Hidden", new Type[] { typeof(int) }));
            Assert.IsNull(EventBase.GetValidMethodInfo(a, "Hidden", new Type[] { typeof(long) }));
            Assert.IsNull(EventBase.GetValidMethodInfo(new object(), "ToString", new Type[0]));
            Assert.IsNull(EventBase.GetValidMethodInfo(null, "Ping", new Type[0]));
        }

        [Test]
        public void FourArgumentsArriveInOrder()
        {
            VaravEvent<int, string, float, Listener> e = new VaravEvent<int, string, float, Listener>();
            e.AddListener((i, s, f, l) => Listener.Log.Add(i + " " + s + " " + f + " " + l.Name));
            e.Invoke(1, "two", 3.5f, b);
            Assert.AreEqual("1 two 3.5 b", Calls());
        }

        [Test]
        public void ToStringNamesTheEventType()
        {
            StringAssert.EndsWith(" " + typeof(VaravEvent<int>).FullName, new VaravEvent<int>().ToString());
        }
    }
}

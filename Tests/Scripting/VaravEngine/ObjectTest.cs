using System;
using NUnit.Framework;
using VaravEngine;
using EngineObject = VaravEngine.Object;

namespace VaravTests.Objects
{
    [TestFixture]
    public class ObjectEqualityTest
    {
        [Test]
        public void NullAndDeadHandlesAreAllEqual()
        {
            EngineObject none = null;
            EngineObject deadA = ObjectHandles.Make(5, false);
            EngineObject deadB = ObjectHandles.Make(7, false);
            Assert.IsTrue(none == null);
            Assert.IsTrue(deadA == null);
            Assert.IsTrue(null == deadA);
            Assert.IsTrue(deadA == deadB);
            Assert.IsFalse(deadA != deadB);
            Assert.IsFalse(deadA);
        }

        [Test]
        public void TwoHandlesOfOneObjectAreEqualAndHashAlike()
        {
            EngineObject a = ObjectHandles.Make(42, true);
            EngineObject b = ObjectHandles.Make(42, true);
            Assert.IsTrue(a == b);
            Assert.IsTrue(a.Equals(b));
            Assert.AreEqual(a.GetHashCode(), b.GetHashCode());
            Assert.AreEqual(42, a.GetHashCode());
            Assert.IsTrue(a != ObjectHandles.Make(43, true));
            Assert.IsTrue(a);
            Assert.IsTrue(a != null);
        }

        [Test]
        public void LiveAndDeadDiffer()
        {
            EngineObject live = ObjectHandles.Make(42, true);
            EngineObject dead = ObjectHandles.Make(42, false);
            Assert.IsFalse(live == dead);
            Assert.IsFalse(dead == live);
        }

        [Test]
        public void EqualsWithSomethingElseIsTheDeadTest()
        {
            Assert.IsFalse(ObjectHandles.Make(42, true).Equals("x"));
            Assert.IsTrue(ObjectHandles.Make(42, false).Equals("x"));
        }

        [Test]
        public void InstantiateRefusesANullReference()
        {
            Assert.Throws<ArgumentException>(() => EngineObject.Instantiate(null));
            Assert.Throws<ArgumentException>(() => EngineObject.Instantiate(null, Vector3.Zero, Quaternion.Identity));
        }
    }

    [TestFixture]
    public class ObjectNativeTest
    {
        int id;
        EngineObject handle;

        [SetUp]
        public void MakeObject()
        {
            id = NativeObjects.CreateGameObject("Lamp");
            handle = ObjectHandles.Bind(id, NativeObjects.Address(id));
        }

        [TearDown]
        public void DestroyObject()
        {
            if (NativeObjects.Address(id) != IntPtr.Zero)
                NativeObjects.Destroy(id);
        }

        [Test]
        public void NameTravelsBothWays()
        {
            Assert.AreEqual("Lamp", handle.name);
            handle.name = "Lampe \u00e9t\u00e9";
            Assert.AreEqual("Lampe \u00e9t\u00e9", handle.name);
            Assert.AreEqual("Lampe \u00e9t\u00e9 (VaravEngine.GameObject)", handle.ToString());
        }

        [Test]
        public void HideFlagsKeepFourBits()
        {
            handle.hideFlags = HideFlags.DontSave | HideFlags.HideInHierarchy;
            Assert.AreEqual(HideFlags.DontSave | HideFlags.HideInHierarchy, handle.hideFlags);
            handle.hideFlags = (HideFlags)0x35;
            Assert.AreEqual((HideFlags)0x5, handle.hideFlags);
        }

        [Test]
        public void HandleWithoutAddressResolvesItsInstanceID()
        {
            EngineObject byID = ObjectHandles.Make(id, false);
            Assert.IsTrue(byID);
            Assert.IsTrue(byID == handle);
            Assert.AreEqual("Lamp", byID.name);
        }

        [Test]
        public void DestroyedObjectBehavesAsNull()
        {
            NativeObjects.Destroy(id);
            ObjectHandles.Kill(handle);
            Assert.IsTrue(handle == null);
            Assert.IsFalse(handle);
            Assert.AreEqual("null", handle.ToString());
            Assert.AreEqual(id, handle.GetInstanceID());
            NullReferenceException e = Assert.Throws<NullReferenceException>(() => { string n = handle.name; });
            Assert.AreEqual("", e.Message);
            Assert.Throws<NullReferenceException>(() => handle.hideFlags = HideFlags.None);
        }

        [Test]
        public void DestroyedObjectStaysAliveUntilTheDelayedCallsRun()
        {
            EngineObject byID = ObjectHandles.Make(id, false);
            EngineObject.Destroy(byID);
            Assert.IsTrue(byID);
            NativeObjects.RunDelayedCalls();
            Assert.IsFalse(byID);
            Assert.AreEqual(IntPtr.Zero, NativeObjects.Address(id));
            Assert.AreEqual(id, byID.GetInstanceID());
        }

        [Test]
        public void DelayedDestroyWaitsForItsTime()
        {
            EngineObject byID = ObjectHandles.Make(id, false);
            EngineObject.DestroyObject(byID, 1000f);
            NativeObjects.RunDelayedCalls();
            Assert.IsTrue(byID);
        }

        [Test]
        public void DestroyImmediateDestroysAtOnce()
        {
            EngineObject byID = ObjectHandles.Make(id, false);
            EngineObject.DestroyImmediate(byID);
            Assert.IsFalse(byID);
        }

        [Test]
        public void DestroyingNothingDoesNothing()
        {
            EngineObject.Destroy(null);
            EngineObject.Destroy(ObjectHandles.Make(0, false));
            EngineObject.DestroyImmediate(null);
            EngineObject.DontDestroyOnLoad(null);
            NativeObjects.RunDelayedCalls();
            Assert.AreNotEqual(IntPtr.Zero, NativeObjects.Address(id));
        }

        [Test]
        public void InstantiateOfADeadHandleThrowsWithAnEmptyMessage()
        {
            EngineObject dead = ObjectHandles.Make(id + 1000, false);
            NullReferenceException e = Assert.Throws<NullReferenceException>(() => EngineObject.Instantiate(dead));
            Assert.AreEqual("", e.Message);
            Assert.Throws<NullReferenceException>(() => EngineObject.Instantiate(dead, Vector3.Zero, Quaternion.Identity));
        }

        [Test]
        public void InstanceMembersOnANullReferenceThrowBeforeTheEngine()
        {
            EngineObject none = null;
            Assert.Throws<NullReferenceException>(() => { string n = none.name; });
            Assert.Throws<NullReferenceException>(() => none.ToString());
        }
    }
}

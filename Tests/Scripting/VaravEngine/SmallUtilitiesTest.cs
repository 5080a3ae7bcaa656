using System;
using System.Reflection;
using NUnit.Framework;
using VaravEngine;

namespace VaravTests.Utilities
{
    [TestFixture]
    public class NativeHandleReferenceTest
    {
        class Handle : NativeHandleReference
        {
            public Handle(long pointer) { m_PtrField.SetValue(this, new IntPtr(pointer)); }
        }

        class Other
        {
        }

        static readonly FieldInfo m_PtrField = typeof(NativeHandleReference).GetField("m_Ptr", BindingFlags.NonPublic | BindingFlags.Instance);

        [Test]
        public void AZeroPointerEqualsNullAndIsFalse()
        {
            Handle zero = new Handle(0);
            Assert.IsTrue(zero == null);
            Assert.IsTrue(null == zero);
            Assert.IsFalse(zero != null);
            Assert.IsFalse(zero);
            Assert.IsTrue(zero.Equals(null));
            Assert.IsTrue(zero.Equals(new Other()));
        }

        [Test]
        public void LiveHandlesCompareByPointer()
        {
            Handle a = new Handle(0x1234);
            Assert.IsTrue(a);
            Assert.IsFalse(a == null);
            Assert.IsTrue(a == new Handle(0x1234));
            Assert.IsTrue(a != new Handle(0x1235));
            Assert.IsTrue(a != new Handle(0));
            Assert.IsFalse(a.Equals(new Other()));
        }

        [Test]
        public void AHashOfAPointerAboveFourGigabytesDoesNotOverflow()
        {
            Assert.AreEqual(5, new Handle(0x100000005L).GetHashCode());
            Assert.AreEqual(0x1234, new Handle(0x1234).GetHashCode());
        }
    }

    [TestFixture]
    public class LookupsTest
    {
        [Test]
        public void TypeLookupAnswersNullForAnythingMissing()
        {
            Assert.AreEqual(typeof(Vector3), TypeLookup.GetType("VaravEngine.Vector3", "VaravEngine"));
            Assert.IsNull(TypeLookup.GetType("VaravEngine.Missing", "VaravEngine"));
            Assert.IsNull(TypeLookup.GetType("VaravEngine.Vector3", "NoSuchAssembly"));
            Assert.IsNull(TypeLookup.GetType("VaravEngine.Vector3", null));
        }

        [Test]
        public void NamedMethodsAreFoundOrNamedInTheFailure()
        {
            Assert.AreEqual("Quit", ReflectionLookups.GetNamedMethod("Quit").Name);
            VaravException missing = Assert.Throws<VaravException>(() => ReflectionLookups.GetNamedMethod("NoSuchMethod"));
            StringAssert.EndsWith("NoSuchMethod", missing.Message);
        }

        [TestCase(null, "")]
        [TestCase(new byte[] { 1, 2, 3, 4, 5, 6, 7 }, "")]
        [TestCase(new byte[] { 0, 1, 0x0a, 0x7f, 0x80, 0xab, 0xcd, 0xff, 0x99 }, "00010a7f80abcdff")]
        public void TokensShowTheirFirstEightBytes(byte[] bytes, string expected)
        {
            Assert.AreEqual(expected, ReflectionLookups.FormatToken8(bytes));
        }
    }

    [TestFixture]
    public class NeighbourMembersTest
    {
        [SetUp]
        public void ClearLog()
        {
            LogCapture.Clear();
        }

        // The clip lookup is not registered in this host, so reaching the engine would throw.
        [Test]
        public void AZeroedAnimationInfoHasNoClipAndNoWeight()
        {
            AnimationInfo info = new AnimationInfo();
            Assert.IsNull(info.clip);
            Assert.AreEqual(0.0f, info.weight);
        }

        [Test]
        public void EveryNetworkPlayerLogsAnErrorAndIsPlayerZero()
        {
            NetworkPlayer first = new NetworkPlayer("10.0.0.1", 25000);
            NetworkPlayer second = new NetworkPlayer("10.0.0.2", 7);
            FieldInfo index = typeof(NetworkPlayer).GetField("index", BindingFlags.NonPublic | BindingFlags.Instance);
            Assert.AreEqual(0, index.GetValue(first));
            Assert.AreEqual(0, index.GetValue(second));
            Assert.AreEqual(2, LogCapture.Count());
            Assert.AreEqual(0x4100, LogCapture.Mode(0));
            Assert.AreEqual(0x4100, LogCapture.Mode(1));
        }

        [Test]
        public void ASliderHandlerKeepsExactlyWhatItWasGiven()
        {
            Type type = typeof(VaravEngine.Object).Assembly.GetType("VaravEngine.SliderHandler");
            Rect position = new Rect(1, 2, 30, 40);
            object handler = Activator.CreateInstance(type, position, 5.0f, 1.0f, 2.0f, 2.0f, null, null, true, 17);
            object[] expected = { position, 5.0f, 1.0f, 2.0f, 2.0f, null, null, true, 17 };
            FieldInfo[] fields = type.GetFields(BindingFlags.NonPublic | BindingFlags.Instance);
            Assert.AreEqual(expected.Length, fields.Length);
            for (int i = 0; i < fields.Length; i++)
                Assert.AreEqual(expected[i], fields[i].GetValue(handler), fields[i].Name);
        }
    }
}

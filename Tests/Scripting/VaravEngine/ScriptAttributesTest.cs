using System;
using System.Reflection;
using NUnit.Framework;
using VaravEngine;

namespace VaravTests.ScriptApi
{
    [TestFixture]
    public class ScriptAttributesTest
    {
        [Test]
        public void RequiredComponentsKeepTheTypesInFieldOrder()
        {
            RequiredComponentsAttribute one = new RequiredComponentsAttribute(typeof(int));
            Assert.AreEqual(typeof(int), one.m_Type0);
            Assert.IsNull(one.m_Type1);
            Assert.IsNull(one.m_Type2);
            RequiredComponentsAttribute three = new RequiredComponentsAttribute(typeof(int), typeof(string), typeof(float));
            Assert.AreEqual(new Type[] { typeof(int), typeof(string), typeof(float) },
                            new Type[] { three.m_Type0, three.m_Type1, three.m_Type2 });
            FieldInfo[] fields = typeof(RequiredComponentsAttribute).GetFields(BindingFlags.Public | BindingFlags.Instance);
            Assert.AreEqual(new string[] { "m_Type0", "m_Type1", "m_Type2" }, Array.ConvertAll(fields, f => f.Name));
        }

        [Test]
        public void MenuAttributesStoreWhatTheyAreGiven()
        {
            ComponentMenuPathAttribute pathOnly = new ComponentMenuPathAttribute("Home/Lights");
            Assert.AreEqual("Home/Lights", pathOnly.path);
            Assert.AreEqual(0, pathOnly.order);
            ComponentMenuPathAttribute ordered = new ComponentMenuPathAttribute("Home/Doors", 7);
            Assert.AreEqual("Home/Doors", ordered.path);
            Assert.AreEqual(7, ordered.order);
            Assert.AreEqual("Reset", new InspectorMenuItemAttribute("Reset").itemName);
        }

        [Test]
        public void RequiredComponentsMayRepeatOnAClass()
        {
            AttributeUsageAttribute usage = (AttributeUsageAttribute)Attribute.GetCustomAttribute(
                typeof(RequiredComponentsAttribute), typeof(AttributeUsageAttribute));
            Assert.IsTrue(usage.AllowMultiple);
        }

        [Test]
        public void SerializationMarkersAreFoundOnTheirFields()
        {
            FieldInfo hidden = typeof(MarkedFields).GetField("hidden");
            FieldInfo kept = typeof(MarkedFields).GetField("kept", BindingFlags.NonPublic | BindingFlags.Instance);
            Assert.AreEqual(1, hidden.GetCustomAttributes(typeof(HideInInspector), false).Length);
            Assert.AreEqual(1, kept.GetCustomAttributes(typeof(SerializeField), false).Length);
            Assert.AreEqual(1, typeof(MarkedFields).GetCustomAttributes(typeof(SerializePrivateVariables), false).Length);
        }

        [SerializePrivateVariables]
        class MarkedFields
        {
            [HideInInspector] public int hidden;
            [SerializeField] int kept;

            public int Kept()
            {
                return kept;
            }
        }
    }
}

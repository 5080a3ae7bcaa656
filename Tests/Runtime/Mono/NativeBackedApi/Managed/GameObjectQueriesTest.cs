using System;
using NUnit.Framework;
using VaravEngine;

namespace VaravTests
{
    [TestFixture]
    public class GameObjectQueriesTest
    {
        [TearDown]
        public void End()
        {
            Scene.DestroyAll();
        }

        [Test]
        public void ObjectTextNamesTheEngineType()
        {
            Transform t = Scene.Create("Cube");
            Assert.AreEqual("Cube (VaravEngine.Transform)", Queries.ObjectToString(t));
            Assert.AreEqual("null", Queries.ObjectToString(null));
            Scene.DestroyLeaf(t);
            Assert.AreEqual("null", Queries.ObjectToString(t));
        }

        [TestCase("Untagged", 0)]
        [TestCase("MainCamera", 5)]
        [TestCase("Player", 6)]
        public void TagNamesGiveTheirNumbers(string name, int number)
        {
            Assert.AreEqual(number, Queries.TagNumber(name));
        }

        [TestCase("Enemy")]
        [TestCase("maincamera")]
        [TestCase("")]
        public void AnUndefinedTagRaises(string name)
        {
            // Without the scripting manager the engine raises the base type of VaravException.
            Exception e = Assert.Catch<Exception>(delegate { Queries.TagNumber(name); });
            Assert.AreEqual("Tag: " + name + " is not defined!", e.Message);
        }
    }
}

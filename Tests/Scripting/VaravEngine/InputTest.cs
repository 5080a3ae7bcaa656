using System;
using NUnit.Framework;
using VaravEngine;

namespace VaravTests.Platform
{
    // The managed members as scripts call them, over an input store without touches or samples.
    [TestFixture]
    public class InputTest
    {
        [Test]
        public void NoFingerGivesAnEmptyArrayAndEveryIndexIsOutOfBounds()
        {
            Assert.AreEqual(0, Input.touchCount);
            Assert.AreEqual(0, Input.touches.Length);
            Assert.AreEqual(0, Input.GetAllAccelerationEvents().Length);
            Assert.AreEqual("Index out of bounds.", Assert.Catch(() => Input.GetTouch(0)).Message);
            Assert.AreEqual("Index out of bounds.", Assert.Catch(() => Input.GetAccelerationEvent(0)).Message);
        }

        [Test]
        public void KeyCodeZeroIsFalseAndCodesPastTheTableRaise()
        {
            Assert.IsFalse(Input.GetKey(KeyCode.None));
            Assert.IsFalse(Input.GetKeyDown(KeyCode.Mouse0));
            Assert.AreEqual("Invalid KeyCode enum.", Assert.Catch(() => Input.GetKeyUp((KeyCode)570)).Message);
            Assert.AreEqual("Input Key named: nokey is unknown", Assert.Catch(() => Input.GetKey("nokey")).Message);
        }

        [Test]
        public void VectorsComeBackByValue()
        {
            Vector3 acceleration = Input.acceleration;
            Assert.AreEqual(0f, acceleration.x);
            Assert.AreEqual(0f, acceleration.z);
            Assert.AreEqual(0f, Input.mousePosition.z);
            Assert.IsTrue(Input.mousePresent);
            Assert.AreSame(Input.compass, Input.compass);
            Assert.AreEqual(0f, Input.compass.rawVector.y);
            Quaternion still = Input.GetDeviceRotation(3);
            Assert.AreEqual(1f, still.w);
        }
    }
}

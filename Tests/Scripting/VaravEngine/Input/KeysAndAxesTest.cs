using NUnit.Framework;
using VaravEngine;

namespace VaravTests.Platform
{
    // Keys by code and by name, mouse buttons and axes over the input manager's key state.
    [TestFixture]
    public class KeysAndAxesTest
    {
        [SetUp] public void Begin() { InputStore.Begin(); }
        [TearDown] public void End() { InputStore.End(); }

        [Test]
        public void CodeZeroIsFalseAndCodesOutsideTheTableRaise()
        {
            InputStore.Key(0, true);
            Assert.IsFalse(Input.GetKey((KeyCode)0));
            Assert.IsFalse(Input.GetKeyDown(KeyCode.None));
            foreach (int code in new[] { 570, -1 })
            {
                Assert.AreEqual("Invalid KeyCode enum.", Assert.Throws<VaravException>(() => Input.GetKey((KeyCode)code)).Message, "held " + code);
                Assert.AreEqual("Invalid KeyCode enum.", Assert.Throws<VaravException>(() => Input.GetKeyDown((KeyCode)code)).Message, "down " + code);
                Assert.AreEqual("Invalid KeyCode enum.", Assert.Throws<VaravException>(() => Input.GetKeyUp((KeyCode)code)).Message, "up " + code);
            }
            Assert.IsFalse(Input.GetKey((KeyCode)569), "the last code is valid");
        }

        [Test]
        public void AnUnknownNameRaisesWithTheName()
        {
            Assert.AreEqual("Input Key named: nosuch is unknown", Assert.Throws<VaravException>(() => Input.GetKey("nosuch")).Message);
            Assert.AreEqual("Input Key named: A is unknown", Assert.Throws<VaravException>(() => Input.GetKeyDown("A")).Message, "names match letter case");
            Assert.AreEqual("Input Key named:  is unknown", Assert.Throws<VaravException>(() => Input.GetKeyUp("")).Message);
        }

        // The enumeration's names and the key-name table name the same codes.
        [Test]
        public void CodeAndNameOverloadsReadTheSameKey()
        {
            object[][] keys =
            {
                new object[] { KeyCode.A, "a" },
                new object[] { KeyCode.Space, "space" },
                new object[] { KeyCode.Alpha7, "7" },
                new object[] { KeyCode.Keypad3, "[3]" },
                new object[] { KeyCode.KeypadEnter, "enter" },
                new object[] { KeyCode.UpArrow, "up" },
                new object[] { KeyCode.F12, "f12" },
                new object[] { KeyCode.LeftShift, "left shift" },
                new object[] { KeyCode.Mouse2, "mouse 2" },
                new object[] { KeyCode.JoystickButton19, "joystick button 19" },
                new object[] { KeyCode.Joystick11Button19, "joystick 11 button 19" },
            };
            foreach (object[] key in keys)
            {
                KeyCode code = (KeyCode)key[0];
                string name = (string)key[1];
                Assert.IsFalse(Input.GetKey(code), name);
                Assert.IsFalse(Input.GetKey(name), name);
                InputStore.Key((int)code, true);
                Assert.IsTrue(Input.GetKey(code), name);
                Assert.IsTrue(Input.GetKey(name), name);
                Assert.IsTrue(Input.GetKeyDown(code), name);
                Assert.IsTrue(Input.GetKeyDown(name), name);
                Assert.IsFalse(Input.GetKeyUp(code), name);
                InputStore.Key((int)code, false);
                Assert.IsTrue(Input.GetKeyUp(code), name);
                Assert.IsTrue(Input.GetKeyUp(name), name);
            }
            Assert.AreEqual(569, (int)KeyCode.Joystick11Button19);
        }

        // Button n is key 323 + n; a button whose code leaves the table is never held.
        [Test]
        public void MouseButtonsFollowTheirKeysAndButtonsPastTheTableAreFalse()
        {
            Assert.IsFalse(Input.GetMouseButton(0));
            InputStore.Key(323, true);
            InputStore.Key(322, true);
            Assert.IsTrue(Input.GetMouseButton(0));
            Assert.IsTrue(Input.GetMouseButtonDown(0));
            Assert.IsFalse(Input.GetMouseButtonUp(0));
            Assert.IsFalse(Input.GetMouseButton(1));
            foreach (int button in new[] { 300, 247, -1, -323, int.MaxValue })
            {
                Assert.IsFalse(Input.GetMouseButton(button), "held " + button);
                Assert.IsFalse(Input.GetMouseButtonDown(button), "down " + button);
                Assert.IsFalse(Input.GetMouseButtonUp(button), "up " + button);
            }
            InputStore.Key(569, true);
            Assert.IsTrue(Input.GetMouseButton(246), "323 + 246 is the last code");
        }

        [Test]
        public void UnknownAxesReadZeroAndTheMouseLiesInThePlane()
        {
            Assert.AreEqual(0f, Input.GetAxis("no such axis"));
            Assert.AreEqual(0f, Input.GetAxisRaw("no such axis"));
            Assert.IsFalse(Input.GetButton("no such axis"));
            Assert.IsFalse(Input.GetButtonDown("no such axis"));
            Assert.IsFalse(Input.GetButtonUp("no such axis"));
            Input.ResetInputAxes();

            InputStore.Mouse(3.5f, 4.25f);
            Assert.AreEqual(new Vector3(3.5f, 4.25f, 0f), Input.mousePosition);
            Assert.IsTrue(Input.mousePresent);
        }

        // Each property reaches its own call: a getter bound to another switch reads the wrong one.
        [Test]
        public void SwitchesKeepWhatWasSetAndAnyKeyFollowsTheKeys()
        {
            foreach (bool on in new[] { true, false })
            {
                Input.multiTouchEnabled = on;
                Input.simulateMouseWithTouches = !on;
                Input.eatKeyPressOnTextFieldFocus = on;
                Input.compensateSensors = !on;
                Assert.AreEqual(on, Input.multiTouchEnabled);
                Assert.AreEqual(!on, Input.simulateMouseWithTouches);
                Assert.AreEqual(on, Input.eatKeyPressOnTextFieldFocus);
                Assert.AreEqual(!on, Input.compensateSensors);
            }
            Input.imeCompositionMode = IMECompositionMode.Off;
            Assert.AreEqual(IMECompositionMode.Off, Input.imeCompositionMode);
            Input.imeCompositionMode = (IMECompositionMode)7;
            Assert.AreEqual((IMECompositionMode)7, Input.imeCompositionMode, "stored unchanged");

            Assert.IsFalse(Input.anyKey);
            Assert.IsFalse(Input.anyKeyDown);
            InputStore.Key((int)KeyCode.Escape, true);
            Assert.IsTrue(Input.anyKey);
            Assert.IsTrue(Input.anyKeyDown);

            Assert.AreEqual("", Input.inputString);
            InputStore.Typed("hé");
            Assert.AreEqual("hé", Input.inputString);
            InputStore.Orientation(4);
            Assert.AreEqual(DeviceOrientation.LandscapeRight, Input.deviceOrientation);
            Assert.IsNotNull(Input.GetJoystickNames());
        }

        [Test]
        public void TheCompositionCursorGoesThroughItsTwoCalls()
        {
            Assert.AreEqual(new Vector2(0, 0), Input.compositionCursorPos);
            Input.compositionCursorPos = new Vector2(12.5f, -3f);
            Assert.AreEqual(new Vector2(12.5f, -3f), Input.compositionCursorPos);
        }
    }
}

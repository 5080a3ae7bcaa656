using System;
using System.Reflection;
using System.Runtime.CompilerServices;
using NUnit.Framework;
using VaravEngine;

namespace IMGUIScripts
{
    // The shell's on-screen keyboard: what it was last opened with ("text|type n|autocorrect or
    // not|line or lines|secure or plain", or "closed"), and the user's typing and finishing.
    public static class KeyboardHost
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string Opened();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Type(string text);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Finish();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Reset();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Compose(string text);

        // The cases share one GUI owner, so their fields share ids: every field drops the keyboard
        // a case left it, and no field is the hot one any more.
        public static void ForgetFields()
        {
            Type editState = typeof(GUI).Assembly.GetType("VaravEngine.TextEditor");
            var states = (System.Collections.IDictionary)typeof(GUIControlStateCache).GetField("stateObjects", BindingFlags.Static | BindingFlags.NonPublic).GetValue(null);
            foreach (object state in states.Values)
                if (state.GetType() == editState)
                    editState.GetField("onScreenKeyboard").SetValue(state, null);
            typeof(GUI).GetField("hotTextField", BindingFlags.Static | BindingFlags.NonPublic).SetValue(null, -1);
            Reset();
        }
    }

    // Text, text-area and password fields over made events and the shell's real keyboard.
    [TestFixture]
    public class GUITextFieldCases
    {
        const int MouseDown = 0, MouseUp = 1, KeyDown = 4, Repaint = 7, Layout = 8, Used = 12;
        static readonly Rect kFirst = new Rect(10, 10, 200, 30);
        static readonly Rect kSecond = new Rect(10, 50, 200, 30);
        static readonly Type kEditState = typeof(GUI).Assembly.GetType("VaravEngine.TextEditor");
        GUIStyle m_Style;

        [SetUp]
        public void MakeStyle()
        {
            SkinInternals.MasterEventCurrent();
            m_Style = new GUIStyle();
            KeyboardHost.Reset();
            ClipHost.TakeLog();
        }

        [TearDown]
        public void Restore()
        {
            GUIUtility.Internal_SetHotControl(0);
            GUIUtility.keyboardControl = 0;
            GUI.changed = false;
            KeyboardHost.ForgetFields();
            ClipHost.TakeLog();
        }

        static int HotTextField() { return (int)typeof(GUI).GetField("hotTextField", BindingFlags.Static | BindingFlags.NonPublic).GetValue(null); }

        static T EditField<T>(int id, string name)
        {
            object state = GUIUtility.QueryStateObject(kEditState, id);
            return (T)kEditState.GetField(name).GetValue(state);
        }

        // One pass of the given type over the two fields (the second only when its text is given);
        // what each answered, the event's type after them and the change flag at the end.
        string[] Pass(int type, float x, float y, string first, string second, out int typeAfter, out bool changed, int maxLength = -1)
        {
            GUIHost.BeginPass(type, x, y);
            try
            {
                string[] answers = new string[2];
                answers[0] = GUI.TextField(kFirst, first, maxLength, m_Style);
                if (second != null)
                    answers[1] = GUI.TextField(kSecond, second, m_Style);
                typeAfter = (int)Event.current.type;
                changed = GUI.changed;
                return answers;
            }
            finally
            {
                GUIHost.EndPass();
            }
        }

        string One(int type, float x, float y, string text, out bool changed)
        {
            int typeAfter;
            return Pass(type, x, y, text, null, out typeAfter, out changed)[0];
        }

        string One(int type, string text)
        {
            bool changed;
            return One(type, 0, 0, text, out changed);
        }

        [Test]
        public void AMaximumLengthCutsTheTextAtEveryEventAndMinusOneNever()
        {
            int[] types = {Layout, MouseDown, MouseUp, KeyDown, Repaint};
            foreach (int type in types)
            {
                int typeAfter;
                bool changed;
                string[] answers = Pass(type, 500, 500, "0123456789", "0123456789", out typeAfter, out changed, 4);
                Assert.AreEqual("0123", answers[0], "cut, event " + type);
                Assert.AreEqual("0123456789", answers[1], "no maximum, event " + type);
                GUIHost.BeginPass(type, 500, 500);
                Assert.AreEqual("01234", GUI.TextArea(kFirst, "0123456789", 5, m_Style), "text area, event " + type);
                Assert.AreEqual("0123456789", GUI.TextArea(kFirst, "0123456789", m_Style));
                Assert.AreEqual("012", GUI.TextField(kFirst, "0123456789", 3));
                GUIHost.EndPass();
            }
        }

        [Test]
        public void ATouchOpensThePlainKeyboardWithTheFieldsTextAndUsesTheTouch()
        {
            int typeAfter;
            bool changed;
            Pass(MouseDown, 20, 20, "living room", null, out typeAfter, out changed);
            Assert.AreEqual("living room|type 0|autocorrect|line|plain", KeyboardHost.Opened());
            Assert.AreEqual(Used, typeAfter);
            int id = HotTextField();
            Assert.AreEqual(id, GUIUtility.hotControl);
            Assert.AreEqual(id, GUIUtility.keyboardControl);
            Assert.IsNotNull(EditField<TouchScreenKeyboard>(id, "onScreenKeyboard"));
            Assert.AreEqual(id, EditField<int>(id, "controlID"));
            Assert.AreEqual(kFirst, EditField<Rect>(id, "position"));

            GUIHost.BeginPass(MouseDown, 20, 20);
            GUI.TextArea(kFirst, "two\nlines", m_Style);
            GUIHost.EndPass();
            Assert.AreEqual("two\nlines|type 0|autocorrect|lines|plain", KeyboardHost.Opened());
        }

        [Test]
        public void APressOutsideOpensNothingAndTakesNothing()
        {
            int typeAfter;
            bool changed;
            Pass(MouseDown, 20, 45, "hall", null, out typeAfter, out changed);
            Assert.AreEqual("closed", KeyboardHost.Opened());
            Assert.AreEqual(MouseDown, typeAfter);
            Assert.AreEqual(0, GUIUtility.hotControl);
        }

        [Test]
        public void EachRepaintCopiesTheKeyboardAndTheOneAfterDoneReportsTheChangeOnce()
        {
            bool changed;
            One(MouseDown, 20, 20, "lamp", out changed);
            KeyboardHost.Type("lamp 2");
            Assert.AreEqual("lamp", One(Layout, "lamp"), "only repaints copy");
            Assert.AreEqual("lamp 2", One(Repaint, 0, 0, "lamp", out changed));
            Assert.IsFalse(changed, "typing is no change yet");
            KeyboardHost.Type("lamp 3");
            Assert.AreEqual("lamp 3", One(Repaint, 0, 0, "lamp 2", out changed));
            Assert.IsFalse(changed);
            KeyboardHost.Type("lamp 4");
            KeyboardHost.Finish();
            Assert.AreEqual("lamp 4", One(Repaint, 0, 0, "lamp 3", out changed));
            Assert.IsTrue(changed, "the repaint after done");
            Assert.IsNull(EditField<TouchScreenKeyboard>(HotTextField(), "onScreenKeyboard"), "the keyboard is dropped");
            Assert.AreEqual("lamp 4", One(Repaint, 0, 0, "lamp 4", out changed));
            Assert.IsFalse(changed, "once");
            Assert.AreEqual(HotTextField(), GUIUtility.hotControl, "the field never lets go of the hot control itself");
        }

        [Test]
        public void TouchingASecondFieldDropsTheFirstFieldsKeyboard()
        {
            int typeAfter;
            bool changed;
            Pass(MouseDown, 20, 20, "first", "second", out typeAfter, out changed);
            int first = HotTextField();
            KeyboardHost.Type("typed");
            Assert.AreEqual(new[] {"typed", "second"}, Pass(Repaint, 0, 0, "first", "second", out typeAfter, out changed));
            Pass(MouseDown, 20, 60, "typed", "second", out typeAfter, out changed);
            Assert.AreNotEqual(first, HotTextField());
            Assert.IsNull(EditField<TouchScreenKeyboard>(first, "onScreenKeyboard"));
            Assert.AreEqual("second|type 0|autocorrect|line|plain", KeyboardHost.Opened());
            KeyboardHost.Type("other");
            Assert.AreEqual(new[] {"typed", "other"}, Pass(Repaint, 0, 0, "typed", "second", out typeAfter, out changed),
                            "the first no longer copies");
        }

        [Test]
        public void KeyEventsChangeNothing()
        {
            bool changed;
            One(MouseDown, 20, 20, "porch", out changed);
            KeyboardHost.Type("porch light");
            int typeAfter;
            string[] answers = Pass(KeyDown, 20, 20, "porch", null, out typeAfter, out changed);
            Assert.AreEqual("porch", answers[0]);
            Assert.AreEqual(KeyDown, typeAfter, "not used");
            Assert.IsFalse(changed);
        }

        [Test]
        public void TheFieldsRaiseOutsideOnGUI()
        {
            Assert.Throws<ArgumentException>(() => GUI.TextField(kFirst, "x", m_Style));
            Assert.Throws<ArgumentException>(() => GUI.TextField(kFirst, "x"));
            Assert.Throws<ArgumentException>(() => GUI.PasswordField(kFirst, "x", '*', m_Style));
        }

        static string Masked(int type, string password)
        {
            GUIHost.BeginPass(type, 0, 0);
            try
            {
                return (string)StyleInternals.CallStatic(typeof(GUI), "MaskedText", password, '*');
            }
            finally
            {
                GUIHost.EndPass();
            }
        }

        [TestCase(Repaint, "abc", "***")]
        [TestCase(MouseDown, "abcd", "****")]
        [TestCase(Layout, "abc", "abc")]
        [TestCase(KeyDown, "abc", "abc")]
        [TestCase(Layout, null, null)]
        public void TheMaskCoversWhatIsDrawnAndTouched(int type, string password, string expected)
        {
            Assert.AreEqual(expected, Masked(type, password));
        }

        string Password(int type, float x, float y, string password, bool changedBefore, out bool changed)
        {
            GUIHost.BeginPass(type, x, y);
            try
            {
                GUI.changed = changedBefore;
                string answer = GUI.PasswordField(kFirst, password, '*', m_Style);
                changed = GUI.changed;
                return answer;
            }
            finally
            {
                GUIHost.EndPass();
            }
        }

        [Test]
        public void APasswordOpensASecureKeyboardWithoutAutocorrectionAndIsAnsweredOnlyWhenDone()
        {
            bool changed;
            Assert.AreEqual("s3cret", Password(MouseDown, 20, 20, "s3cret", false, out changed));
            Assert.AreEqual("s3cret|type 0|no autocorrect|line|secure", KeyboardHost.Opened());
            KeyboardHost.Type("n3w");
            Assert.AreEqual("s3cret", Password(Repaint, 0, 0, "s3cret", false, out changed), "unfinished: the caller's password");
            Assert.IsFalse(changed);
            Assert.AreEqual("s3cret", Password(Repaint, 0, 0, "s3cret", true, out changed));
            Assert.IsTrue(changed, "an earlier change stays");
            KeyboardHost.Finish();
            Assert.AreEqual("n3w", Password(Repaint, 0, 0, "s3cret", false, out changed));
            Assert.IsTrue(changed);
            Assert.AreEqual("n3w", Password(Layout, 0, 0, "n3w", false, out changed));
            Assert.IsFalse(changed);
        }

        // What the field keeps for the rest of the run holds the mask, never the password.
        [Test]
        public void APasswordFieldsEditorHoldsNoPasswordAfterAnyEvent()
        {
            bool changed;
            Password(MouseDown, 20, 20, "s3cret", false, out changed);
            int id = HotTextField();
            int[] types = {Layout, MouseUp, KeyDown, Repaint, MouseDown};
            foreach (int type in types)
            {
                Password(type, 20, 20, "s3cret", false, out changed);
                Assert.AreEqual("******", EditField<GUIContent>(id, "content").text, "event " + type);
                Assert.IsNull(EditField<string>(id, "backupText"), "event " + type);
                Assert.IsTrue(EditField<bool>(id, "passwordMode"));
            }
        }

        // A plain field keeps its text and a backup of it in its editor.
        [Test]
        public void APlainFieldsEditorFollowsItsText()
        {
            bool changed;
            One(MouseDown, 20, 20, "garage", out changed);
            int id = HotTextField();
            One(Layout, "garage door");
            Assert.AreEqual("garage door", EditField<GUIContent>(id, "content").text);
            Assert.AreEqual("garage door", EditField<string>(id, "backupText"));
            Assert.IsFalse(EditField<bool>(id, "passwordMode"));
            Assert.IsTrue(EditField<bool>(id, "hasFocus"), "the touch gave it the keyboard focus");
        }
    }
}

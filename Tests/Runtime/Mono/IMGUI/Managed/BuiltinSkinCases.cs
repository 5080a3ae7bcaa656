using System;
using System.Collections.Generic;
using System.Reflection;
using NUnit.Framework;
using VaravEngine;

namespace IMGUIScripts
{
    // The game skin of the data folder the build writes. Not a fixture of the shared runner: only
    // the native case that maps that folder's default resources in runs these, through the two
    // static methods below.
    public class BuiltinSkinCases
    {
        static readonly string[] kStyleNames = {
            "box", "button", "toggle", "label", "window", "text field", "text area",
            "horizontal slider", "horizontal slider thumb", "vertical slider", "vertical slider thumb",
            "horizontal scrollbar", "horizontal scrollbar thumb", "horizontal scrollbar left arrow", "horizontal scrollbar right arrow",
            "vertical scrollbar", "vertical scrollbar thumb", "vertical scrollbar up arrow", "vertical scrollbar down arrow",
            "scroll view",
            // The toolbar's cells: the button's name and the toolbar's suffixes.
            "buttonleft", "buttonmid", "buttonright",
        };

        public static string[] ListTests() { return ListTestsOf(typeof(BuiltinSkinCases)); }

        public static string RunTest(string name) { return RunTestOf(typeof(BuiltinSkinCases), name); }

        internal static string[] ListTestsOf(Type cases)
        {
            List<string> names = new List<string>();
            foreach (MethodInfo method in cases.GetMethods(BindingFlags.Public | BindingFlags.Instance))
                if (method.GetCustomAttributes(typeof(TestAttribute), true).Length != 0)
                    names.Add(cases.Name + "." + method.Name);
            names.Sort(string.CompareOrdinal);
            return names.ToArray();
        }

        internal static string RunTestOf(Type cases, string name)
        {
            MethodInfo method = cases.GetMethod(name.Substring(name.IndexOf('.') + 1));
            if (method == null)
                return "no such test";
            ClipHost.TakeLog();
            SkinInternals.MasterEventCurrent();
            try
            {
                method.Invoke(Activator.CreateInstance(cases), null);
                return null;
            }
            catch (TargetInvocationException e)
            {
                Exception inner = e.InnerException ?? e;
                return inner is AssertionException ? inner.Message : inner.GetType().FullName + ": " + inner.Message + "\n" + inner.StackTrace;
            }
            finally
            {
                StyleInternals.SetCurrentSkin(null);
                GUIInternals.ClearCurrentSkinField();
                SkinInternals.ClearDefaultFont();
                ClipHost.TakeLog();
            }
        }

        [Test]
        public void EverySkinModeAnswersTheLoadedGameSkin()
        {
            GUISkin skin = GUIUtility.GetBuiltinSkin(0);
            Assert.IsNotNull(skin, "the game skin loads from the default resources");
            Assert.AreEqual("GameSkin", skin.name);
            for (int mode = 0; mode < 3; ++mode)
                Assert.AreSame(skin, GUIUtility.Internal_GetDefaultSkin(mode), "mode " + mode);
            Assert.IsNull(GUIUtility.GetBuiltinSkin(1));
            Assert.IsNull(GUIUtility.GetBuiltinSkin(2));
        }

        [Test]
        public void EveryStyleTheControlsNameIsFoundWithoutAWarning()
        {
            GUISkin skin = GUIUtility.GetBuiltinSkin(0);
            Assert.IsNotNull(skin);
            GUIStyle error = SkinInternals.Error();
            HashSet<GUIStyle> seen = new HashSet<GUIStyle>();
            foreach (string name in kStyleNames)
            {
                GUIStyle style = skin.GetStyleByName(name);
                Assert.AreNotSame(error, style, name);
                Assert.IsTrue(seen.Add(style), name + " is a style of its own");
            }
            string[] log = ClipHost.TakeLog();
            Assert.AreEqual(0, log.Length, log.Length > 0 ? log[0] : "");
            int count = 0;
            foreach (object style in skin)
                ++count;
            Assert.AreEqual(kStyleNames.Length, count, "the skin holds no styles beyond these");
        }

        // What the stored form carries reaches the styles: backgrounds, offsets, the font.
        [Test]
        public void TheStylesCarryTheirStoredBackgroundsOffsetsAndFont()
        {
            GUISkin skin = GUIUtility.GetBuiltinSkin(0);
            Assert.IsNotNull(skin);
            Assert.IsNotNull(skin.font, "the skin's font is the built-in font");
            Assert.AreEqual("Arial", skin.font.name.Replace(".ttf", ""));

            Texture2D button = skin.button.normal.background;
            Assert.IsNotNull(button);
            Assert.AreEqual("button", button.name);
            Assert.AreEqual(12, button.width);
            Assert.AreEqual("button hover", skin.button.hover.background.name);
            Assert.AreEqual("button active", skin.button.active.background.name);
            Assert.AreEqual("button on", skin.button.onNormal.background.name);
            Assert.AreEqual("toggle on", skin.toggle.onNormal.background.name);
            Assert.AreEqual("textfield on", skin.textField.focused.background.name);
            Assert.AreEqual("window on", skin.window.onNormal.background.name);
            Assert.AreEqual("slidert humb hover", skin.horizontalSliderThumb.hover.background.name);
            Assert.IsNull(skin.label.normal.background);

            Assert.AreEqual(TextAnchor.MiddleCenter, skin.button.alignment);
            Assert.AreEqual(6, skin.button.border.left);
            Assert.AreEqual(4, skin.button.margin.top);
            Assert.IsTrue(skin.label.wordWrap);
            Assert.IsFalse(skin.textField.wordWrap);
            Assert.IsTrue(skin.textArea.wordWrap);
            Assert.AreEqual(15f, skin.horizontalScrollbar.fixedHeight);
            Assert.IsTrue(skin.verticalScrollbar.stretchHeight);
            Assert.AreEqual(0, skin.GetStyleByName("buttonmid").margin.left, "inner toolbar cells touch");

            Assert.IsTrue(skin.settings.selectWordOnDoubleClick);
            Assert.IsTrue(skin.settings.selectLineOnTripleClick);
            Assert.AreEqual(new Color(0.5f, 0.5f, 1f, 1f), skin.settings.selectionColor);
        }

        [Test]
        public void MakingItCurrentMakesItsFontTheDefault()
        {
            GUISkin skin = GUIUtility.GetBuiltinSkin(0);
            Assert.IsNotNull(skin);
            skin.MakeCurrent();
            Assert.AreNotEqual(0, SkinHost.DefaultFontID());
            Assert.AreEqual(skin.font.GetInstanceID(), SkinHost.DefaultFontID());
        }

        // Inside a GUI pass a missing skin, and a destroyed one, both fall back to the game skin.
        [Test]
        public void ANullOrDestroyedSkinMakesTheGameSkinCurrent()
        {
            GUISkin game = GUIUtility.GetDefaultSkin();
            Assert.IsNotNull(game);
            GUISkin other = ScriptableObject.CreateInstance<GUISkin>();
            GUIHost.BeginPass(8, 0, 0);
            try
            {
                GUIInternals.SetCurrentSkin(null);
                Assert.AreSame(game, GUIInternals.CurrentSkinField());
                Assert.AreSame(game, GUIInternals.SkinCurrentField());
                GUIInternals.SetCurrentSkin(other);
                Assert.AreSame(other, GUIInternals.CurrentSkinField());
                VaravEngine.Object.DestroyImmediate(other);
                GUIInternals.SetCurrentSkin(other);
                Assert.AreSame(game, GUIInternals.CurrentSkinField(), "a destroyed skin counts as none");
                Assert.AreEqual(game.font.GetInstanceID(), SkinHost.DefaultFontID());
            }
            finally
            {
                GUIHost.EndPass();
            }
        }

        // The forms without a style draw with the current skin's role styles.
        [Test]
        public void TheFormsWithoutAStyleUseTheCurrentSkin()
        {
            GUIHost.BeginPass(8, 0, 0);
            try
            {
                GUIInternals.SetCurrentSkin(null);
                Assert.AreSame(GUIUtility.GetDefaultSkin(), GUIInternals.GetCurrentSkin());
                GUI.Label(new Rect(0, 0, 50, 20), "label");
                GUI.Box(new Rect(0, 0, 50, 20), "box");
                Assert.IsFalse(GUI.Button(new Rect(0, 0, 50, 20), "button"));
                Assert.IsFalse(GUI.RepeatButton(new Rect(0, 0, 50, 20), "repeat"));
            }
            finally
            {
                GUIHost.EndPass();
            }
            Assert.AreEqual(0, ClipHost.TakeLog().Length);
        }
    }

    // A script may destroy the game skin like any object. Destroying a loaded object marks it
    // destroyed in its file, so the skin is not read back: every ask answers null with the resource
    // error, and the GUI goes on drawing with the empty style. Run in a world of its own, after the
    // other skin cases, since nothing brings the skin back.
    public class DestroyedGameSkinCases
    {
        public static string[] ListTests() { return BuiltinSkinCases.ListTestsOf(typeof(DestroyedGameSkinCases)); }

        public static string RunTest(string name) { return BuiltinSkinCases.RunTestOf(typeof(DestroyedGameSkinCases), name); }

        [Test]
        public void ADestroyedGameSkinStaysGoneAndTheGUIStillRuns()
        {
            GUISkin skin = GUIUtility.GetBuiltinSkin(0);
            Assert.IsNotNull(skin);
            ClipHost.TakeLog();
            VaravEngine.Object.DestroyImmediate(skin);
            Assert.IsTrue(skin == null, "the skin is destroyed");

            const string kNotLoaded = "The resource GameSkin/GameSkin.guiskin could not be loaded from the resource file!";
            for (int ask = 0; ask < 2; ++ask)
            {
                Assert.IsNull(GUIUtility.GetBuiltinSkin(0), "ask " + ask);
                string[] log = ClipHost.TakeLog();
                Assert.AreEqual(1, log.Length, "one error each ask");
                StringAssert.Contains(kNotLoaded, log[0]);
            }

            GUIHost.BeginPass(7, 0, 0);
            try
            {
                GUIInternals.SetCurrentSkin(null);
                Assert.IsNull(GUIInternals.CurrentSkinField());
                GUI.Label(new Rect(0, 0, 50, 20), "label");
                Assert.IsFalse(GUI.Button(new Rect(0, 0, 50, 20), "button"));
            }
            finally
            {
                GUIHost.EndPass();
            }
            // Without a skin no font is made the default, so text may say so as well.
            foreach (string line in ClipHost.TakeLog())
                Assert.IsTrue(line.Contains(kNotLoaded) || line.Contains("Couldn't load default font or font material!"), line);
        }
    }
}

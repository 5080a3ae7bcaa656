using System;
using System.Collections;
using System.Reflection;
using NUnit.Framework;
using VaravEngine;

namespace IMGUIScripts
{
    // The managed entry of a window's function, called as the native window list calls it.
    [TestFixture]
    public class GUIScriptWindowCases
    {
        const int Repaint = 7, Layout = 8;
        const BindingFlags kStatic = BindingFlags.Static | BindingFlags.NonPublic;
        GUISkin m_Declared, m_Other, m_Caller;
        GUIStyle m_Style;

        [SetUp]
        public void MakeSkins()
        {
            SkinInternals.MasterEventCurrent();
            m_Declared = ScriptableObject.CreateInstance<GUISkin>();
            m_Other = ScriptableObject.CreateInstance<GUISkin>();
            m_Caller = ScriptableObject.CreateInstance<GUISkin>();
            m_Style = new GUIStyle();
            LayoutHost.SetScreen(800, 600);
            ClipHost.TakeLog();
        }

        [TearDown]
        public void Restore()
        {
            VaravEngine.Object.DestroyImmediate(m_Declared);
            VaravEngine.Object.DestroyImmediate(m_Other);
            VaravEngine.Object.DestroyImmediate(m_Caller);
            LayoutHost.ForgetScreen();
            SkinInternals.ClearDefaultFont();
            ClipHost.TakeLog();
        }

        static void CallWindow(GUI.WindowFunction func, int id, GUISkin skin, int forceRect, float width, float height, GUIStyle style)
        {
            StyleInternals.CallStatic(typeof(GUI), "CallWindowDelegate", func, id, skin, forceRect, width, height, style);
        }

        static GUIAutoLayoutGroup WindowRoot(int id)
        {
            IDictionary caches = (IDictionary)typeof(GUILayoutUtility).GetField("windowCaches", kStatic).GetValue(null);
            object cache = caches[id];
            return (GUIAutoLayoutGroup)cache.GetType().GetField("topLevelGroup", BindingFlags.Instance | BindingFlags.NonPublic).GetValue(cache);
        }

        // A window's content of 30 x 20 laid out in one layout pass: forced to the window's own size,
        // or free to take its content's.
        [TestCase(1, 120f, 80f, TestName = "a forced rect lays the window out to exactly its size")]
        [TestCase(0, 30f, 20f, TestName = "without it the window takes its content's size")]
        public void TheLayoutPassSizesTheWindowsGroup(int forceRect, float width, float height)
        {
            int id = 7000 + forceRect;
            GUIHost.BeginPass(Layout, 0, 0);
            try
            {
                CallWindow(w => GUILayoutUtility.ReserveRect(30, 20), id, m_Declared, forceRect, 120, 80, m_Style);
            }
            finally
            {
                GUIHost.EndPass();
            }
            GUIAutoLayoutGroup root = WindowRoot(id);
            Assert.AreEqual(id, root.windowId);
            Assert.AreSame(m_Style, root.style);
            Assert.AreEqual(width, root.minWidth);
            Assert.AreEqual(height, root.minHeight);
            if (forceRect != 0)
                Assert.AreEqual(new float[] {120, 120, 80, 80}, new float[] {root.rect.Width, root.maxWidth, root.rect.Height, root.maxHeight});
        }

        // The window's function sees the skin it was declared with; whatever it sets there, the
        // code after the window goes on with the caller's.
        [Test]
        public void TheFunctionRunsWithTheDeclaredSkinAndTheCallersComesBack()
        {
            int[] types = {Layout, Repaint};
            foreach (int type in types)
            {
                GUIHost.BeginPass(type, 0, 0);
                try
                {
                    GUIInternals.SetCurrentSkin(m_Caller);
                    object seen = null;
                    int seenId = -1;
                    CallWindow(w =>
                    {
                        seen = GUIInternals.GetCurrentSkin();
                        seenId = w;
                        GUIInternals.SetCurrentSkin(m_Other);
                    }, 7100, m_Declared, 1, 50, 50, m_Style);
                    Assert.AreSame(m_Declared, seen, "event " + type);
                    Assert.AreEqual(7100, seenId);
                    Assert.AreSame(m_Caller, GUIInternals.GetCurrentSkin(), "event " + type);
                }
                finally
                {
                    GUIInternals.SetCurrentSkin(null);
                    GUIHost.EndPass();
                }
            }
        }

        [Test]
        public void OutsideOnGUITheCallRaisesAndTheDeclarationsToo()
        {
            Assert.Throws<ArgumentException>(() => CallWindow(w => { }, 7200, m_Declared, 0, 10, 10, m_Style));
            Assert.Throws<ArgumentException>(() => GUI.Window(7200, new Rect(0, 0, 10, 10), w => { }, "title"));
            Assert.Throws<ArgumentException>(() => GUI.ModalWindow(7200, new Rect(0, 0, 10, 10), w => { }, "title", m_Style));
        }
    }
}

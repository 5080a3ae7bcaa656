using System;
using System.Runtime.CompilerServices;
using NUnit.Framework;
using VaravEngine;

namespace IMGUIScripts
{
    // The host's side of the GUI call cases: one GUI pass of an event for a control-id record of
    // its own, a native style, and what the GUI state holds.
    public static class GUIHost
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginPass(int type, float mouseX, float mouseY);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EndPass();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern IntPtr Style();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RestartIdCounter();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int EnabledWord();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Repaint();
    }

    [TestFixture]
    public class GUICallCases
    {
        const int MouseDown = 0, MouseUp = 1, Layout = 8;
        static readonly Rect kButton = new Rect(10, 10, 50, 20);

        [TearDown]
        public void Restore()
        {
            GUIUtility.Internal_SetHotControl(0);
            GUI.enabled = true;
            GUI.Internal_SetTooltip("");
        }

        static unsafe bool FromByte(byte raw) { return *(bool*)&raw; }

        [Test]
        public void PermanentIdsCountFromOneAndIdsOutsideOnGUIContinueTheCounter()
        {
            GUIHost.RestartIdCounter();
            Assert.AreEqual(1, GUIUtility.GetPermanentControlID());
            Assert.AreEqual(2, GUIUtility.GetPermanentControlID());
            Assert.AreEqual(3, GUIUtility.GetControlID(5, FocusType.Keyboard));
            Assert.AreEqual(4, GUIUtility.Internal_GetNextControlID2(5, FocusType.Keyboard, new Rect(0, 0, 1, 1)));
            Assert.AreEqual(5, GUIUtility.GetPermanentControlID());
        }

        [Test]
        public void TheTooltipOfAnEmptyTextIsNull()
        {
            GUI.Internal_SetTooltip("tip");
            Assert.AreEqual("tip", GUI.Internal_GetTooltip());
            Assert.AreEqual("tip", GUI.Internal_GetMouseTooltip());
            GUI.Internal_SetTooltip("");
            Assert.IsNull(GUI.Internal_GetTooltip());
            Assert.IsNull(GUI.Internal_GetMouseTooltip());
        }

        [TestCase((byte)1)]
        [TestCase((byte)2)]
        [TestCase((byte)255)]
        public void AnyNonZeroByteIsTrueAndStoredAsOne(byte raw)
        {
            GUI.enabled = FromByte(raw);
            Assert.IsTrue(GUI.enabled);
            Assert.AreEqual(1, GUIHost.EnabledWord());
            GUI.enabled = false;
            Assert.IsFalse(GUI.enabled);
            Assert.AreEqual(0, GUIHost.EnabledWord());
            GUI.changed = FromByte(raw);
            Assert.IsTrue(GUI.changed);
            GUIUtility.mouseUsed = FromByte(raw);
            Assert.IsTrue(GUIUtility.mouseUsed);
            GUI.changed = false;
            GUIUtility.mouseUsed = false;
        }

        [Test]
        public void PlainStateReadsBackWhatWasSet()
        {
            GUI.depth = -5;
            Assert.AreEqual(-5, GUI.depth);
            GUI.color = new Color(0.25f, 0.5f, 0.75f, 1);
            GUI.backgroundColor = new Color(1, 0, 0, 0.5f);
            GUI.contentColor = new Color(0, 1, 0, 1);
            Assert.AreEqual(new Color(0.25f, 0.5f, 0.75f, 1), GUI.color);
            Assert.AreEqual(new Color(1, 0, 0, 0.5f), GUI.backgroundColor);
            Assert.AreEqual(new Color(0, 1, 0, 1), GUI.contentColor);
            GUI.color = GUI.backgroundColor = GUI.contentColor = new Color(1, 1, 1, 1);
            GUI.depth = 0;
            GUIUtility.keyboardControl = 42;
            Assert.AreEqual(42, GUIUtility.keyboardControl);
            GUIUtility.keyboardControl = 0;
            GUIUtility.Internal_SetHotControl(7);
            Assert.AreEqual(7, GUIUtility.Internal_GetHotControl());
            Assert.IsTrue(GUI.usePageScrollbars);
            Assert.AreEqual(0, GUIUtility.Internal_GetGUIDepth());
            GUIHost.BeginPass(Layout, 0, 0);
            Assert.AreEqual(1, GUIUtility.Internal_GetGUIDepth());
            GUIHost.EndPass();
        }

        [Test]
        public void EverySkinModeHasTheOneDefaultSkinAndEmptySlotsAreNull()
        {
            VaravEngine.Object skin = GUIUtility.Internal_GetDefaultSkin(0);
            Assert.AreSame(skin, GUIUtility.Internal_GetDefaultSkin(1));
            Assert.AreSame(skin, GUIUtility.Internal_GetDefaultSkin(2));
            Assert.IsNull(GUIUtility.Internal_GetBuiltinSkin(1));
            Assert.IsNull(GUIUtility.Internal_GetBuiltinSkin(7));
            Assert.IsNull(GUIUtility.Internal_GetBuiltinSkin(-1));
        }

        [Test]
        public void TheCopyBufferRoundTrips()
        {
            GUIUtility.systemCopyBuffer = "Küche 21°";
            Assert.AreEqual("Küche 21°", GUIUtility.systemCopyBuffer);
            GUIUtility.systemCopyBuffer = "";
            Assert.AreEqual("", GUIUtility.systemCopyBuffer);
        }

        [Test]
        public void TextFieldInputIsTheInputManagersFlagWhichTheRepaintClears()
        {
            GUIUtility.textFieldInput = true;
            Assert.IsTrue(GUIUtility.textFieldInput);
            GUIHost.Repaint();
            Assert.IsFalse(GUIUtility.textFieldInput);
        }

        // Pressed inside, released where the case says.
        [TestCase(20f, true, TestName = "released inside")]
        [TestCase(200f, false, TestName = "released outside")]
        public void AButtonAnswersTrueOnceForAClickReleasedInside(float releaseX, bool clicked)
        {
            IntPtr style = GUIHost.Style();
            GUIHost.BeginPass(MouseDown, 20, 15);
            bool atPress = GUI.DoButton(kButton, GUIContent.Shared("OK"), style);
            GUIHost.EndPass();
            Assert.IsFalse(atPress);
            Assert.AreNotEqual(0, GUIUtility.Internal_GetHotControl());

            GUIHost.BeginPass(MouseUp, releaseX, 15);
            bool atRelease = GUI.DoButton(kButton, GUIContent.Shared("OK"), style);
            bool changed = GUI.changed;
            GUIHost.EndPass();
            Assert.AreEqual(clicked, atRelease);
            Assert.AreEqual(clicked, changed);
            Assert.AreEqual(0, GUIUtility.Internal_GetHotControl());

            GUIHost.BeginPass(MouseUp, 20, 15);
            Assert.IsFalse(GUI.DoButton(kButton, GUIContent.Shared("OK"), style));
            GUIHost.EndPass();
        }

        [TestCase(Layout, TestName = "at a layout")]
        [TestCase(7, TestName = "at a repaint")]
        public void ControlsWithoutAStyleAddressGoOnWithADefaultStyle(int type)
        {
            GUIHost.BeginPass(type, 20, 15);
            GUI.DoLabel(kButton, GUIContent.Shared("label"), IntPtr.Zero);
            Assert.IsFalse(GUI.DoButton(kButton, GUIContent.Shared("OK"), IntPtr.Zero));
            Assert.IsTrue(GUI.DoToggle(kButton, GUIUtility.GetControlID(78, FocusType.Native), true, GUIContent.none, IntPtr.Zero));
            GUIHost.EndPass();
            GUIHost.BeginPass(MouseDown, 20, 15);
            GUI.DoButton(kButton, GUIContent.Shared("OK"), IntPtr.Zero);
            GUIHost.EndPass();
            GUIHost.BeginPass(MouseUp, 20, 15);
            Assert.IsTrue(GUI.DoButton(kButton, GUIContent.Shared("OK"), IntPtr.Zero));
            GUIHost.EndPass();
        }

        [Test]
        public void AToggleThatIsOnClickedInsideAnswersOff()
        {
            IntPtr style = GUIHost.Style();
            GUIHost.BeginPass(MouseDown, 20, 15);
            int id = GUIUtility.GetControlID(77, FocusType.Native);
            Assert.IsTrue(GUI.DoToggle(kButton, id, true, GUIContent.none, style));
            GUIHost.EndPass();
            GUIHost.BeginPass(MouseUp, 20, 15);
            Assert.AreEqual(id, GUIUtility.GetControlID(77, FocusType.Native));
            Assert.IsFalse(GUI.DoToggle(kButton, id, true, GUIContent.none, style));
            GUIHost.EndPass();
        }

        [Test]
        public void WithoutWindowsTheWindowQueriesAnswerZeros()
        {
            Assert.IsFalse(GUIUtility.hasModalWindow);
            Assert.AreEqual(new Rect(0, 0, 0, 0), GUILayoutUtility.Internal_GetWindowRect(3));
            GUILayoutUtility.Internal_MoveWindow(3, new Rect(1, 2, 3, 4));
            Assert.AreEqual(new Rect(0, 0, 0, 0), GUILayoutUtility.GetWindowsBounds());
        }

        [Test]
        public void LabelsOfSharedContentsAllocateNothing()
        {
            IntPtr style = GUIHost.Style();
            string[] texts = { "Living room", "Kitchen", "Hall", "Garage", "21.5", "Off", "On", "" };
            Rect rect = new Rect(0, 0, 100, 20);
            GUIHost.BeginPass(Layout, 0, 0);
            GUI.DoLabel(rect, GUIContent.Shared(texts[0]), style);
            // No finalizer left to run meanwhile: the heap changes only through this loop.
            GC.Collect();
            GC.WaitForPendingFinalizers();
            long before = GC.GetTotalMemory(false);
            for (int i = 0; i < 10000; ++i)
                GUI.DoLabel(rect, GUIContent.Shared(texts[i & 7]), style);
            long after = GC.GetTotalMemory(false);
            GUIHost.EndPass();
            Assert.AreEqual(before, after);
        }
    }
}

using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.CompilerServices;
using NUnit.Framework;
using VaravEngine;
using Op = VaravEngine.TextEditor.TextEditOp;

namespace IMGUIScripts
{
    // What the text editor's cases need of the engine around them.
    public static class EditorHost
    {
        // The data folder's built-in font, or null when the folder is not mapped in.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Font BuiltinFont();

        // The laid-out texts the GUI and the measurements keep.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearLayouts();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int LayoutCount();
    }

    // The text editor over a style with the data folder's font. Not a fixture of the shared
    // runner: only the native case that maps that folder in runs these, through the two static
    // methods below. Pixel positions are compared only with each other.
    public class TextEditorCases
    {
        const BindingFlags kStatic = BindingFlags.Static | BindingFlags.NonPublic;

        class Case
        {
            public string Name;
            public MethodInfo Method;
            public object[] Arguments;
        }

        static List<Case> s_Cases;

        static List<Case> Cases()
        {
            if (s_Cases != null)
                return s_Cases;
            s_Cases = new List<Case>();
            foreach (MethodInfo method in typeof(TextEditorCases).GetMethods(BindingFlags.Public | BindingFlags.Instance))
            {
                string name = "TextEditorCases." + method.Name;
                if (method.GetCustomAttributes(typeof(TestAttribute), true).Length != 0)
                    s_Cases.Add(new Case { Name = name, Method = method, Arguments = new object[0] });
                foreach (TestCaseAttribute row in method.GetCustomAttributes(typeof(TestCaseAttribute), true))
                {
                    string[] parts = new string[row.Arguments.Length];
                    for (int i = 0; i < parts.Length; ++i)
                        parts[i] = Show(row.Arguments[i]);
                    s_Cases.Add(new Case { Name = name + "(" + string.Join(", ", parts) + ")", Method = method, Arguments = row.Arguments });
                }
            }
            s_Cases.Sort((a, b) => string.CompareOrdinal(a.Name, b.Name));
            return s_Cases;
        }

        static string Show(object value)
        {
            string text = value as string;
            if (text == null)
                return value == null ? "null" : value.ToString();
            return "\"" + text.Replace("\n", "\\n").Replace("\r", "\\r").Replace("\t", "\\t") + "\"";
        }

        public static string[] ListTests()
        {
            return Cases().ConvertAll(c => c.Name).ToArray();
        }

        public static string RunTest(string name)
        {
            Case c = Cases().Find(x => x.Name == name);
            if (c == null)
                return "no such test";
            TextEditorCases fixture = new TextEditorCases();
            string failure = null;
            try
            {
                fixture.SetUp();
                c.Method.Invoke(fixture, c.Arguments);
            }
            catch (Exception e)
            {
                failure = Describe(e);
            }
            finally
            {
                fixture.TearDown();
            }
            return failure;
        }

        static string Describe(Exception e)
        {
            if (e is TargetInvocationException && e.InnerException != null)
                e = e.InnerException;
            if (e is AssertionException)
                return e.Message;
            return e.GetType().FullName + ": " + e.Message + "\n" + e.StackTrace;
        }

        // ---- the editor under test ----

        GUIStyle m_Style;
        int m_Control;
        GUISkin m_Skin;
        static readonly Rect kField = new Rect(10, 20, 300, 40);

        void SetUp()
        {
            ClipHost.TakeLog();
            Font font = EditorHost.BuiltinFont();
            Assert.IsNotNull(font, "the data folder's font");
            m_Style = new GUIStyle();
            m_Style.font = font;
            Assert.Greater(m_Style.lineHeight, 0f, "the font has lines");
            m_Control = GUIUtility.GetPermanentControlID();
            GUIUtility.keyboardControl = m_Control;
            GUIUtility.systemCopyBuffer = "";
            KeyboardHost.Compose("");
            // A pointer far off every field: nothing is hovered.
            Event current = new Event();
            current.mousePosition = new Vector2(-1000, -1000);
            Event.current = current;
        }

        void TearDown()
        {
            GUIUtility.keyboardControl = 0;
            GUIUtility.systemCopyBuffer = "";
            KeyboardHost.Compose("");
            StyleInternals.SetCurrentSkin(null);
            if (m_Skin != null)
                VaravEngine.Object.DestroyImmediate(m_Skin);
            SkinInternals.MasterEventCurrent();
            ClipHost.TakeLog();
        }

        // An editor whose field holds the keyboard focus, so that no clamp changes its selection.
        TextEditor Editor(string text, int cursor, int select)
        {
            TextEditor editor = new TextEditor();
            editor.style = m_Style;
            editor.content = new GUIContent(text);
            editor.position = kField;
            editor.controlID = m_Control;
            editor.hasFocus = true;
            editor.cursorIndex = cursor;
            editor.selectIndex = select;
            return editor;
        }

        static void AssertIndices(TextEditor editor, int cursor, int select, string what)
        {
            Assert.AreEqual(cursor + " " + select, editor.cursorIndex + " " + editor.selectIndex, what + ": cursor and select index");
        }

        // A point on the character at the index, where the hit test finds that index.
        Vector2 PointAt(TextEditor editor, int index)
        {
            Vector2 point = m_Style.GetCursorPixelPosition(editor.position, editor.content, index) + new Vector2(1f, m_Style.lineHeight / 2f);
            Assert.AreEqual(index, m_Style.GetCursorStringIndex(editor.position, editor.content, point), "the point of index " + index);
            return point;
        }

        static void ResetKeyActions()
        {
            typeof(TextEditor).GetField("keyActions", kStatic).SetValue(null, null);
        }

        static Dictionary<Event, Op> KeyActions()
        {
            return (Dictionary<Event, Op>)typeof(TextEditor).GetField("keyActions", kStatic).GetValue(null);
        }

        // ---- searches ----

        [TestCase("ab cd", 2, "next", 3)]
        [TestCase("ab cd", 2, "end", 5)]
        [TestCase("ab cd", 2, "previous", 0)]
        [TestCase("ab cd", 2, "start", 0)]
        [TestCase("ab cd", 0, "next", 3)]
        [TestCase("ab cd", 5, "next", 5)]
        [TestCase("ab cd", 0, "previous", 0)]
        [TestCase("ab cd", 5, "start", 3)]
        [TestCase("it's", 0, "end", 4)]
        [TestCase("it's", 4, "start", 0)]
        [TestCase("it's x", 0, "next", 5)]
        [TestCase("x it's", 6, "previous", 2)]
        [TestCase(".x", 1, "start", 1)]
        [TestCase(".x", 0, "start", 0)]
        [TestCase("a\rb", 1, "next", 1)]
        [TestCase("a\tb", 1, "next", 2)]
        [TestCase("a\nb", 1, "next", 2)]
        [TestCase("ab \tcd", 2, "next", 4)]
        [TestCase("ab  cd", 4, "previous", 0)]
        [TestCase("ab\tcd", 3, "previous", 2)]
        [TestCase("a--b", 1, "next", 3)]
        [TestCase("a--b", 3, "previous", 1)]
        [TestCase("--ab", 0, "end", 4)]
        [TestCase("ab", 9, "end", 2)]
        [TestCase("ab", 9, "start", 0)]
        [TestCase("ab  cd", 3, "run+", 4)]
        [TestCase("ab  cd", 3, "run-", 2)]
        [TestCase("abc", 1, "run-", 0)]
        [TestCase("abc", 1, "run+", 3)]
        [TestCase("ab", -1, "run+", -1)]
        [TestCase("ab", 2, "run-", 2)]
        public void SearchesStopAtWordAndRunBoundariesInsideTheText(string text, int from, string search, int expected)
        {
            TextEditor editor = Editor(text, 0, 0);
            int found;
            switch (search)
            {
                case "next": found = editor.FindNextWordStart(from); break;
                case "previous": found = editor.FindPreviousWordStart(from); break;
                case "end": found = editor.FindWordEnd(from); break;
                case "start": found = editor.FindWordStart(from); break;
                case "run+": found = editor.FindClassRunEnd(from, 1); break;
                default: found = editor.FindClassRunEnd(from, -1); break;
            }
            Assert.AreEqual(expected, found);
            AssertIndices(editor, 0, 0, "a search moves nothing");
        }

        [TestCase(0x61, TextEditor.CharacterClass.WordCharacter)]
        [TestCase(0x37, TextEditor.CharacterClass.WordCharacter)]
        [TestCase(0xE9, TextEditor.CharacterClass.WordCharacter)]
        [TestCase(0x1C5, TextEditor.CharacterClass.WordCharacter)]
        [TestCase(0x2B0, TextEditor.CharacterClass.WordCharacter)]
        [TestCase(0x5D0, TextEditor.CharacterClass.WordCharacter)]
        [TestCase(0x663, TextEditor.CharacterClass.WordCharacter)]
        [TestCase(0x27, TextEditor.CharacterClass.WordCharacter)]
        [TestCase(0x2D, TextEditor.CharacterClass.Symbol)]
        [TestCase(0x5F, TextEditor.CharacterClass.Symbol)]
        [TestCase(0xB2, TextEditor.CharacterClass.Symbol)]
        [TestCase(0x2160, TextEditor.CharacterClass.Symbol)]
        [TestCase(0x20, TextEditor.CharacterClass.Whitespace)]
        [TestCase(0xA0, TextEditor.CharacterClass.Whitespace)]
        [TestCase(0x2028, TextEditor.CharacterClass.Whitespace)]
        [TestCase(0x2029, TextEditor.CharacterClass.Whitespace)]
        [TestCase(0x09, TextEditor.CharacterClass.Whitespace)]
        [TestCase(0x0B, TextEditor.CharacterClass.Whitespace)]
        [TestCase(0x0D, TextEditor.CharacterClass.Whitespace)]
        [TestCase(0x85, TextEditor.CharacterClass.Whitespace)]
        public void CharactersAreClassedByTheirUnicodeCategories(int code, TextEditor.CharacterClass expected)
        {
            char c = (char)code;
            Assert.AreEqual(expected, new TextEditor().ClassifyCharacter(c));
            Assert.AreEqual(expected == TextEditor.CharacterClass.WordCharacter, TextEditor.IsWordCharacter(c));
        }

        // ---- moves and selection changes that need no pixel positions ----

        [TestCase("abc", 2, 2, Op.MoveLeft, 1, 1)]
        [TestCase("abc", 0, 0, Op.MoveLeft, 0, 0)]
        [TestCase("abcde", 4, 1, Op.MoveLeft, 1, 1)]
        [TestCase("abcde", 1, 4, Op.MoveRight, 4, 4)]
        [TestCase("abc", 3, 3, Op.MoveRight, 3, 3)]
        [TestCase("ab\ncd\nef", 4, 4, Op.MoveLineStart, 3, 3)]
        [TestCase("ab\ncd", 1, 1, Op.MoveLineStart, 0, 0)]
        [TestCase("ab\ncd\nef", 4, 4, Op.MoveLineEnd, 5, 5)]
        [TestCase("ab\ncd", 2, 2, Op.MoveLineEnd, 2, 2)]
        [TestCase("ab\ncd", 4, 4, Op.MoveLineEnd, 5, 5)]
        [TestCase("abc", 2, 1, Op.MoveTextStart, 0, 0)]
        [TestCase("abc", 0, 1, Op.MoveTextEnd, 3, 3)]
        [TestCase("ab\ncd\nef", 2, 2, Op.MoveParagraphForward, 5, 5)]
        [TestCase("ab\ncd", 4, 4, Op.MoveParagraphForward, 5, 5)]
        [TestCase("ab\ncd\nef", 7, 7, Op.MoveParagraphBackward, 6, 6)]
        [TestCase("ab\ncd\nef", 6, 6, Op.MoveParagraphBackward, 3, 3)]
        [TestCase("ab", 1, 1, Op.MoveParagraphBackward, 0, 0)]
        [TestCase("ab cd", 0, 0, Op.MoveWordRight, 2, 2)]
        [TestCase("ab cd", 2, 2, Op.MoveWordRight, 5, 5)]
        [TestCase("it's", 0, 0, Op.MoveWordRight, 4, 4)]
        [TestCase("ab cd", 5, 5, Op.MoveWordLeft, 3, 3)]
        [TestCase(".x", 1, 1, Op.MoveWordLeft, 1, 1)]
        [TestCase("it's", 4, 4, Op.MoveWordLeft, 0, 0)]
        [TestCase("ab cd", 0, 0, Op.MoveToNextWordStart, 3, 3)]
        [TestCase("ab cd", 1, 4, Op.MoveToNextWordStart, 4, 4)]
        [TestCase("ab cd", 5, 5, Op.MoveToPreviousWordStart, 3, 3)]
        [TestCase("ab cd", 4, 1, Op.MoveToPreviousWordStart, 1, 1)]
        [TestCase("abc", 1, 1, Op.SelectLeft, 0, 1)]
        [TestCase("abc", 0, 2, Op.SelectLeft, 0, 2)]
        [TestCase("abc", 2, 1, Op.SelectRight, 3, 1)]
        [TestCase("abc", 3, 0, Op.SelectRight, 3, 0)]
        [TestCase("abc", 2, 1, Op.SelectTextStart, 0, 1)]
        [TestCase("abc", 2, 1, Op.SelectTextEnd, 3, 1)]
        [TestCase("ab cd ef", 0, 0, Op.SelectWordRight, 2, 0)]
        [TestCase("ab cd ef", 6, 4, Op.SelectWordRight, 8, 4)]
        [TestCase("ab cd", 0, 1, Op.SelectWordRight, 1, 1)]
        [TestCase("ab cd", 5, 5, Op.SelectWordLeft, 3, 5)]
        [TestCase("ab cd", 5, 4, Op.SelectWordLeft, 4, 4)]
        [TestCase("ab cd", 0, 0, Op.SelectToNextWordStart, 3, 0)]
        [TestCase("ab cd", 5, 5, Op.SelectToPreviousWordStart, 3, 5)]
        [TestCase("ab\ncd\nef", 0, 0, Op.SelectParagraphForward, 2, 0)]
        [TestCase("ab\ncd\nef", 3, 4, Op.SelectParagraphForward, 4, 4)]
        [TestCase("ab\ncd\nef", 1, 5, Op.SelectParagraphBackward, 0, 0)]
        [TestCase("ab\ncd\nef", 7, 4, Op.SelectParagraphBackward, 6, 4)]
        [TestCase("ab\ncd\nef", 8, 7, Op.SelectParagraphBackward, 7, 7)]
        [TestCase("abc", 1, 1, Op.SelectAll, 0, 3)]
        [TestCase("abc", 0, 3, Op.SelectNone, 0, 0)]
        public void AnOperationMovesTheCursorAndTheAnchor(string text, int cursor, int select, Op op, int expectedCursor, int expectedSelect)
        {
            TextEditor editor = Editor(text, cursor, select);
            editor.dropIndex = 1;
            Assert.IsFalse(editor.PerformOperation(op), "a move answers false");
            AssertIndices(editor, expectedCursor, expectedSelect, op.ToString());
            Assert.AreEqual(text, editor.content.text);
        }

        [Test]
        public void OnAnEmptyTextEveryOperationLeavesBothIndicesAtTheStart()
        {
            foreach (Op op in Enum.GetValues(typeof(Op)))
            {
                if (op.ToString().StartsWith("Reserved"))
                    continue;
                TextEditor editor = Editor("", 0, 0);
                Assert.IsFalse(editor.PerformOperation(op), op + " changes nothing");
                AssertIndices(editor, 0, 0, op.ToString());
                Assert.AreEqual("", editor.content.text, op.ToString());
            }
            TextEditor clicked = Editor("", 0, 0);
            clicked.SelectCurrentWord();
            AssertIndices(clicked, 0, 0, "double click");
            Assert.IsFalse(clicked.wordJustSelected, "a double click on nothing stops before selecting");
            clicked.SelectCurrentParagraph();
            AssertIndices(clicked, 0, 0, "triple click");
        }

        // ---- double and triple click ----

        [TestCase("ab  cd", 3, false, 2, 4)]
        [TestCase("it's ok", 1, false, 0, 4)]
        [TestCase("ab cd", 5, false, 3, 5)]
        [TestCase("a--b", 2, false, 1, 3)]
        [TestCase("ab\ncd\nef", 4, true, 3, 6)]
        [TestCase("ab\ncd", 1, true, 0, 3)]
        [TestCase("ab\ncd", 4, true, 3, 5)]
        public void AClickSelectsTheRunOrTheParagraphAroundTheCursor(string text, int at, bool paragraph, int expectedSelect, int expectedCursor)
        {
            TextEditor editor = Editor(text, at, at);
            editor.dropIndex = 0;
            if (paragraph)
                editor.SelectCurrentParagraph();
            else
                editor.SelectCurrentWord();
            AssertIndices(editor, expectedCursor, expectedSelect, paragraph ? "paragraph" : "word");
            Assert.AreEqual(!paragraph, editor.wordJustSelected);
            Assert.AreEqual(-1, editor.dropIndex, "the click clears the drop cursor");
        }

        [Test]
        public void ASelectionAfterADoubleClickGrowsFromTheEndTheKeyPointsTo()
        {
            TextEditor editor = Editor("ab cd ef", 4, 4);
            editor.SelectCurrentWord();
            AssertIndices(editor, 5, 3, "the word");
            editor.SelectLeft();
            AssertIndices(editor, 2, 5, "left of the word, the word kept");
            Assert.IsFalse(editor.wordJustSelected);
            editor.cursorIndex = 3;
            editor.selectIndex = 5;
            editor.wordJustSelected = true;
            editor.SelectRight();
            AssertIndices(editor, 6, 3, "right of the word, the word kept");
        }

        // ---- pointer positioning and drags ----

        [Test]
        public void APointerPlacesTheCursorAndWithShiftTheAnchorOnly()
        {
            TextEditor editor = Editor("abc def", 1, 1);
            Vector2 point = PointAt(editor, 5);
            editor.MoveCursorToPosition(point);
            AssertIndices(editor, 5, 5, "a plain press");
            editor.cursorIndex = editor.selectIndex = 1;
            Event shifted = new Event();
            shifted.shift = true;
            Event.current = shifted;
            editor.MoveCursorToPosition(point);
            AssertIndices(editor, 1, 5, "a press with Shift");

            editor.dropIndex = 0;
            editor.MoveDropIndexToPosition(PointAt(editor, 3));
            Assert.AreEqual(3, editor.dropIndex);
            Assert.IsTrue(editor.IsOverSelection(PointAt(editor, 3)));
            Assert.IsFalse(editor.IsOverSelection(PointAt(editor, 1)), "the selection's ends are not over it");
            Assert.IsFalse(editor.IsOverSelection(PointAt(editor, 5)), "the selection's ends are not over it");
        }

        [TestCase("abc def", 1, false, TextEditor.SelectionSnap.Words, 5, 5, 1, "bc d")]
        [TestCase("ab cd ef", 4, true, TextEditor.SelectionSnap.Words, 1, 0, 5, "ab cd")]
        [TestCase("ab cd ef", 4, true, TextEditor.SelectionSnap.Words, 7, 8, 3, "cd ef")]
        [TestCase("ab cd ef", 4, true, TextEditor.SelectionSnap.Words, 8, 8, 3, "cd ef")]
        [TestCase("ab cd", 0, true, TextEditor.SelectionSnap.Words, 1, 2, 0, "ab")]
        [TestCase("ab\ncd\nef", 7, true, TextEditor.SelectionSnap.Paragraphs, 4, 3, 5, "cd")]
        [TestCase("ab\ncd\nef", 1, true, TextEditor.SelectionSnap.Paragraphs, 4, 6, 0, "ab\ncd\n")]
        [TestCase("ab\ncd\nef", 8, true, TextEditor.SelectionSnap.Paragraphs, 8, 8, 6, "ef")]
        [TestCase("ab\ncd", 1, true, TextEditor.SelectionSnap.Paragraphs, 0, 0, 0, "")]
        [TestCase("ab\ncd", 5, true, TextEditor.SelectionSnap.Paragraphs, 1, 0, 2, "ab")]
        public void ADragSelectsToThePointerSnappedToRunsOrParagraphs(string text, int anchor, bool snap, TextEditor.SelectionSnap mode, int pointer,
                                                                     int expectedCursor, int expectedSelect, string expectedText)
        {
            TextEditor editor = Editor(text, anchor, anchor);
            editor.SetDragSelectsWholeWords(snap);
            editor.SetDragSnapMode(mode);
            Assert.AreEqual(anchor, editor.dragAnchorIndex);
            editor.SelectToPosition(PointAt(editor, pointer));
            // Read at once, before any clamp: the selection lies inside the text.
            AssertIndices(editor, expectedCursor, expectedSelect, "after the drag");
            Assert.AreEqual(expectedText, editor.SelectedText);
            Assert.AreEqual(expectedText.Length != 0, editor.DeleteSelection());
            Assert.AreEqual(text.Length - expectedText.Length, editor.content.text.Length);
        }

        [Test]
        public void DroppedTextMovesToTheDropCursor()
        {
            TextEditor editor = Editor("abcdef", 3, 1);
            editor.MoveSelectionToDropIndex();
            Assert.AreEqual("abcdef", editor.content.text, "no drop cursor, no move");
            editor.dropIndex = 0;
            editor.MoveSelectionToDropIndex();
            Assert.AreEqual("bcadef", editor.content.text);
            AssertIndices(editor, 0, 0, "at the drop");
            Assert.AreEqual(-1, editor.dropIndex);
        }

        // ---- editing and the copy buffer ----

        [TestCase("abc", 0, 0, Op.Backspace, false, "abc", 0, 0)]
        [TestCase("abc", 2, 2, Op.Backspace, true, "ac", 1, 1)]
        [TestCase("abcd", 3, 1, Op.Backspace, true, "ad", 1, 1)]
        [TestCase("abc", 3, 3, Op.Delete, false, "abc", 3, 3)]
        [TestCase("abc", 1, 1, Op.Delete, true, "ac", 1, 1)]
        [TestCase("abcd", 1, 3, Op.Delete, true, "ad", 1, 1)]
        [TestCase("ab cd", 5, 5, Op.DeleteWordBack, true, "ab ", 3, 3)]
        [TestCase("ab cd", 0, 0, Op.DeleteWordBack, false, "ab cd", 0, 0)]
        [TestCase("ab cd", 0, 0, Op.DeleteWordForward, true, "cd", 0, 0)]
        [TestCase("ab cd", 5, 5, Op.DeleteWordForward, false, "ab cd", 5, 5)]
        [TestCase("ab cd", 1, 4, Op.DeleteWordForward, true, "ad", 1, 1)]
        [TestCase("ab\ncd", 3, 3, Op.DeleteToLineStart, false, "ab\ncd", 3, 3)]
        [TestCase("abc", 2, 2, Op.DeleteToLineStart, true, "c", 0, 0)]
        [TestCase("ab\ncd", 5, 5, Op.DeleteToLineStart, true, "ab\n", 3, 3)]
        [TestCase("ab", 0, 2, Op.DeleteToLineStart, true, "", 0, 0)]
        public void ADeletionAnswersWhetherTheTextChanged(string text, int cursor, int select, Op op, bool changed, string expectedText,
                                                         int expectedCursor, int expectedSelect)
        {
            TextEditor editor = Editor(text, cursor, select);
            Assert.AreEqual(changed, editor.PerformOperation(op));
            Assert.AreEqual(expectedText, editor.content.text);
            AssertIndices(editor, expectedCursor, expectedSelect, op.ToString());
        }

        [Test]
        public void InsertedTextReplacesTheSelectionAndTheCursorFollowsIt()
        {
            TextEditor editor = Editor("abcd", 3, 1);
            editor.ReplaceSelection("xyz");
            Assert.AreEqual("axyzd", editor.content.text);
            AssertIndices(editor, 4, 4, "after the replacement");
            editor.Insert('!');
            Assert.AreEqual("axyz!d", editor.content.text);
            AssertIndices(editor, 5, 5, "after the character");
        }

        [Test]
        public void PasteReplacesTheSelectionOnlyWithSomethingInTheBuffer()
        {
            TextEditor editor = Editor("abcd", 1, 3);
            Assert.IsFalse(editor.CanPaste());
            Assert.IsFalse(editor.Paste());
            Assert.IsFalse(editor.PerformOperation(Op.Paste));
            Assert.AreEqual("abcd", editor.content.text);
            AssertIndices(editor, 1, 3, "an empty buffer");

            GUIUtility.systemCopyBuffer = "xy";
            Assert.IsTrue(editor.CanPaste());
            Assert.IsTrue(editor.PerformOperation(Op.Paste));
            Assert.AreEqual("axyd", editor.content.text);
            AssertIndices(editor, 3, 3, "after the paste");
        }

        [Test]
        public void CopyAndCutFillTheBufferButNeverWithPasswordText()
        {
            GUIUtility.systemCopyBuffer = "kept";
            TextEditor editor = Editor("secret", 0, 6);
            editor.passwordMode = true;
            editor.Copy();
            Assert.AreEqual("kept", GUIUtility.systemCopyBuffer);
            Assert.IsFalse(editor.Cut());
            Assert.IsFalse(editor.PerformOperation(Op.Cut));
            Assert.AreEqual("kept", GUIUtility.systemCopyBuffer);
            Assert.AreEqual("secret", editor.content.text);

            editor.passwordMode = false;
            editor.cursorIndex = editor.selectIndex = 2;
            editor.Copy();
            Assert.AreEqual("kept", GUIUtility.systemCopyBuffer, "no selection, nothing copied");
            editor.selectIndex = 5;
            Assert.IsFalse(editor.PerformOperation(Op.Copy), "a copy changes no text");
            Assert.AreEqual("cre", GUIUtility.systemCopyBuffer);
            editor.cursorIndex = 0;
            editor.selectIndex = 3;
            Assert.IsTrue(editor.PerformOperation(Op.Cut));
            Assert.AreEqual("sec", GUIUtility.systemCopyBuffer);
            Assert.AreEqual("ret", editor.content.text);
            AssertIndices(editor, 0, 0, "after the cut");
        }

        [Test]
        public void UndoRestoresTheTextAndBothIndicesOfTheLastBackup()
        {
            TextEditor editor = Editor("abc", 1, 1);
            editor.SaveBackup();
            editor.Insert('x');
            editor.cursorIndex = 3;
            editor.selectIndex = 0;
            editor.SaveBackup();
            editor.Delete();
            editor.MoveTextEnd();
            editor.Undo();
            Assert.AreEqual("axbc", editor.content.text);
            AssertIndices(editor, 3, 0, "the last backup's");
        }

        [Test]
        public void TheSelectedTextClampsIndicesPastTheEnd()
        {
            TextEditor editor = Editor("abc", 7, 1);
            Assert.AreEqual("bc", editor.SelectedText);
            AssertIndices(editor, 3, 1, "clamped");
            editor.selectIndex = 3;
            Assert.AreEqual("", editor.SelectedText);
            Assert.IsFalse(editor.hasSelection);
        }

        // ---- focus ----

        [Test]
        public void ANewEditorHasNoDropCursorAndTheEmptyStyle()
        {
            TextEditor editor = new TextEditor();
            Assert.AreEqual(-1, editor.dropIndex);
            Assert.AreSame(GUIStyle.none, editor.style);
            Assert.AreEqual("", editor.content.text);
            Assert.AreEqual(new Vector2(0, 0), editor.scrollOffset);
            Assert.AreEqual(TextEditor.SelectionSnap.Words, editor.dragSnapMode);
            Assert.IsFalse(editor.hasFocus);
        }

        [TestCase(false, 0, 5)]
        [TestCase(true, 0, 0)]
        public void GainingTheFocusSelectsASingleLineAndPutsTheCursorAtTheStartOfSeveral(bool multiline, int expectedCursor, int expectedSelect)
        {
            TextEditor editor = Editor("ab cd", 3, 3);
            editor.hasFocus = false;
            editor.multiline = multiline;
            editor.ClampIndices();
            Assert.IsTrue(editor.hasFocus);
            AssertIndices(editor, expectedCursor, expectedSelect, "on focus");
        }

        [Test]
        public void TheClampFollowsTheKeyboardFocusAndKeepsEveryIndexInsideTheText()
        {
            TextEditor editor = Editor("abc", -3, 9);
            editor.dropIndex = 9;
            editor.ClampIndices();
            AssertIndices(editor, 0, 3, "clamped");
            Assert.AreEqual(3, editor.dropIndex);
            editor.dropIndex = -1;
            editor.ClampIndices();
            Assert.AreEqual(-1, editor.dropIndex, "no drop cursor stays none");

            editor.scrollOffset = new Vector2(4, 5);
            GUIUtility.keyboardControl = m_Control + 1;
            editor.ClampIndices();
            Assert.IsFalse(editor.hasFocus);
            Assert.AreEqual(new Vector2(0, 0), editor.scrollOffset);
            editor.cursorIndex = editor.selectIndex = 1;
            editor.ClampIndices();
            AssertIndices(editor, 1, 1, "without the focus nothing is selected");

            // A move right clamps too, and so notices the focus coming back.
            GUIUtility.keyboardControl = m_Control;
            editor.MoveRight();
            Assert.IsTrue(editor.hasFocus);
        }

        // ---- visual lines and vertical moves ----

        [Test]
        public void VisualLinesAreTheLinesAsTheStyleLaysThemOut()
        {
            TextEditor editor = Editor("ab\ncd", 4, 4);
            Assert.AreEqual(3, editor.GetVisualLineStart(4));
            Assert.AreEqual(5, editor.GetVisualLineEnd(3));
            Assert.AreEqual(0, editor.GetVisualLineStart(1));
            Assert.AreEqual(2, editor.GetVisualLineEnd(0));
            editor.MoveVisualLineStart();
            AssertIndices(editor, 3, 3, "line start");
            editor.MoveVisualLineEnd();
            AssertIndices(editor, 5, 5, "line end");

            editor.cursorIndex = editor.selectIndex = 4;
            editor.SelectToVisualLineStart();
            AssertIndices(editor, 3, 4, "selected to the line start");
            editor.ExtendSelectionToVisualLineEnd();
            AssertIndices(editor, 5, 3, "extended over the anchor's line end");
            editor.cursorIndex = 4;
            editor.selectIndex = 1;
            editor.ExtendSelectionToVisualLineStart();
            AssertIndices(editor, 0, 4, "extended from the anchor's line start");

            // Wrapped text has visual lines that no line feed starts.
            string text = "aaaa bbbb cccc dddd";
            GUIStyle wrapping = new GUIStyle(m_Style);
            wrapping.wordWrap = true;
            TextEditor wrapped = Editor(text, text.Length, text.Length);
            wrapped.style = wrapping;
            wrapped.position = new Rect(0, 0, wrapping.CalcSize(new GUIContent("aaaa bbbb")).x, 200);
            int start = wrapped.GetVisualLineStart(text.Length);
            Assert.Greater(start, 0, "the last visual line starts inside the text");
            Assert.Less(wrapped.GetVisualLineEnd(0), start);
        }

        [Test]
        public void UpAndDownMoveToTheLineAboveAndBelow()
        {
            TextEditor editor = Editor("ab\nab", 4, 4);
            editor.MoveUp();
            AssertIndices(editor, 1, 1, "up");
            editor.MoveDown();
            AssertIndices(editor, 4, 4, "down");
            editor.SelectUp();
            AssertIndices(editor, 1, 4, "selected up");
            editor.SelectDown();
            AssertIndices(editor, 4, 4, "selected down again");
            editor.cursorIndex = 1;
            editor.selectIndex = 4;
            editor.MoveDown();
            AssertIndices(editor, 4, 4, "a selection moves down from its start");
        }

        // ---- scrolling ----

        [Test]
        public void AShortSingleLineKeepsTheScrollAtTheOrigin()
        {
            TextEditor editor = Editor("ab", 2, 2);
            editor.scrollOffset = new Vector2(7, 3);
            editor.UpdateScrollOffset();
            Assert.AreEqual(new Vector2(0, 0), editor.scrollOffset);
        }

        [Test]
        public void ACursorRightOfTheVisibleWidthScrollsToThePaddedEdgeAndBack()
        {
            GUIStyle padded = new GUIStyle(m_Style);
            padded.padding = new RectOffset(3, 4, 2, 2);
            string text = "abcdefghijklmnopqrstuvwxyz";
            TextEditor editor = Editor(text, text.Length, text.Length);
            editor.style = padded;
            editor.position = new Rect(10, 20, 60, 40);
            Assert.Greater(padded.CalcSize(editor.content).x, editor.position.Width, "the text is wider than the field");
            editor.UpdateScrollOffset();
            Rect inner = padded.padding.Remove(editor.position);
            Assert.Greater(editor.scrollOffset.x, 0f);
            Assert.AreEqual(inner.Width, editor.cursorPixelPosition.x - editor.scrollOffset.x, 0.001f);
            Assert.AreEqual(0f, editor.scrollOffset.y);

            editor.MoveTextStart();
            Assert.AreEqual(editor.cursorPixelPosition.x - 3f, editor.scrollOffset.x, 0.001f);
            Assert.AreEqual(0f, editor.scrollOffset.x, 0.001f, "the start of the text is at the left padding again");
        }

        [Test]
        public void ACursorBelowTheVisibleLinesScrollsItsLineIntoView()
        {
            GUIStyle padded = new GUIStyle(m_Style);
            padded.padding = new RectOffset(2, 2, 3, 1);
            string text = "1\n2\n3\n4\n5\n6\n7\n8";
            TextEditor editor = Editor(text, text.Length, text.Length);
            editor.style = padded;
            float line = padded.lineHeight;
            editor.position = new Rect(0, 0, 200, line * 3 + 4);
            editor.UpdateScrollOffset();
            Rect inner = padded.padding.Remove(editor.position);
            Assert.Greater(editor.scrollOffset.y, 0f);
            Assert.AreEqual(inner.Height + 3f, editor.cursorPixelPosition.y + line - editor.scrollOffset.y, 0.01f,
                            "the cursor's line ends at the bottom of the visible part");
            Assert.AreEqual(0f, editor.scrollOffset.x);
            editor.MoveTextStart();
            Assert.AreEqual(0f, editor.scrollOffset.y);
        }

        // ---- drawing ----

        void MakeRepaintWithSkin()
        {
            m_Skin = ScriptableObject.CreateInstance<GUISkin>();
            StyleInternals.SetCurrentSkin(m_Skin);
            Event repaint = new Event();
            repaint.type = EventType.Repaint;
            repaint.mousePosition = new Vector2(-1000, -1000);
            Event.current = repaint;
        }

        [Test]
        public void DrawingShowsThePendingCompositionAtTheCursorAndPutsEverythingBack()
        {
            MakeRepaintWithSkin();
            TextEditor editor = Editor("abcd", 2, 2);
            // Drawn without the focus: the text alone, no cursor.
            editor.controlID = m_Control + 1;
            Vector2 contentOffset = new Vector2(1, 2);
            m_Style.contentOffset = contentOffset;
            KeyboardHost.Compose("xy");
            EditorHost.ClearLayouts();
            editor.DrawCursor("abcd");
            int layouts = EditorHost.LayoutCount();

            Assert.AreEqual("abcd", editor.content.text, "the content is as it was");
            Assert.AreEqual(contentOffset, m_Style.contentOffset);
            Assert.AreEqual(new Vector2(0, 0), m_Style.Internal_clipOffset);
            AssertIndices(editor, 2, 2, "drawing moves nothing");

            // What was drawn is the composed text: drawing it again lays nothing out anew, while the
            // text without the composition is a layout of its own.
            m_Style.DrawWithTextSelection(editor.position, new GUIContent("abxycd"), editor.controlID, 2, 2);
            Assert.AreEqual(layouts, EditorHost.LayoutCount(), "the composed text was drawn");
            m_Style.DrawWithTextSelection(editor.position, new GUIContent("abcd"), editor.controlID, 2, 2);
            Assert.AreEqual(layouts + 1, EditorHost.LayoutCount(), "the plain text was not");

            Rect origin = new Rect(0, 0, editor.position.Width, editor.position.Height);
            Vector2 composed = m_Style.GetCursorPixelPosition(origin, new GUIContent("abxycd"), 4);
            Assert.AreEqual(composed, editor.cursorPixelPosition, "the cursor stands after the composition");
            Assert.AreEqual(composed + new Vector2(editor.position.X, editor.position.Y + m_Style.lineHeight), Input.compositionCursorPos);
            Assert.Greater(composed.x, m_Style.GetCursorPixelPosition(origin, new GUIContent("abxycd"), 2).x);
        }

        [Test]
        public void WithoutACompositionTheWindowGoesUnderTheCursorLessTheScroll()
        {
            MakeRepaintWithSkin();
            TextEditor editor = Editor("abcd", 3, 1);
            editor.controlID = m_Control + 1;
            editor.scrollOffset = new Vector2(5, 0);
            editor.DrawCursor("abcd");
            Rect origin = new Rect(0, 0, editor.position.Width, editor.position.Height);
            Vector2 cursor = m_Style.GetCursorPixelPosition(origin, new GUIContent("abcd"), 3);
            Assert.AreEqual(cursor, editor.cursorPixelPosition);
            Vector2 window = Input.compositionCursorPos;
            Assert.AreEqual(cursor.x + editor.position.X - 5, window.x, 0.001f);
            Assert.AreEqual(cursor.y + editor.position.Y + m_Style.lineHeight, window.y, 0.001f);
            Assert.AreEqual(new Vector2(0, 0), m_Style.contentOffset, "the scroll is taken off the content offset again");
            Assert.AreEqual(new Vector2(0, 0), m_Style.Internal_clipOffset);
        }

        // ---- key actions ----

        [Test]
        public void ThisPlatformBindsTheCommonKeysAndItsOwnSetOnly()
        {
            Assert.AreEqual(8, Application.platform);
            ResetKeyActions();
            TextEditor.InitKeyActions();
            Dictionary<Event, Op> table = KeyActions();
            object[][] bound = {
                new object[] { "left", Op.MoveLeft }, new object[] { "right", Op.MoveRight }, new object[] { "up", Op.MoveUp },
                new object[] { "down", Op.MoveDown }, new object[] { "#left", Op.SelectLeft }, new object[] { "#right", Op.SelectRight },
                new object[] { "#up", Op.SelectUp }, new object[] { "#down", Op.SelectDown }, new object[] { "delete", Op.Delete },
                new object[] { "backspace", Op.Backspace }, new object[] { "#backspace", Op.Backspace },
                new object[] { "home", Op.MoveVisualLineStart }, new object[] { "end", Op.MoveVisualLineEnd },
                new object[] { "%left", Op.MoveWordLeft }, new object[] { "%right", Op.MoveWordRight },
                new object[] { "%up", Op.MoveParagraphBackward }, new object[] { "%down", Op.MoveParagraphForward },
                new object[] { "^left", Op.MoveToPreviousWordStart }, new object[] { "^right", Op.MoveToNextWordStart },
                new object[] { "^up", Op.MoveParagraphBackward }, new object[] { "^down", Op.MoveParagraphForward },
                new object[] { "#^left", Op.SelectToPreviousWordStart }, new object[] { "#^right", Op.SelectToNextWordStart },
                new object[] { "#^up", Op.SelectParagraphBackward }, new object[] { "#^down", Op.SelectParagraphForward },
                new object[] { "#home", Op.SelectToVisualLineStart }, new object[] { "#end", Op.SelectToVisualLineEnd },
                new object[] { "^c", Op.Copy }, new object[] { "^x", Op.Cut }, new object[] { "%v", Op.Paste },
                new object[] { "^u", Op.DeleteToLineStart }, new object[] { "^a", Op.SelectAll }, new object[] { "^#a", Op.SelectNone },
                new object[] { "^backspace", Op.DeleteWordBack }, new object[] { "&a", Op.SelectAll }, new object[] { "&#a", Op.SelectNone },
                new object[] { "&^backspace", Op.DeleteWordBack },
            };
            foreach (object[] row in bound)
            {
                Op op;
                Assert.IsTrue(table.TryGetValue(Event.KeyboardEvent((string)row[0]), out op), (string)row[0] + " is bound");
                Assert.AreEqual(row[1], op, (string)row[0]);
            }
            Assert.AreEqual(bound.Length, table.Count, "nothing else is bound");
            foreach (string other in new[] { "&left", "&down", "#&left", "#%up", "%backspace", "%a", "%#a", "&backspace", "^d", "^e", "%c", "%x" })
                Assert.IsFalse(table.ContainsKey(Event.KeyboardEvent(other)), other + " belongs to the other platforms");
        }

        [TestCase("backspace", "a", 1, 1)]
        [TestCase("#left", "ab", 1, 2)]
        [TestCase("^a", "ab", 0, 2)]
        public void CapsLockNeverKeepsAKeyFromMatchingAndTheModifiersStay(string key, string expectedText, int expectedCursor, int expectedSelect)
        {
            TextEditor editor = Editor("ab", 2, 2);
            Event e = Event.KeyboardEvent(key);
            e.capsLock = true;
            EventModifiers before = e.modifiers;
            Assert.IsTrue(editor.HandleKeyEvent(e));
            Assert.AreEqual(before, e.modifiers);
            Assert.AreEqual(expectedText, editor.content.text);
            AssertIndices(editor, expectedCursor, expectedSelect, key);
        }

        [TestCase("q")]
        [TestCase("&left")]
        [TestCase("%a")]
        public void AnUnboundKeyIsNotHandledAndChangesNothing(string key)
        {
            TextEditor editor = Editor("ab cd", 4, 1);
            Event e = Event.KeyboardEvent(key);
            e.capsLock = true;
            EventModifiers before = e.modifiers;
            Assert.IsFalse(editor.HandleKeyEvent(e));
            Assert.AreEqual(before, e.modifiers);
            Assert.AreEqual("ab cd", editor.content.text);
            AssertIndices(editor, 4, 1, key);
        }

        [Test]
        public void ABoundKeyIsHandledWhatEverItsOperationDidAndScrollsTheCursorIntoView()
        {
            TextEditor editor = Editor("ab", 0, 0);
            Assert.IsTrue(editor.HandleKeyEvent(Event.KeyboardEvent("backspace")));
            Assert.AreEqual("ab", editor.content.text);

            string text = "abcdefghijklmnopqrstuvwxyz";
            TextEditor narrow = Editor(text, text.Length, text.Length);
            narrow.position = new Rect(0, 0, 40, 30);
            Assert.IsFalse(narrow.PerformOperation(Op.Delete));
            Assert.AreEqual(0f, narrow.scrollOffset.x, "a deletion does not scroll by itself");
            Assert.IsTrue(narrow.HandleKeyEvent(Event.KeyboardEvent("delete")));
            Assert.Greater(narrow.scrollOffset.x, 0f, "the key handler scrolls after the operation");
        }

        [TestCase(Op.Reserved8, "Reserved8")]
        [TestCase(Op.Reserved9, "Reserved9")]
        [TestCase(Op.Reserved24, "Reserved24")]
        [TestCase(Op.Reserved25, "Reserved25")]
        [TestCase((Op)46, "46")]
        [TestCase((Op)(-1), "-1")]
        public void AnOperationWithoutAnEditLogsOneMessageEndingInItsNameAndChangesNothing(Op op, string name)
        {
            TextEditor editor = Editor("ab cd", 4, 1);
            ClipHost.TakeLog();
            Assert.IsFalse(editor.PerformOperation(op));
            string[] log = ClipHost.TakeLog();
            Assert.AreEqual(1, log.Length, string.Join("\n", log));
            StringAssert.EndsWith(name, log[0].TrimEnd());
            Assert.AreEqual("ab cd", editor.content.text);
            AssertIndices(editor, 4, 1, name);
        }

        [Test]
        public void AKeyMappedBeforeAnyKeyWasHandledJoinsTheWholeTable()
        {
            ResetKeyActions();
            try
            {
                TextEditor.MapKey("^q", Op.SelectAll);
                TextEditor editor = Editor("ab", 1, 1);
                Assert.IsTrue(editor.HandleKeyEvent(Event.KeyboardEvent("left")), "the built bindings are there");
                AssertIndices(editor, 0, 0, "left");
                Assert.IsTrue(editor.HandleKeyEvent(Event.KeyboardEvent("^q")), "and so is the script's");
                AssertIndices(editor, 0, 2, "the script's binding");
                TextEditor.MapKey("left", Op.MoveTextEnd);
                Assert.IsTrue(editor.HandleKeyEvent(Event.KeyboardEvent("left")));
                AssertIndices(editor, 2, 2, "a later binding of the same key replaces the earlier one");
            }
            finally
            {
                ResetKeyActions();
            }
        }
    }
}

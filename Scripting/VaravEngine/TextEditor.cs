using System;
using System.Collections.Generic;

namespace VaravEngine
{
    // The editing state behind one text field: the text (in content), a cursor and a selection
    // anchor, the scroll of the text inside the field, and every edit a key or the pointer can
    // make. Positions count UTF-16 code units of content.text. The GUI keeps one per text-field
    // control as the control's state object; every member is open to scripts.
    public class TextEditor
    {
        // What a pointer drag snaps the selection to.
        public enum SelectionSnap : byte
        {
            Words = 0,
            Paragraphs = 1
        }

        // What ClassifyCharacter answers; runs of one class are words for double clicks.
        public enum CharacterClass
        {
            WordCharacter = 0,
            Symbol = 1,
            Whitespace = 3
        }

        // Every edit operation, by the number the key table stores. The reserved members keep the
        // numbers of those after them and do nothing.
        public enum TextEditOp
        {
            MoveLeft = 0,
            MoveRight = 1,
            MoveUp = 2,
            MoveDown = 3,
            MoveLineStart = 4,
            MoveLineEnd = 5,
            MoveTextStart = 6,
            MoveTextEnd = 7,
            Reserved8 = 8,
            Reserved9 = 9,
            MoveVisualLineStart = 10,
            MoveVisualLineEnd = 11,
            MoveWordLeft = 12,
            MoveWordRight = 13,
            MoveParagraphForward = 14,
            MoveParagraphBackward = 15,
            MoveToNextWordStart = 16,
            MoveToPreviousWordStart = 17,
            SelectLeft = 18,
            SelectRight = 19,
            SelectUp = 20,
            SelectDown = 21,
            SelectTextStart = 22,
            SelectTextEnd = 23,
            Reserved24 = 24,
            Reserved25 = 25,
            ExtendSelectionToVisualLineStart = 26,
            ExtendSelectionToVisualLineEnd = 27,
            SelectToVisualLineStart = 28,
            SelectToVisualLineEnd = 29,
            SelectWordLeft = 30,
            SelectWordRight = 31,
            SelectToPreviousWordStart = 32,
            SelectToNextWordStart = 33,
            SelectParagraphBackward = 34,
            SelectParagraphForward = 35,
            Delete = 36,
            Backspace = 37,
            Cut = 38,
            Copy = 39,
            Paste = 40,
            SelectAll = 41,
            SelectNone = 42,
            DeleteWordBack = 43,
            DeleteToLineStart = 44,
            DeleteWordForward = 45
        }

        public TouchScreenKeyboard onScreenKeyboard;
        public GUIContent content = new GUIContent();
        public GUIStyle style = GUIStyle.none;
        public string backupText;
        public int cursorIndex;
        public int selectIndex;
        public int controlID;
        public Rect position;
        public bool multiline;
        public bool keepPixelPositions;
        public bool passwordMode;
        public bool hasFocus;
        public Vector2 scrollOffset = new Vector2(0f, 0f);
        public Vector2 cursorPixelPosition;
        public Vector2 selectPixelPosition;
        public bool dragSelectsWholeWords;
        public int dragAnchorIndex;
        public SelectionSnap dragSnapMode;
        public bool wordJustSelected;
        public int dropIndex = -1;
        public int backupCursorIndex;
        public int backupSelectIndex;

        // Key events to the operations they run, shared by every editor; built on first use.
        static Dictionary<Event, TextEditOp> keyActions;

        const char kLineFeed = '\n';
        // How far right of a line the visual line end is looked for.
        const float kVisualLineEndReach = 5000f;

        public TextEditor()
        {
        }

        // A text written as null reads as empty: the searches and edits never see null.
        string text
        {
            get { return content.text ?? ""; }
            set { content.text = value; }
        }

        int length
        {
            get { return text.Length; }
        }

        int lowIndex
        {
            get { return cursorIndex < selectIndex ? cursorIndex : selectIndex; }
        }

        int highIndex
        {
            get { return cursorIndex > selectIndex ? cursorIndex : selectIndex; }
        }

        // ---- focus and bounds ----

        public void OnFocus()
        {
            if (multiline)
                cursorIndex = selectIndex = 0;
            else
                SelectAll();
            hasFocus = true;
        }

        public void OnLostFocus()
        {
            hasFocus = false;
            scrollOffset = new Vector2(0f, 0f);
        }

        // Follows the keyboard focus lazily: only here does the editor notice that its control
        // gained or lost it.
        public void ClampIndices()
        {
            int focused = GUIUtility.keyboardControl;
            if (hasFocus && controlID != focused)
            {
                hasFocus = false;
                scrollOffset = new Vector2(0f, 0f);
            }
            if (!hasFocus && controlID == focused)
                OnFocus();
            int end = length;
            cursorIndex = ClampIntoText(cursorIndex, end);
            selectIndex = ClampIntoText(selectIndex, end);
            if (dropIndex > end)
                dropIndex = end;
        }

        public void ClearCursorPosition()
        {
            keepPixelPositions = false;
            dropIndex = -1;
        }

        public void GrabPixelPositions()
        {
            if (!keepPixelPositions)
            {
                cursorPixelPosition = style.GetCursorPixelPosition(position, content, cursorIndex);
                selectPixelPosition = style.GetCursorPixelPosition(position, content, selectIndex);
            }
            keepPixelPositions = false;
        }

        static int ClampIntoText(int index, int end)
        {
            if (index < 0)
                return 0;
            return index > end ? end : index;
        }

        // The reads of the selection never leave the text, whatever a caller wrote.
        void ClampSelectionIntoText()
        {
            int end = length;
            cursorIndex = ClampIntoText(cursorIndex, end);
            selectIndex = ClampIntoText(selectIndex, end);
        }

        // ---- queries ----

        public bool hasSelection
        {
            get { return cursorIndex != selectIndex; }
        }

        public string SelectedText
        {
            get
            {
                ClampSelectionIntoText();
                if (cursorIndex == selectIndex)
                    return "";
                int lo = lowIndex;
                return text.Substring(lo, highIndex - lo);
            }
        }

        public bool CanPaste()
        {
            return !string.IsNullOrEmpty(GUIUtility.systemCopyBuffer);
        }

        public bool IsOverSelection(Vector2 cursorPosition)
        {
            int index = style.GetCursorStringIndex(position, content, cursorPosition + scrollOffset);
            return index > lowIndex && index < highIndex;
        }

        // ---- editing ----

        public bool DeleteSelection()
        {
            ClampSelectionIntoText();
            if (cursorIndex == selectIndex)
                return false;
            int lo = lowIndex;
            text = text.Remove(lo, highIndex - lo);
            cursorIndex = selectIndex = lo;
            ClearCursorPosition();
            return true;
        }

        public void ReplaceSelection(string replace)
        {
            if (replace == null)
                replace = "";
            DeleteSelection();
            text = text.Insert(cursorIndex, replace);
            cursorIndex = selectIndex = cursorIndex + replace.Length;
            ClearCursorPosition();
            UpdateScrollOffset();
        }

        public void Insert(char c)
        {
            ReplaceSelection(c.ToString());
        }

        public bool Delete()
        {
            if (hasSelection)
            {
                DeleteSelection();
                return true;
            }
            if (cursorIndex < length)
            {
                text = text.Remove(cursorIndex, 1);
                return true;
            }
            return false;
        }

        public bool Backspace()
        {
            if (hasSelection)
            {
                DeleteSelection();
                return true;
            }
            if (cursorIndex > 0)
            {
                text = text.Remove(cursorIndex - 1, 1);
                cursorIndex = selectIndex = cursorIndex - 1;
                ClearCursorPosition();
                return true;
            }
            return false;
        }

        public bool DeleteWordBack()
        {
            if (hasSelection)
            {
                DeleteSelection();
                return true;
            }
            int start = FindPreviousWordStart(cursorIndex);
            if (start == cursorIndex)
                return false;
            text = text.Remove(start, cursorIndex - start);
            cursorIndex = selectIndex = start;
            return true;
        }

        public bool DeleteWordForward()
        {
            if (hasSelection)
            {
                DeleteSelection();
                return true;
            }
            int end = FindNextWordStart(cursorIndex);
            if (cursorIndex < length)
            {
                text = text.Remove(cursorIndex, end - cursorIndex);
                return true;
            }
            return false;
        }

        public bool DeleteToLineStart()
        {
            if (hasSelection)
            {
                DeleteSelection();
                return true;
            }
            int start = LastLineFeedAtOrBefore(cursorIndex - 1) + 1;
            if (start == cursorIndex)
                return false;
            text = text.Remove(start, cursorIndex - start);
            cursorIndex = selectIndex = start;
            return true;
        }

        // ---- copy buffer ----

        // Password text never reaches the copy buffer.
        public void Copy()
        {
            if (!hasSelection || passwordMode)
                return;
            GUIUtility.systemCopyBuffer = SelectedText;
        }

        public bool Cut()
        {
            if (passwordMode)
                return false;
            Copy();
            return DeleteSelection();
        }

        public bool Paste()
        {
            string buffer = GUIUtility.systemCopyBuffer;
            if (string.IsNullOrEmpty(buffer))
                return false;
            ReplaceSelection(buffer);
            return true;
        }

        // ---- backup ----

        public void SaveBackup()
        {
            backupText = content.text;
            backupCursorIndex = cursorIndex;
            backupSelectIndex = selectIndex;
        }

        public void Undo()
        {
            content.text = backupText;
            cursorIndex = backupCursorIndex;
            selectIndex = backupSelectIndex;
            UpdateScrollOffset();
        }

        // ---- pointer positioning ----

        int HitTest(Vector2 fieldPoint)
        {
            return style.GetCursorStringIndex(position, content, fieldPoint + scrollOffset);
        }

        // Shift held moves the anchor to the pointer and leaves the cursor.
        public void MoveCursorToPosition(Vector2 cursorPosition)
        {
            selectIndex = HitTest(cursorPosition);
            Event current = Event.current;
            if (current == null || !current.shift)
                cursorIndex = selectIndex;
            ClampIndices();
            UpdateScrollOffset();
        }

        public void MoveDropIndexToPosition(Vector2 cursorPosition)
        {
            dropIndex = HitTest(cursorPosition);
            ClampIndices();
            UpdateScrollOffset();
        }

        public void SelectToPosition(Vector2 cursorPosition)
        {
            int index = HitTest(cursorPosition);
            int anchor = dragAnchorIndex;
            int end = length;
            if (!dragSelectsWholeWords)
            {
                cursorIndex = index;
            }
            else if (dragSnapMode == SelectionSnap.Words)
            {
                if (index < anchor)
                {
                    cursorIndex = FindClassRunEnd(index, -1);
                    selectIndex = FindClassRunEnd(anchor, 1);
                }
                else
                {
                    if (index >= end)
                        index = end - 1;
                    cursorIndex = FindClassRunEnd(index, 1);
                    selectIndex = FindClassRunEnd(anchor - 1, -1);
                }
            }
            else if (index < anchor)
            {
                cursorIndex = index <= 0 ? 0 : LastLineFeedAtOrBefore(index - 2) + 1;
                selectIndex = LastLineFeedAtOrBefore(anchor);
            }
            else
            {
                if (index < end)
                {
                    int lineFeed = FirstLineFeedAtOrAfter(index + 1);
                    cursorIndex = lineFeed + 1 <= 0 ? end : lineFeed + 1;
                }
                else
                {
                    cursorIndex = end;
                }
                selectIndex = LastLineFeedAtOrBefore(anchor - 2) + 1;
            }
            // A snap that found no line feed before the anchor (or ran off an end of the text)
            // names an index outside it; the selection is read right after a drag, so it is
            // brought into the text here rather than at the next clamp.
            cursorIndex = ClampIntoText(cursorIndex, end);
            selectIndex = ClampIntoText(selectIndex, end);
            UpdateScrollOffset();
        }

        public void SetDragSelectsWholeWords(bool on)
        {
            dragSelectsWholeWords = on;
            dragAnchorIndex = cursorIndex;
        }

        public void SetDragSnapMode(SelectionSnap snapMode)
        {
            dragSnapMode = snapMode;
        }

        public void MoveSelectionToDropIndex()
        {
            if (dropIndex == -1)
                return;
            int target = ClampIntoText(dropIndex, length);
            string moved = SelectedText;
            text = text.Insert(target, moved);
            if (target < cursorIndex)
            {
                cursorIndex += moved.Length;
                selectIndex += moved.Length;
            }
            DeleteSelection();
            cursorIndex = selectIndex = target;
            ClearCursorPosition();
            UpdateScrollOffset();
        }

        // Double click: the run of same-class characters under the cursor (the last character
        // when the cursor stands at the end), anchor at its start, cursor at its end.
        public void SelectCurrentWord()
        {
            ClearCursorPosition();
            selectIndex = cursorIndex;
            int end = length;
            if (end == 0)
                return;
            if (cursorIndex >= end)
                cursorIndex = end - 1;
            if (selectIndex >= end)
                selectIndex -= 1;
            cursorIndex = FindClassRunEnd(cursorIndex, 1);
            selectIndex = FindClassRunEnd(selectIndex, -1);
            wordJustSelected = true;
            UpdateScrollOffset();
        }

        // Triple click: from the cursor the paragraph with its closing line feed.
        public void SelectCurrentParagraph()
        {
            ClearCursorPosition();
            int end = length;
            if (cursorIndex < end)
            {
                int lineFeed = FirstLineFeedAtOrAfter(cursorIndex);
                cursorIndex = lineFeed < 0 ? end : lineFeed + 1;
            }
            if (selectIndex != 0)
                selectIndex = LastLineFeedAtOrBefore(selectIndex - 1) + 1;
            UpdateScrollOffset();
        }

        // ---- searches ----

        public CharacterClass ClassifyCharacter(char c)
        {
            if (char.IsWhiteSpace(c))
                return CharacterClass.Whitespace;
            if (IsWordCharacter(c))
                return CharacterClass.WordCharacter;
            return CharacterClass.Symbol;
        }

        // Letters and digits by their Unicode categories, and the apostrophe, so "it's" is a word.
        public static bool IsWordCharacter(char c)
        {
            return char.IsLetterOrDigit(c) || c == '\'';
        }

        // Line feeds searched from a start that may lie outside the text: -1 when there is none.
        int FirstLineFeedAtOrAfter(int start)
        {
            if (start < 0)
                start = 0;
            string t = text;
            if (start >= t.Length)
                return -1;
            return t.IndexOf(kLineFeed, start);
        }

        int LastLineFeedAtOrBefore(int start)
        {
            string t = text;
            if (start >= t.Length)
                start = t.Length - 1;
            if (start < 0)
                return -1;
            return t.LastIndexOf(kLineFeed, start);
        }

        public int FindWordEnd(int p)
        {
            string t = text;
            int end = t.Length;
            p = ClampIntoText(p, end);
            while (p < end && !IsWordCharacter(t[p]))
                ++p;
            while (p < end && IsWordCharacter(t[p]))
                ++p;
            return p;
        }

        // From 1 in a text that starts with a non-word character the answer is 1: index 0 is
        // never tested by the first loop.
        public int FindWordStart(int p)
        {
            string t = text;
            p = ClampIntoText(p, t.Length) - 1;
            while (p > 0 && !IsWordCharacter(t[p]))
                --p;
            while (p >= 0 && IsWordCharacter(t[p]))
                --p;
            return p + 1;
        }

        // A tab or a line feed is a stop of its own; other whitespace than the space (a carriage
        // return) is not skipped.
        public int FindNextWordStart(int p)
        {
            string t = text;
            int end = t.Length;
            p = ClampIntoText(p, end);
            if (p == end)
                return end;
            CharacterClass kind = ClassifyCharacter(t[p]);
            if (kind != CharacterClass.Whitespace)
            {
                while (p < end && ClassifyCharacter(t[p]) == kind)
                    ++p;
            }
            else if (t[p] == '\t' || t[p] == kLineFeed)
            {
                return p + 1;
            }
            if (p == end)
                return end;
            if (t[p] == ' ')
            {
                while (p < end && char.IsWhiteSpace(t[p]))
                    ++p;
            }
            return p;
        }

        // Spaces before the cursor are skipped; other whitespace stops the move before it.
        public int FindPreviousWordStart(int p)
        {
            string t = text;
            p = ClampIntoText(p, t.Length);
            if (p == 0)
                return 0;
            --p;
            while (p > 0 && t[p] == ' ')
                --p;
            CharacterClass kind = ClassifyCharacter(t[p]);
            if (kind == CharacterClass.Whitespace)
                return p;
            while (p > 0 && ClassifyCharacter(t[p - 1]) == kind)
                --p;
            return p;
        }

        // Forwards the first index after the run of the character at p, backwards the run's first
        // index; an index outside the text comes back unchanged.
        public int FindClassRunEnd(int p, int direction)
        {
            string t = text;
            int end = t.Length;
            if (p < 0 || p >= end)
                return p;
            CharacterClass kind = ClassifyCharacter(t[p]);
            do
            {
                p += direction;
                if (p < 0)
                    return 0;
                if (p >= end)
                    return end;
            } while (ClassifyCharacter(t[p]) == kind);
            return direction > 0 ? p : p + 1;
        }

        // Visual lines are the lines as the style wraps and lays them out.
        public int GetVisualLineStart(int p)
        {
            Vector2 point = style.GetCursorPixelPosition(position, content, p);
            point.x = 0f;
            return style.GetCursorStringIndex(position, content, point);
        }

        public int GetVisualLineEnd(int p)
        {
            Vector2 point = style.GetCursorPixelPosition(position, content, p);
            point.x += kVisualLineEndReach;
            return style.GetCursorStringIndex(position, content, point);
        }

        // ---- cursor moves ----

        public void MoveLeft()
        {
            if (!hasSelection)
                cursorIndex = Math.Max(cursorIndex - 1, 0);
            else
                cursorIndex = lowIndex;
            selectIndex = cursorIndex;
            ClearCursorPosition();
            UpdateScrollOffset();
        }

        public void MoveRight()
        {
            ClearCursorPosition();
            if (!hasSelection)
            {
                cursorIndex += 1;
                ClampIndices();
            }
            else
            {
                cursorIndex = highIndex;
            }
            selectIndex = cursorIndex;
            UpdateScrollOffset();
        }

        // The vertical moves hit-test in position itself, where GrabPixelPositions measures.
        public void MoveUp()
        {
            cursorIndex = selectIndex = highIndex;
            GrabPixelPositions();
            cursorPixelPosition.y -= 1f;
            cursorIndex = selectIndex = style.GetCursorStringIndex(position, content, cursorPixelPosition);
            if (cursorIndex <= 0)
                ClearCursorPosition();
            UpdateScrollOffset();
        }

        public void MoveDown()
        {
            cursorIndex = selectIndex = lowIndex;
            GrabPixelPositions();
            cursorPixelPosition.y += style.lineHeight + 5f;
            cursorIndex = selectIndex = style.GetCursorStringIndex(position, content, cursorPixelPosition);
            if (cursorIndex == length)
                ClearCursorPosition();
            UpdateScrollOffset();
        }

        public void SelectUp()
        {
            GrabPixelPositions();
            cursorPixelPosition.y -= 1f;
            cursorIndex = style.GetCursorStringIndex(position, content, cursorPixelPosition);
            UpdateScrollOffset();
        }

        public void SelectDown()
        {
            GrabPixelPositions();
            cursorPixelPosition.y += style.lineHeight + 5f;
            cursorIndex = style.GetCursorStringIndex(position, content, cursorPixelPosition);
            UpdateScrollOffset();
        }

        public void MoveLineStart()
        {
            int lineFeed = LastLineFeedAtOrBefore(lowIndex - 1);
            cursorIndex = selectIndex = lineFeed + 1;
            if (lineFeed < 0)
                UpdateScrollOffset();
        }

        public void MoveLineEnd()
        {
            int lineFeed = FirstLineFeedAtOrAfter(highIndex);
            cursorIndex = selectIndex = lineFeed < 0 ? length : lineFeed;
            if (lineFeed < 0)
                UpdateScrollOffset();
        }

        public void MoveVisualLineStart()
        {
            cursorIndex = selectIndex = GetVisualLineStart(lowIndex);
            UpdateScrollOffset();
        }

        public void MoveVisualLineEnd()
        {
            cursorIndex = selectIndex = GetVisualLineEnd(highIndex);
            UpdateScrollOffset();
        }

        public void MoveTextStart()
        {
            cursorIndex = selectIndex = 0;
            UpdateScrollOffset();
        }

        public void MoveTextEnd()
        {
            cursorIndex = selectIndex = length;
            UpdateScrollOffset();
        }

        // The paragraph moves skip the line feed the cursor stands on or just passed.
        public void MoveParagraphForward()
        {
            cursorIndex = highIndex;
            int end = length;
            if (cursorIndex < end)
            {
                int lineFeed = FirstLineFeedAtOrAfter(cursorIndex + 1);
                cursorIndex = selectIndex = lineFeed < 0 ? end : lineFeed;
            }
            UpdateScrollOffset();
        }

        public void MoveParagraphBackward()
        {
            cursorIndex = lowIndex;
            if (cursorIndex > 1)
                cursorIndex = LastLineFeedAtOrBefore(cursorIndex - 2) + 1;
            else
                cursorIndex = 0;
            selectIndex = cursorIndex;
            UpdateScrollOffset();
        }

        public void MoveWordRight()
        {
            cursorIndex = selectIndex = FindWordEnd(highIndex);
            ClearCursorPosition();
            UpdateScrollOffset();
        }

        public void MoveWordLeft()
        {
            cursorIndex = selectIndex = FindWordStart(lowIndex);
            UpdateScrollOffset();
        }

        public void MoveToNextWordStart()
        {
            ClearCursorPosition();
            if (hasSelection)
                MoveRight();
            else
                cursorIndex = FindNextWordStart(cursorIndex);
            selectIndex = cursorIndex;
            UpdateScrollOffset();
        }

        public void MoveToPreviousWordStart()
        {
            ClearCursorPosition();
            if (hasSelection)
                MoveLeft();
            else
                cursorIndex = FindPreviousWordStart(cursorIndex);
            selectIndex = cursorIndex;
            UpdateScrollOffset();
        }

        // ---- selection changes ----

        void SwapIndices()
        {
            int kept = cursorIndex;
            cursorIndex = selectIndex;
            selectIndex = kept;
        }

        // After a double click the selection grows from the end the key points away from.
        public void SelectLeft()
        {
            if (wordJustSelected && selectIndex < cursorIndex)
                SwapIndices();
            wordJustSelected = false;
            cursorIndex = Math.Max(cursorIndex - 1, 0);
            UpdateScrollOffset();
        }

        public void SelectRight()
        {
            if (wordJustSelected && cursorIndex < selectIndex)
                SwapIndices();
            wordJustSelected = false;
            cursorIndex = Math.Min(cursorIndex + 1, length);
            UpdateScrollOffset();
        }

        public void SelectTextStart()
        {
            cursorIndex = 0;
            UpdateScrollOffset();
        }

        public void SelectTextEnd()
        {
            cursorIndex = length;
            UpdateScrollOffset();
        }

        public void ExtendSelectionToVisualLineStart()
        {
            if (cursorIndex < selectIndex)
            {
                cursorIndex = GetVisualLineStart(cursorIndex);
            }
            else
            {
                int kept = cursorIndex;
                cursorIndex = GetVisualLineStart(selectIndex);
                selectIndex = kept;
            }
            ClearCursorPosition();
            UpdateScrollOffset();
        }

        public void ExtendSelectionToVisualLineEnd()
        {
            if (cursorIndex > selectIndex)
            {
                cursorIndex = GetVisualLineEnd(cursorIndex);
            }
            else
            {
                int kept = cursorIndex;
                cursorIndex = GetVisualLineEnd(selectIndex);
                selectIndex = kept;
            }
            ClearCursorPosition();
            UpdateScrollOffset();
        }

        public void SelectToVisualLineStart()
        {
            cursorIndex = GetVisualLineStart(cursorIndex);
            ClearCursorPosition();
            UpdateScrollOffset();
        }

        public void SelectToVisualLineEnd()
        {
            cursorIndex = GetVisualLineEnd(cursorIndex);
            ClearCursorPosition();
            UpdateScrollOffset();
        }

        // The word moves run with the anchor on the cursor; the anchor comes back afterwards and
        // the cursor does not cross it.
        public void SelectWordRight()
        {
            ClearCursorPosition();
            int anchor = selectIndex;
            if (cursorIndex < selectIndex)
            {
                selectIndex = cursorIndex;
                MoveWordRight();
                selectIndex = anchor;
                cursorIndex = Math.Min(cursorIndex, anchor);
            }
            else
            {
                selectIndex = cursorIndex;
                MoveWordRight();
                selectIndex = anchor;
            }
            UpdateScrollOffset();
        }

        public void SelectWordLeft()
        {
            ClearCursorPosition();
            int anchor = selectIndex;
            if (selectIndex < cursorIndex)
            {
                selectIndex = cursorIndex;
                MoveWordLeft();
                selectIndex = anchor;
                cursorIndex = Math.Max(cursorIndex, anchor);
            }
            else
            {
                selectIndex = cursorIndex;
                MoveWordLeft();
                selectIndex = anchor;
            }
            UpdateScrollOffset();
        }

        public void SelectToNextWordStart()
        {
            cursorIndex = FindNextWordStart(cursorIndex);
            ClearCursorPosition();
            UpdateScrollOffset();
        }

        public void SelectToPreviousWordStart()
        {
            cursorIndex = FindPreviousWordStart(cursorIndex);
            ClearCursorPosition();
            UpdateScrollOffset();
        }

        // A paragraph step that would carry the cursor over the anchor stops on it.
        public void SelectParagraphForward()
        {
            bool wasBelow = cursorIndex < selectIndex;
            int end = length;
            if (cursorIndex < end)
            {
                int lineFeed = FirstLineFeedAtOrAfter(cursorIndex + 1);
                cursorIndex = lineFeed < 0 ? end : lineFeed;
                if (wasBelow && cursorIndex > selectIndex)
                    cursorIndex = selectIndex;
            }
            ClearCursorPosition();
            UpdateScrollOffset();
        }

        // Within the first two characters the selection collapses at the text start.
        public void SelectParagraphBackward()
        {
            bool wasAbove = cursorIndex > selectIndex;
            if (cursorIndex > 1)
            {
                cursorIndex = LastLineFeedAtOrBefore(cursorIndex - 2) + 1;
                if (wasAbove && cursorIndex < selectIndex)
                    cursorIndex = selectIndex;
            }
            else
            {
                cursorIndex = selectIndex = 0;
            }
            ClearCursorPosition();
            UpdateScrollOffset();
        }

        public void SelectAll()
        {
            cursorIndex = 0;
            selectIndex = length;
            ClearCursorPosition();
        }

        public void SelectNone()
        {
            selectIndex = cursorIndex;
            ClearCursorPosition();
        }

        // ---- display ----

        // Keeps the cursor inside the visible part of the field. The horizontal offset has no
        // floor and no clamp at the right end; the vertical one is kept within the text.
        public void UpdateScrollOffset()
        {
            cursorPixelPosition = style.GetCursorPixelPosition(new Rect(0f, 0f, position.Width, position.Height), content, cursorIndex);
            RectOffset pad = style.padding;
            Rect inner = pad.Remove(position);
            Vector2 size = new Vector2(style.CalcSize(content).x, style.CalcHeight(content, position.Width));
            if (size.x < position.Width)
            {
                scrollOffset.x = 0f;
            }
            else
            {
                if (scrollOffset.x + inner.Width < cursorPixelPosition.x + 1f)
                    scrollOffset.x = cursorPixelPosition.x - inner.Width;
                if (cursorPixelPosition.x < scrollOffset.x + pad.left)
                    scrollOffset.x = cursorPixelPosition.x - pad.left;
            }
            if (size.y < inner.Height)
            {
                scrollOffset.y = 0f;
            }
            else
            {
                float lineHeight = style.lineHeight;
                if (scrollOffset.y + inner.Height + pad.top < cursorPixelPosition.y + lineHeight)
                    scrollOffset.y = cursorPixelPosition.y - inner.Height - pad.top + lineHeight;
                if (cursorPixelPosition.y < scrollOffset.y + pad.top)
                    scrollOffset.y = cursorPixelPosition.y - pad.top;
            }
            if (scrollOffset.y > 0f && size.y - scrollOffset.y < inner.Height)
                scrollOffset.y = size.y - inner.Height - pad.top - pad.bottom;
            if (scrollOffset.y < 0f)
                scrollOffset.y = 0f;
        }

        // Draws the field showing the given text (the stars of a password field, say) with the
        // selection, the input method's pending composition at the cursor and the drop cursor.
        // The content, the style's offsets and the text are as they were afterwards.
        public void DrawCursor(string shownText)
        {
            if (shownText == null)
                shownText = "";
            string kept = content.text;
            int cursor = cursorIndex;
            string composition = Input.compositionString;
            bool composing = !string.IsNullOrEmpty(composition);
            Vector2 keptContentOffset = style.contentOffset;
            try
            {
                if (composing)
                {
                    int before = ClampIntoText(cursorIndex, shownText.Length);
                    int after = ClampIntoText(selectIndex, shownText.Length);
                    content.text = shownText.Substring(0, before) + composition + shownText.Substring(after);
                    cursor += composition.Length;
                }
                else
                {
                    content.text = shownText;
                }
                cursorPixelPosition = style.GetCursorPixelPosition(new Rect(0f, 0f, position.Width, position.Height), content, cursor);
                style.contentOffset = keptContentOffset - scrollOffset;
                style.Internal_clipOffset = scrollOffset;
                // Where the platform puts its composition window: below the cursor, on screen.
                Input.compositionCursorPos = cursorPixelPosition + new Vector2(position.X, position.Y + style.lineHeight) - scrollOffset;
                if (composing)
                    style.DrawWithTextSelection(position, content, controlID, cursorIndex, cursorIndex + composition.Length, true);
                else
                    style.DrawWithTextSelection(position, content, controlID, cursorIndex, selectIndex);
                if (dropIndex != -1)
                    style.DrawCursor(position, content, controlID, dropIndex);
            }
            finally
            {
                style.contentOffset = keptContentOffset;
                style.Internal_clipOffset = new Vector2(0f, 0f);
                content.text = kept;
            }
        }

        // ---- key actions ----

        // True when the event is bound, whatever the operation did. Caps lock never keeps a key
        // from matching, and the event keeps its modifiers.
        public bool HandleKeyEvent(Event e)
        {
            InitKeyActions();
            EventModifiers kept = e.modifiers;
            TextEditOp op;
            bool bound;
            try
            {
                e.modifiers = kept & ~EventModifiers.CapsLock;
                bound = keyActions.TryGetValue(e, out op);
                if (bound)
                    PerformOperation(op);
            }
            finally
            {
                e.modifiers = kept;
            }
            if (bound)
                UpdateScrollOffset();
            return bound;
        }

        // Answers whether the text changed for the deleting and pasting operations, false for
        // every other one.
        public bool PerformOperation(TextEditOp operation)
        {
            switch (operation)
            {
                case TextEditOp.MoveLeft: MoveLeft(); break;
                case TextEditOp.MoveRight: MoveRight(); break;
                case TextEditOp.MoveUp: MoveUp(); break;
                case TextEditOp.MoveDown: MoveDown(); break;
                case TextEditOp.MoveLineStart: MoveLineStart(); break;
                case TextEditOp.MoveLineEnd: MoveLineEnd(); break;
                case TextEditOp.MoveTextStart: MoveTextStart(); break;
                case TextEditOp.MoveTextEnd: MoveTextEnd(); break;
                case TextEditOp.MoveVisualLineStart: MoveVisualLineStart(); break;
                case TextEditOp.MoveVisualLineEnd: MoveVisualLineEnd(); break;
                case TextEditOp.MoveWordLeft: MoveWordLeft(); break;
                case TextEditOp.MoveWordRight: MoveWordRight(); break;
                case TextEditOp.MoveParagraphForward: MoveParagraphForward(); break;
                case TextEditOp.MoveParagraphBackward: MoveParagraphBackward(); break;
                case TextEditOp.MoveToNextWordStart: MoveToNextWordStart(); break;
                case TextEditOp.MoveToPreviousWordStart: MoveToPreviousWordStart(); break;
                case TextEditOp.SelectLeft: SelectLeft(); break;
                case TextEditOp.SelectRight: SelectRight(); break;
                case TextEditOp.SelectUp: SelectUp(); break;
                case TextEditOp.SelectDown: SelectDown(); break;
                case TextEditOp.SelectTextStart: SelectTextStart(); break;
                case TextEditOp.SelectTextEnd: SelectTextEnd(); break;
                case TextEditOp.ExtendSelectionToVisualLineStart: ExtendSelectionToVisualLineStart(); break;
                case TextEditOp.ExtendSelectionToVisualLineEnd: ExtendSelectionToVisualLineEnd(); break;
                case TextEditOp.SelectToVisualLineStart: SelectToVisualLineStart(); break;
                case TextEditOp.SelectToVisualLineEnd: SelectToVisualLineEnd(); break;
                case TextEditOp.SelectWordLeft: SelectWordLeft(); break;
                case TextEditOp.SelectWordRight: SelectWordRight(); break;
                case TextEditOp.SelectToPreviousWordStart: SelectToPreviousWordStart(); break;
                case TextEditOp.SelectToNextWordStart: SelectToNextWordStart(); break;
                case TextEditOp.SelectParagraphBackward: SelectParagraphBackward(); break;
                case TextEditOp.SelectParagraphForward: SelectParagraphForward(); break;
                case TextEditOp.Delete: return Delete();
                case TextEditOp.Backspace: return Backspace();
                case TextEditOp.Cut: return Cut();
                case TextEditOp.Copy: Copy(); break;
                case TextEditOp.Paste: return Paste();
                case TextEditOp.SelectAll: SelectAll(); break;
                case TextEditOp.SelectNone: SelectNone(); break;
                case TextEditOp.DeleteWordBack: return DeleteWordBack();
                case TextEditOp.DeleteToLineStart: return DeleteToLineStart();
                case TextEditOp.DeleteWordForward: return DeleteWordForward();
                default:
                    Debug.Log("Text editor operation not implemented: " + operation);
                    break;
            }
            return false;
        }

        // A binding added before any key was handled joins the built table instead of standing
        // in for it.
        public static void MapKey(string key, TextEditOp action)
        {
            InitKeyActions();
            keyActions[Event.KeyboardEvent(key)] = action;
        }

        // The key descriptions, in the syntax of Event.KeyboardEvent ('#' Shift, '^' Control,
        // '&' Alt, '%' Command). The platform sets share fourteen of them, most bound to different
        // operations in each.
        static readonly string[] kKeys = {
            null,
            // common
            "left", "right", "up", "down", "#left", "#right", "#up", "#down", "delete", "backspace", "#backspace",
            // 12 .. 48, first used by the set of platforms 0, 1, 3 and 4
            "^left", "^right", "&left", "&right", "&up", "&down", "%left", "%right", "%up", "%down",
            "#home", "#end", "#^left", "#^right", "#^up", "#^down", "#&left", "#&right", "#&up", "#&down",
            "#%left", "#%right", "#%up", "#%down", "%backspace", "%a", "%#a", "&backspace", "^d", "^h",
            "^b", "^f", "^u", "^e", "%c", "%x", "%v",
            // 49 .. 60, first used by the set of every other platform
            "home", "end", "^up", "^down", "^c", "^x", "^a", "^#a", "^backspace", "&a", "&#a", "&^backspace"
        };

        static void Bind(int key, TextEditOp action)
        {
            MapKey(kKeys[key], action);
        }

        public static void InitKeyActions()
        {
            if (keyActions != null)
                return;
            keyActions = new Dictionary<Event, TextEditOp>();

            Bind(1, TextEditOp.MoveLeft);
            Bind(2, TextEditOp.MoveRight);
            Bind(3, TextEditOp.MoveUp);
            Bind(4, TextEditOp.MoveDown);
            Bind(5, TextEditOp.SelectLeft);
            Bind(6, TextEditOp.SelectRight);
            Bind(7, TextEditOp.SelectUp);
            Bind(8, TextEditOp.SelectDown);
            Bind(9, TextEditOp.Delete);
            Bind(10, TextEditOp.Backspace);
            Bind(11, TextEditOp.Backspace);

            int platform = Application.platform;
            if (platform == 1 || platform == 3 || platform == 4 || platform == 0)
            {
                Bind(12, TextEditOp.MoveVisualLineStart);
                Bind(13, TextEditOp.MoveVisualLineEnd);
                Bind(14, TextEditOp.MoveWordLeft);
                Bind(15, TextEditOp.MoveWordRight);
                Bind(16, TextEditOp.MoveParagraphBackward);
                Bind(17, TextEditOp.MoveParagraphForward);
                Bind(18, TextEditOp.MoveVisualLineStart);
                Bind(19, TextEditOp.MoveVisualLineEnd);
                Bind(20, TextEditOp.MoveTextStart);
                Bind(21, TextEditOp.MoveTextEnd);
                Bind(22, TextEditOp.SelectTextStart);
                Bind(23, TextEditOp.SelectTextEnd);
                Bind(24, TextEditOp.ExtendSelectionToVisualLineStart);
                Bind(25, TextEditOp.ExtendSelectionToVisualLineEnd);
                Bind(26, TextEditOp.SelectParagraphBackward);
                Bind(27, TextEditOp.SelectParagraphForward);
                Bind(28, TextEditOp.SelectWordLeft);
                Bind(29, TextEditOp.SelectWordRight);
                Bind(30, TextEditOp.SelectParagraphBackward);
                Bind(31, TextEditOp.SelectParagraphForward);
                Bind(32, TextEditOp.ExtendSelectionToVisualLineStart);
                Bind(33, TextEditOp.ExtendSelectionToVisualLineEnd);
                Bind(34, TextEditOp.SelectTextStart);
                Bind(35, TextEditOp.SelectTextEnd);
                Bind(36, TextEditOp.DeleteToLineStart);
                Bind(37, TextEditOp.SelectAll);
                Bind(38, TextEditOp.SelectNone);
                Bind(39, TextEditOp.DeleteWordBack);
                Bind(40, TextEditOp.Delete);
                Bind(41, TextEditOp.Backspace);
                Bind(42, TextEditOp.MoveLeft);
                Bind(43, TextEditOp.MoveRight);
                Bind(44, TextEditOp.MoveLineStart);
                Bind(45, TextEditOp.MoveLineEnd);
                Bind(46, TextEditOp.Copy);
                Bind(47, TextEditOp.Cut);
                Bind(48, TextEditOp.Paste);
            }
            else
            {
                Bind(49, TextEditOp.MoveVisualLineStart);
                Bind(50, TextEditOp.MoveVisualLineEnd);
                Bind(18, TextEditOp.MoveWordLeft);
                Bind(19, TextEditOp.MoveWordRight);
                Bind(20, TextEditOp.MoveParagraphBackward);
                Bind(21, TextEditOp.MoveParagraphForward);
                Bind(12, TextEditOp.MoveToPreviousWordStart);
                Bind(13, TextEditOp.MoveToNextWordStart);
                Bind(51, TextEditOp.MoveParagraphBackward);
                Bind(52, TextEditOp.MoveParagraphForward);
                Bind(24, TextEditOp.SelectToPreviousWordStart);
                Bind(25, TextEditOp.SelectToNextWordStart);
                Bind(26, TextEditOp.SelectParagraphBackward);
                Bind(27, TextEditOp.SelectParagraphForward);
                Bind(22, TextEditOp.SelectToVisualLineStart);
                Bind(23, TextEditOp.SelectToVisualLineEnd);
                Bind(53, TextEditOp.Copy);
                Bind(54, TextEditOp.Cut);
                Bind(48, TextEditOp.Paste);
                Bind(44, TextEditOp.DeleteToLineStart);
                Bind(55, TextEditOp.SelectAll);
                Bind(56, TextEditOp.SelectNone);
                Bind(57, TextEditOp.DeleteWordBack);
                Bind(58, TextEditOp.SelectAll);
                Bind(59, TextEditOp.SelectNone);
                Bind(60, TextEditOp.DeleteWordBack);
            }
        }
    }
}

using System;
using System.Reflection;
using VaravEngine;

namespace IMGUIBench
{
    // The same 500 boxes of 60 by 20, two ways: placed by the automatic layout in nested groups
    // (ten vertical blocks of five horizontal rows of ten), or at rectangles the script works out.
    public static class Grid
    {
        public const int Blocks = 10;
        public const int Rows = 5;
        public const int Columns = 10;
        public const float Width = 60f;
        public const float Height = 20f;

        static GUIStyle s_Style;

        // The last box of the last pass, for the check that both ways place the boxes alike.
        public static Rect Last;

        public static string LastBox()
        {
            return Last.X + "," + Last.Y + "," + Last.Width + "," + Last.Height;
        }

        // The empty style's settings, without a background: the drawing is the calls alone.
        public static GUIStyle Style
        {
            get
            {
                if (s_Style == null)
                    s_Style = new GUIStyle();
                return s_Style;
            }
        }
    }

    public class LaidOutControls : MonoBehaviour
    {
        // Scripts have no group calls of their own yet: the layout's, reached once.
        static readonly Func<GUIStyle, GUIAutoLayoutOption[], Type, GUIAutoLayoutGroup> s_Open =
            (Func<GUIStyle, GUIAutoLayoutOption[], Type, GUIAutoLayoutGroup>)Delegate.CreateDelegate(
                typeof(Func<GUIStyle, GUIAutoLayoutOption[], Type, GUIAutoLayoutGroup>),
                typeof(GUILayoutUtility).GetMethod("OpenLayoutGroup", BindingFlags.Static | BindingFlags.NonPublic));
        static readonly Action s_Close =
            (Action)Delegate.CreateDelegate(typeof(Action), typeof(GUILayoutUtility).GetMethod("CloseLayoutGroup", BindingFlags.Static | BindingFlags.NonPublic));

        void OnGUI()
        {
            GUIStyle style = Grid.Style;
            for (int block = 0; block < Grid.Blocks; ++block)
            {
                s_Open(style, null, typeof(GUIAutoLayoutGroup));
                for (int row = 0; row < Grid.Rows; ++row)
                {
                    s_Open(style, null, typeof(GUIAutoLayoutGroup)).vertical = false;
                    for (int column = 0; column < Grid.Columns; ++column)
                    {
                        Rect box = GUILayoutUtility.ReserveRect(Grid.Width, Grid.Height, style);
                        GUI.Box(box, GUIContent.none, style);
                        Grid.Last = box;
                    }
                    s_Close();
                }
                s_Close();
            }
        }
    }

    public class FixedControls : MonoBehaviour
    {
        void OnGUI()
        {
            GUIStyle style = Grid.Style;
            for (int block = 0; block < Grid.Blocks; ++block)
                for (int row = 0; row < Grid.Rows; ++row)
                {
                    float y = (block * Grid.Rows + row) * Grid.Height;
                    for (int column = 0; column < Grid.Columns; ++column)
                    {
                        Rect box = new Rect(column * Grid.Width, y, Grid.Width, Grid.Height);
                        GUI.Box(box, GUIContent.none, style);
                        Grid.Last = box;
                    }
                }
        }
    }
}

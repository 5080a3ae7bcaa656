using System;
using System.Reflection;
using VaravEngine;

namespace ShellScripts
{
    // What scripts see of the display list the shell hands over.
    public static class DisplayList
    {
        // The handles in list order, then whether main is the first entry.
        public static string Describe()
        {
            FieldInfo handle = typeof(Display).GetField("m_DisplayHandle", BindingFlags.NonPublic | BindingFlags.Instance);
            string text = "";
            foreach (Display display in Display.displays)
                text += ((long)(IntPtr)handle.GetValue(display)) + " ";
            return text + "main " + (Display.displays.Length > 0 && (object)Display.main == Display.displays[0]);
        }
    }
}

using System;
using VaravEngine;

namespace ShellScripts
{
    // Scripts over VaravEngine.TouchScreenKeyboard and VaravEngine.Event.
    public static class Keys
    {
        static TouchScreenKeyboard keyboard;

        public static string Open(string text)
        {
            keyboard = TouchScreenKeyboard.Open(text, TouchScreenKeyboardType.URL, false, false, true, false, "address");
            return keyboard.active + " " + TouchScreenKeyboard.visible;
        }

        public static string State()
        {
            return keyboard.active + " " + TouchScreenKeyboard.visible + " " + keyboard.done + " " + keyboard.wasCanceled +
                   " [" + keyboard.text + "]";
        }

        public static string Close()
        {
            keyboard.active = false;
            return State();
        }

        public static string Reopen()
        {
            keyboard.active = true;
            return State();
        }

        // A keyboard without its record reads empty and false and ignores setters.
        public static string Destroyed()
        {
            TouchScreenKeyboard destroyed = TouchScreenKeyboard.Open("gone");
            destroyed.GetType().GetMethod("Destroy", System.Reflection.BindingFlags.Instance | System.Reflection.BindingFlags.NonPublic)
                .Invoke(destroyed, null);
            destroyed.text = "ignored";
            destroyed.active = true;
            return "[" + destroyed.text + "] " + destroyed.active + " " + destroyed.done + " " + destroyed.wasCanceled;
        }
    }

    public static class OlderKeys
    {
        static iPhoneKeyboard keyboard;

        public static string Open(string text)
        {
            keyboard = iPhoneKeyboard.Open(text, iPhoneKeyboardType.NumberPad, true, false, false, false, "code");
            return keyboard.active + " " + iPhoneKeyboard.visible + " [" + keyboard.text + "]";
        }

        public static string State()
        {
            return keyboard.active + " " + keyboard.done + " [" + keyboard.text + "]";
        }
    }

    public static class Events
    {
        public static string Fresh()
        {
            Event e = new Event();
            string fresh = (int)e.rawType + " " + (int)e.type + " [" + e.commandName + "] " + e.mousePosition.x + "," +
                           e.mousePosition.y;
            e.Use();
            return fresh + " " + (int)e.rawType;
        }

        public static string Fields()
        {
            Event e = new Event();
            e.keyCode = (KeyCode)323;
            e.character = '\u0416';
            e.mousePosition = new Vector2(1.5f, 2.5f);
            e.delta = new Vector2(-3f, 4f);
            e.button = 2;
            e.modifiers = EventModifiers.Shift | EventModifiers.Alt;
            e.pressure = 0.75f;
            e.clickCount = 2;
            return (int)e.keyCode + " " + (int)e.character + " " + e.mousePosition.x + "," + e.mousePosition.y + " " +
                   e.delta.x + "," + e.delta.y + " " + e.button + " " + (int)e.modifiers + " " + e.pressure + " " + e.clickCount;
        }

        public static string CopiedCommandName()
        {
            Event first = new Event();
            first.commandName = "Copy";
            Event second = new Event(first);
            second.commandName = "Paste";
            string names = first.commandName + " " + second.commandName;
            second.commandName = null;
            return names + " [" + second.commandName + "]";
        }

        // For each type of the list "t,t,...": "<type>/<type for control 7>".
        public static string Filtered(string types)
        {
            Event e = new Event();
            string answer = "";
            foreach (string type in types.Split(','))
            {
                e.type = (EventType)int.Parse(type);
                answer += (answer.Length > 0 ? " " : "") + (int)e.type + "/" + (int)e.GetTypeForControl(7);
            }
            return answer;
        }

        static Event made;

        // Makes a key-down event with that key code current.
        public static string MakeCurrent(string keyCode)
        {
            made = new Event();
            made.type = EventType.KeyDown;
            made.keyCode = (KeyCode)int.Parse(keyCode);
            Event.current = made;
            return (Event.current == made).ToString();
        }

        public static string ClearCurrent()
        {
            Event.current = null;
            return (Event.current == null).ToString();
        }

        // What PopEvent takes from the queue, until it is empty.
        public static string Drain()
        {
            Event e = new Event();
            string taken = "";
            while (Event.PopEvent(e))
                taken += (int)e.rawType + ":" + e.mousePosition.x + " ";
            return taken + "empty";
        }
    }
}

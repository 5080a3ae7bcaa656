using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Threading;
using qor.Varav;
using VaravEngine;

namespace InteractionCases
{
    // The home client's world: the GUI root built from the toolkit's assets that the host
    // catalogues, the client's log caught here (the session logs from its socket threads too), and
    // its data folder in a folder of the case's.
    public static class HomeRig
    {
        static readonly object logLock = new object();
        static readonly List<string> logs = new List<string>();

        public static string N(float value) { return Scene.Text(value); }
        public static string C(Color c) { return Scene.Text(c); }

        public static string Reset()
        {
            GuiAssets.ResetStyle();
            // The text fields' shared caret and focus, and the keyboard entry, as when the assembly loads.
            foreach (string name in new[] {"caret", "focused"})
                typeof(qorGui3dTextLogic).GetField(name, BindingFlags.NonPublic | BindingFlags.Static).SetValue(null, null);
            qorSystem.keyboardHandler = null;
            qorSystem.keyboard = null;
            qorSystem.keyboardText = "";
            qorUtility.LogSink = null;
            qorUtility.PersistentDataPathSource = null;
            qorLocalDatabase.DatabasePath = null;
            SessionCases.Forget();
            Thread.CurrentThread.CurrentCulture = CultureInfo.InvariantCulture;
            lock (logLock)
                logs.Clear();
            return null;
        }

        // "data folder": the system glue's root and the GUI root; the client logs here and keeps
        // its files in the folder.
        public static string Build(string dataFolder)
        {
            qorUtility.LogSink = Log;
            qorUtility.PersistentDataPathSource = () => dataFolder;
            qorLocalDatabase.DatabasePath = qorLocalDatabase.PathIn(dataFolder);
            qorLocalDatabase.CreateTables();
            Scene.Root();
            qorGui3dFactory.BuildGuiRoot(null);
            return null;
        }

        static void Log(object message)
        {
            lock (logLock)
                logs.Add(message == null ? "null" : message.ToString());
        }

        public static string TakeLogs()
        {
            lock (logLock)
            {
                string text = string.Join("\n", logs.ToArray());
                logs.Clear();
                return text;
            }
        }

        // "culture name": the culture numbers are read and written in from now on ("" the invariant one).
        public static string Culture(string name)
        {
            Thread.CurrentThread.CurrentCulture = name.Length == 0 ? CultureInfo.InvariantCulture : new CultureInfo(name);
            return null;
        }
    }
}

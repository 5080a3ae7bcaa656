using System.Collections.Generic;
using VaravEngine;

// What a script does with the Application class; the native test calls these and runs the frames.
public static class ApplicationScript
{
    public static List<string> logs = new List<string>();

    public static void QuitAndCancel()
    {
        Application.Quit();
        Application.CancelQuit();
    }

    public static void QuitOnly()
    {
        Application.Quit();
    }

    public static AsyncOperation LoadAsync(string name, bool allowSceneActivation)
    {
        AsyncOperation operation = Application.LoadLevelAsync(name);
        if (operation != null)
            operation.allowSceneActivation = allowSceneActivation;
        return operation;
    }

    public static void LoadNow(int index)
    {
        Application.LoadLevel(index);
    }

    public static void Capture(string fileName, int superSize)
    {
        Application.CaptureScreenshot(fileName, superSize);
    }

    public static bool IsLoadingLevel()
    {
        return Application.isLoadingLevel;
    }

    public static int LoadedLevel()
    {
        return Application.loadedLevel;
    }

    static void Record(string message, string stackTrace, LogType type)
    {
        logs.Add(message + "|" + (int)type);
    }

    public static void RegisterThreaded()
    {
        logs.Clear();
        Application.RegisterLogCallbackThreaded(Record);
    }

    public static void RegisterPlain()
    {
        logs.Clear();
        Application.RegisterLogCallback(Record);
    }

    public static void Unregister()
    {
        Application.RegisterLogCallback(null);
    }

    public static string Logs()
    {
        return string.Join(";", logs.ToArray());
    }
}

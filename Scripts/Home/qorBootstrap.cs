using System;
using VaravEngine;

/// <summary>
/// The component of the first scene that starts the home client: it points the client's log and
/// data folder at the engine, prepares the local database, builds the GUI root and creates the
/// application root, whose home then shows the login panel and connects.
/// </summary>
public class qorBootstrap : MonoBehaviour
{
    public const string GuiRootName = "GuiRoot";
    public const int FrameRate = 60;

    /// <summary>The home's controller on the application root; nothing reads it.</summary>
    public qorIZorvaHomeController AppRootController;

    void Awake()
    {
    }

    void Start()
    {
        Begin();
    }

    public void Begin()
    {
        qor.Zorva.qorFrameworkWarmup.Start();
        // A host that set its own seams (a test) keeps them.
        if (!qorUtility.HasLogSink)
            qorUtility.LogSink = Debug.Log;
        if (!qorUtility.HasPersistentDataPathSource)
            qorUtility.PersistentDataPathSource = () => Application.persistentDataPath;
        try
        {
            qorLocalDatabase.DatabasePath = qorAppContext.PersistentDataPath + qorAppContext.DirectorySeparator + qorLocalDatabase.FileName;
            // The database reports its own failures only to the log; the start-up must stop here
            // instead of building a GUI over a database that is not there.
            if (!qorLocalDatabase.CreateTables())
                return;
            qorSceneObjects.CreateGuiRoot(GuiRootName, FrameRate);
            qorZorvaHome root = qorSceneObjects.CreateAppRoot();
            AppRootController = root.Controller;
        }
        catch (Exception e)
        {
            qorUtility.Log(e);
        }
    }
}

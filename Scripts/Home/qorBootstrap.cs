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
        // A plan is checked before install with its pictures weighed as this screen keeps them.
        qor.Zorva.qorPlanPictures.ScreenSide = Mathf.Max(Screen.width, Screen.height);
        // A host that set its own seams (a test) keeps them.
        if (!qorUtility.HasLogSink)
        {
            qorUtility.LogSink = Debug.Log;
            qorUtility.WarningSink = Debug.LogWarning;
            qorUtility.ErrorSink = Debug.LogError;
            // Whoever asked for the developers' lines wants every line, repeats too.
            if (!qorDebugLog.Enabled)
                qorUtility.Repeats = new qorLogRepeats();
        }
        if (!qorUtility.HasPersistentDataPathSource)
            qorUtility.PersistentDataPathSource = () => Application.persistentDataPath;
        try
        {
            qorLocalDatabase.DatabasePath = qorAppContext.PersistentDataPath + qorAppContext.DirectorySeparator + qorLocalDatabase.FileName;
            // A store that takes no change (a read-only folder, a damaged file that cannot be moved)
            // is read as it is: the home still shows the stored plan, and says why nothing is saved.
            qorLocalDatabase.CreateTables();
            qorSceneObjects.CreateGuiRoot(GuiRootName, FrameRate);
            qorZorvaHome root = qorSceneObjects.CreateAppRoot();
            AppRootController = root.Controller;
        }
        catch (Exception e)
        {
            qorUtility.LogError(qorUtility.Describe(e));
        }
    }
}

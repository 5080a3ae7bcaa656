using VaravEngine;

/// <summary>The roots that carry the home's own components: the session root and the application root.</summary>
public partial class qorSceneObjects
{
    const string HomeRootName = "HomeRoot";
    const string AppRootName = "AppRoot";

    /// <summary>The static root of the home's session; the home controller renames and re-parents it.</summary>
    public static qorZorvaSession CreateHomeRoot()
    {
        GameObject root = new GameObject(HomeRootName);
        root.isStatic = true;
        return root.AddComponent<qorZorvaSession>();
    }

    /// <summary>The static application root with the home component.</summary>
    public static qorZorvaHome CreateAppRoot()
    {
        GameObject root = new GameObject(AppRootName);
        root.isStatic = true;
        return root.AddComponent<qorZorvaHome>();
    }
}

using System;
using System.IO;

/// <summary>
/// Where the client keeps its things when no folder is given: the persistent data folder (the
/// player's Documents folder) and the password key's folder. The rules are the player's own
/// (Runtime/Core/Startup/ShellServices.h), which its start check holds the folders to, so the
/// player, its client and the console client name the same places: VARAV_APP_DATA_ROOT/Documents,
/// else $XDG_DATA_HOME/varav, else ~/.local/share/varav; the key's folder, which no root moves,
/// $XDG_CONFIG_HOME/varav-keys, else ~/.config/varav-keys. A relative XDG home is no folder (as
/// the XDG rules say) and is passed over, never read against the working folder; a HOME that is
/// not set, empty or relative names none, and the place is null with the reason.
/// </summary>
public static class qorKeptPlaces
{
    public const string KeyFolderName = "varav-keys";
    const string ApplicationFolderName = "varav";
    const string RootVariable = "VARAV_APP_DATA_ROOT";
    const string NoPlaceText = " folder has no place: ";

    /// <summary>The folder of the password key, or null with `why` saying what is wrong.</summary>
    public static string KeyFolder(out string why)
    {
        string home = XdgHome("XDG_CONFIG_HOME", ".config", out why);
        if (home == null)
        {
            why = "the password key" + NoPlaceText + why;
            return null;
        }
        return Path.Combine(home, KeyFolderName);
    }

    /// <summary>The persistent data folder the player gives its client, or null with `why`.</summary>
    public static string DocumentsFolder(out string why)
    {
        why = null;
        string root = qorSettings.TextOrNull(RootVariable);
        if (!string.IsNullOrEmpty(root))
            return Path.Combine(Path.GetFullPath(root), "Documents");
        string home = XdgHome("XDG_DATA_HOME", ".local/share", out why);
        if (home == null)
        {
            why = "the Documents" + NoPlaceText + why;
            return null;
        }
        return Path.Combine(home, ApplicationFolderName);
    }

    static string XdgHome(string variable, string underHome, out string why)
    {
        why = null;
        string xdg = Environment.GetEnvironmentVariable(variable);
        if (!string.IsNullOrEmpty(xdg) && xdg[0] == '/')
            return xdg;
        string home = Environment.GetEnvironmentVariable("HOME");
        if (!string.IsNullOrEmpty(home) && home[0] == '/')
            return Path.Combine(home, underHome);
        string unusable = string.IsNullOrEmpty(xdg) ? string.Empty : " and " + variable + "=\"" + xdg + "\" is not an absolute folder";
        if (home == null)
            why = "HOME is not set" + unusable;
        else if (home.Length == 0)
            why = "HOME is empty" + unusable;
        else
            why = "HOME=\"" + home + "\" is not an absolute folder" + unusable;
        return null;
    }
}

using System.IO;
using System.Text;

/// <summary>
/// Context shared by every part of the home client: the one text encoding and the folders it writes to.
/// </summary>
public static class qorAppContext
{
    static readonly UTF8Encoding encoding;

    static qorAppContext()
    {
        // No byte-order mark: the server and the camera streams read the bytes as they come.
        // The encoding holds no conversion state between calls, so threads may share it for
        // whole-buffer conversions.
        encoding = new UTF8Encoding(false);
    }

    public static Encoding Encoding
    {
        get { return encoding; }
    }

    public static char DirectorySeparator
    {
        get { return Path.DirectorySeparatorChar; }
    }

    /// <summary>The writable folder whose files survive restarts.</summary>
    public static string PersistentDataPath
    {
        get { return qorUtility.PersistentDataPath(); }
    }
}

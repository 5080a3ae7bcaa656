using System;
using System.IO;
using System.Runtime.InteropServices;
using System.Security.Cryptography;

/// <summary>
/// Protects the passwords of the stored connection profiles: AES-256-CBC with an HMAC-SHA256 over
/// the IV and the cipher text, under a random key of this installation. The key lives in a file of
/// mode 0600 in a folder of mode 0700 outside the persistent data folder, so a copy of the database
/// alone does not give the passwords away. The stored form is the prefix and Base64 text; Base64
/// never holds the prefix character, which tells the form apart from the scrambled one of older rows.
/// </summary>
public static class qorPasswordProtector
{
    const string ProtectedPrefix = ":";
    const string KeyFileName = "profile-password.key";
    const string KeyLengthText = "the password key file has the wrong length: ";
    const string KeyCreateText = "cannot create the password key file: ";
    const string KeyFolderText = "cannot create the password key folder: ";
    const string KeyMissingText = "no password key file: ";
    const string KeyFileText = "the password key file ";
    const string DanglingText = " is a dangling link";
    const string FolderNotFileText = " is a folder, not a file";
    const string NoRoomText = ": no room left on its disk";
    /// <summary>How the line that says a key was set aside begins.</summary>
    public const string SetAsideStart = "saved connections: the password key file had the wrong length";
    const string SetAsideText = SetAsideStart + " ({0} bytes) and was set aside as {1}; " +
        "a new key is made, and the profiles whose passwords it protected need their passwords entered again";
    const string TemporarySuffix = ".new-";
    const string TamperedText = "a stored password does not match its check value";
    const string ShortText = "a stored password is too short";
    const string EncryptionLabel = "profile password encryption";
    const string AuthenticationLabel = "profile password authentication";

    const int KeyLength = 32;
    const int IvLength = 16;
    const int MacLength = 32;
    const uint FolderMode = 0x1C0;  // 0700
    const uint FileMode = 0x180;    // 0600
    const int OpenWriteOnly = 0x1;
    const int OpenCreate = 0x40;
    const int OpenExclusive = 0x80;
    const int OpenNoFollow = 0x20000;
    const int OpenCloseOnExec = 0x80000;
    const int ErrorExists = 17;
    const int ErrorNoSpace = 28;
    const int ErrorNoEntry = 2;
    const int ErrorNotFolder = 20;
    const int LinkTextBytes = 4096;
    // The most of a key of the wrong length that is read to be tried on a stored password: no key
    // this client wrote is other than 32 bytes, so anything longer is damage, set aside unread.
    const long MostTriedKeyLength = 4096;

    static readonly object keyLock = new object();
    static Func<string> keyFolderSource;
    static string cachedKeyPath;
    static byte[] cachedEncryptionKey;
    static byte[] cachedAuthenticationKey;

    [DllImport("libc", SetLastError = true)]
    static extern int mkdir(string path, uint mode);

    [DllImport("libc", SetLastError = true)]
    static extern int open(string path, int flags, uint mode);

    [DllImport("libc", SetLastError = true)]
    static extern IntPtr write(int fd, byte[] buffer, IntPtr count);

    [DllImport("libc", SetLastError = true)]
    static extern int close(int fd);

    [DllImport("libc", SetLastError = true)]
    static extern int fsync(int fd);

    [DllImport("libc", SetLastError = true)]
    static extern int link(string from, string to);

    [DllImport("libc", SetLastError = true)]
    static extern int unlink(string path);

    // Into a buffer of the caller's: a name the C library allocates would have to be freed by the
    // allocator that made it, which a sanitizer's build replaces.
    [DllImport("libc", SetLastError = true)]
    static extern IntPtr realpath(string path, byte[] resolved);

    [DllImport("libc", SetLastError = true)]
    static extern IntPtr readlink(string path, byte[] buffer, IntPtr size);

    /// <summary>
    /// False for a run that must store nothing (the console client's check): a missing key is then
    /// an error, not a new key, and a key of the wrong length stays where it is.
    /// </summary>
    public static bool MakesKey = true;

    /// <summary>Gives the folder of the key file; null restores the user's configuration folder.</summary>
    public static Func<string> KeyFolderSource
    {
        get { return keyFolderSource ?? DefaultKeyFolder; }
        set
        {
            lock (keyLock)
            {
                keyFolderSource = value;
                ForgetKey();
            }
        }
    }

    /// <summary>
    /// Why the key could not be had the last time it was read, in our words; null when it was, or
    /// when none is there (a check that makes none says that itself).
    /// </summary>
    public static string KeyFailure { get; private set; }

    public static string KeyFilePath
    {
        get { return Path.Combine(KeyFolderSource(), KeyFileName); }
    }

    public static bool IsProtected(string stored)
    {
        return stored != null && stored.StartsWith(ProtectedPrefix, StringComparison.Ordinal);
    }

    public static string Protect(string password)
    {
        byte[] encryptionKey, authenticationKey;
        Keys(null, out encryptionKey, out authenticationKey);
        byte[] plain = qorAppContext.Encoding.GetBytes(password ?? string.Empty);
        using (Aes aes = new AesCryptoServiceProvider())
        {
            aes.KeySize = KeyLength * 8;
            aes.Mode = CipherMode.CBC;
            aes.Padding = PaddingMode.PKCS7;
            aes.Key = encryptionKey;
            aes.GenerateIV();
            byte[] cipher;
            using (ICryptoTransform encryptor = aes.CreateEncryptor())
                cipher = encryptor.TransformFinalBlock(plain, 0, plain.Length);
            Array.Clear(plain, 0, plain.Length);
            byte[] stored = new byte[IvLength + cipher.Length + MacLength];
            Buffer.BlockCopy(aes.IV, 0, stored, 0, IvLength);
            Buffer.BlockCopy(cipher, 0, stored, IvLength, cipher.Length);
            using (var mac = new HMACSHA256(authenticationKey))
            {
                byte[] check = mac.ComputeHash(stored, 0, IvLength + cipher.Length);
                Buffer.BlockCopy(check, 0, stored, IvLength + cipher.Length, MacLength);
            }
            return ProtectedPrefix + Convert.ToBase64String(stored);
        }
    }

    /// <summary>The password of a protected text; throws when the text was altered or the key differs.</summary>
    public static string Unprotect(string stored)
    {
        byte[] data = Convert.FromBase64String(stored.Substring(ProtectedPrefix.Length));
        int cipherLength = data.Length - IvLength - MacLength;
        if (cipherLength <= 0)
            throw new CryptographicException(ShortText);
        byte[] encryptionKey, authenticationKey;
        Keys(data, out encryptionKey, out authenticationKey);
        if (!Accepts(authenticationKey, data))
            throw new CryptographicException(TamperedText);
        // The provider Aes.Create() answers, made directly: found by name, it first has the framework
        // read its configuration file and build the type by reflection, 20 ms of the client's first frame.
        using (Aes aes = new AesCryptoServiceProvider())
        {
            aes.KeySize = KeyLength * 8;
            aes.Mode = CipherMode.CBC;
            aes.Padding = PaddingMode.PKCS7;
            aes.Key = encryptionKey;
            byte[] iv = new byte[IvLength];
            Buffer.BlockCopy(data, 0, iv, 0, IvLength);
            aes.IV = iv;
            using (ICryptoTransform decryptor = aes.CreateDecryptor())
            {
                byte[] plain = decryptor.TransformFinalBlock(data, IvLength, cipherLength);
                string text = qorAppContext.Encoding.GetString(plain);
                Array.Clear(plain, 0, plain.Length);
                return text;
            }
        }
    }

    static void ForgetKey()
    {
        if (cachedEncryptionKey != null)
            Array.Clear(cachedEncryptionKey, 0, cachedEncryptionKey.Length);
        if (cachedAuthenticationKey != null)
            Array.Clear(cachedAuthenticationKey, 0, cachedAuthenticationKey.Length);
        cachedKeyPath = null;
        cachedEncryptionKey = null;
        cachedAuthenticationKey = null;
    }

    // Whether the stored text's check value is the one this authentication key gives.
    static bool Accepts(byte[] authenticationKey, byte[] data)
    {
        int cipherLength = data.Length - IvLength - MacLength;
        using (var mac = new HMACSHA256(authenticationKey))
        {
            byte[] check = mac.ComputeHash(data, 0, IvLength + cipherLength);
            int difference = 0;
            for (int i = 0; i < MacLength; i++)
                difference |= check[i] ^ data[IvLength + cipherLength + i];
            return difference == 0;
        }
    }

    static void Derive(byte[] master, out byte[] encryptionKey, out byte[] authenticationKey)
    {
        using (var derive = new HMACSHA256(master))
        {
            encryptionKey = derive.ComputeHash(qorAppContext.Encoding.GetBytes(EncryptionLabel));
            authenticationKey = derive.ComputeHash(qorAppContext.Encoding.GetBytes(AuthenticationLabel));
        }
    }

    // `stored` is the stored text being read (null when saving): a key of the wrong length whose
    // check value it matches is the key it was stored under, whatever wrote it, and is never set aside.
    static void Keys(byte[] stored, out byte[] encryptionKey, out byte[] authenticationKey)
    {
        lock (keyLock)
        {
            string path = KeyFilePath;
            if (cachedKeyPath != path || !File.Exists(path))
            {
                ForgetKey();
                byte[] master;
                try
                {
                    master = LoadOrCreateKey(path, stored);
                    KeyFailure = null;
                }
                catch (Exception e)
                {
                    KeyFailure = e is FileNotFoundException ? null : qorUtility.Describe(e);
                    throw;
                }
                Derive(master, out cachedEncryptionKey, out cachedAuthenticationKey);
                Array.Clear(master, 0, master.Length);
                cachedKeyPath = path;
            }
            encryptionKey = cachedEncryptionKey;
            authenticationKey = cachedAuthenticationKey;
        }
    }

    // What the key's path names, read through its links as every later open is: the file itself,
    // null when nothing is there, or an IOException in our words for a dangling link or a folder.
    static string NamedFile(string path)
    {
        // PATH_MAX, and the terminating zero within it.
        byte[] resolved = new byte[LinkTextBytes];
        if (realpath(path, resolved) == IntPtr.Zero)
        {
            int error = Marshal.GetLastWin32Error();
            string target = LinkTarget(path);
            if (target != null)
                throw new IOException(KeyFileText + path + DanglingText + " (to " + target + ")");
            if (error == ErrorNoEntry || error == ErrorNotFolder)
                return null;
            // Anything else (a folder on the way that denies) is the open's to say.
            return path;
        }
        int end = Array.IndexOf(resolved, (byte)0);
        string named = qorAppContext.Encoding.GetString(resolved, 0, end < 0 ? resolved.Length : end);
        if (Directory.Exists(named))
            throw new IOException(KeyFileText + path + FolderNotFileText);
        return named;
    }

    // The text of the link at `path`, or null when it is none.
    static string LinkTarget(string path)
    {
        byte[] buffer = new byte[LinkTextBytes];
        long length = (long)readlink(path, buffer, new IntPtr(buffer.Length));
        if (length <= 0)
            return null;
        return qorAppContext.Encoding.GetString(buffer, 0, (int)Math.Min(length, buffer.Length));
    }

    // A key of the wrong length that the stored text's check value accepts, else null.
    static byte[] TriedKey(string named, long length, byte[] stored)
    {
        if (stored == null || length > MostTriedKeyLength || length == 0)
            return null;
        byte[] key;
        try
        {
            key = File.ReadAllBytes(named);
        }
        catch (IOException)
        {
            return null;
        }
        byte[] encryptionKey, authenticationKey;
        Derive(key, out encryptionKey, out authenticationKey);
        bool accepted = Accepts(authenticationKey, stored);
        Array.Clear(encryptionKey, 0, encryptionKey.Length);
        Array.Clear(authenticationKey, 0, authenticationKey.Length);
        if (accepted)
            return key;
        Array.Clear(key, 0, key.Length);
        return null;
    }

    static byte[] LoadOrCreateKey(string path, byte[] stored)
    {
        string named = NamedFile(path);
        if (!MakesKey && named == null)
            throw new FileNotFoundException(KeyMissingText + path, path);
        if (named != null)
        {
            // Weighed where the path leads: a key kept as a link (a dotfile manager's) is the
            // file it names, not the link's own few bytes.
            long length = new FileInfo(named).Length;
            if (length != KeyLength)
            {
                byte[] tried = TriedKey(named, length, stored);
                if (tried != null)
                    return tried;
                // A key of the wrong length (a write cut short on a full disk by an older client,
                // or a damaged file) would refuse every later save for ever: it is set aside and a
                // new one made. A check that stores nothing leaves it where it is.
                if (!MakesKey)
                    throw new CryptographicException(KeyLengthText + length);
                string aside = qor.Zorva.qorConfigurationCheck.SetAside(path, DateTime.Now);
                if (aside == null)
                    throw new CryptographicException(KeyLengthText + length);
                qorUtility.LogWarning(string.Format(System.Globalization.CultureInfo.InvariantCulture, SetAsideText, length, aside));
                named = null;
            }
        }
        if (named == null)
        {
            byte[] fresh = new byte[KeyLength];
            // Made directly for the reason given in Unprotect.
            using (var random = new RNGCryptoServiceProvider())
                random.GetBytes(fresh);
            if (TryCreateKeyFile(path, fresh))
                return fresh;
            Array.Clear(fresh, 0, fresh.Length);
            named = NamedFile(path) ?? path;
        }
        byte[] key = File.ReadAllBytes(named);
        if (key.Length != KeyLength)
            throw new CryptographicException(KeyLengthText + key.Length);
        return key;
    }

    // The key is written whole to a file of its own, created with its final mode so no other user
    // can open it in between, and only then linked in under its name: a full disk or a stop half
    // way leaves no key rather than a short one. A link, unlike a rename, never replaces the key
    // another process made first (false then).
    static bool TryCreateKeyFile(string path, byte[] key)
    {
        string folder = Path.GetDirectoryName(path);
        if (!Directory.Exists(folder))
        {
            string parent = Path.GetDirectoryName(folder);
            if (!string.IsNullOrEmpty(parent))
                Directory.CreateDirectory(parent);
            if (mkdir(folder, FolderMode) != 0 && Marshal.GetLastWin32Error() != ErrorExists)
                throw new IOException(KeyFolderText + folder);
        }
        string temporary = path + TemporarySuffix + System.Diagnostics.Process.GetCurrentProcess().Id.ToString(
            System.Globalization.CultureInfo.InvariantCulture);
        unlink(temporary);
        int fd = open(temporary, OpenWriteOnly | OpenCreate | OpenExclusive | OpenNoFollow | OpenCloseOnExec, FileMode);
        if (fd < 0)
            throw new IOException(KeyCreateText + path + Cause(Marshal.GetLastWin32Error()));
        try
        {
            int error = 0;
            long written = (long)write(fd, key, new IntPtr(key.Length));
            if (written != key.Length)
                error = written < 0 ? Marshal.GetLastWin32Error() : ErrorNoSpace;
            else if (fsync(fd) != 0)
                error = Marshal.GetLastWin32Error();
            if (close(fd) != 0 && error == 0)
                error = Marshal.GetLastWin32Error();
            fd = -1;
            if (error != 0)
                throw new IOException(KeyCreateText + path + Cause(error));
            if (link(temporary, path) != 0)
            {
                error = Marshal.GetLastWin32Error();
                if (error == ErrorExists)
                    return false;
                throw new IOException(KeyCreateText + path + Cause(error));
            }
            return true;
        }
        finally
        {
            if (fd >= 0)
                close(fd);
            unlink(temporary);
        }
    }

    static string Cause(int error)
    {
        return error == ErrorNoSpace ? NoRoomText : string.Empty;
    }

    // The user's own key folder, as the player's start check names it; none without a usable HOME,
    // never a folder of the temporary one, which other users may share.
    static string DefaultKeyFolder()
    {
        string why;
        string folder = qorKeptPlaces.KeyFolder(out why);
        if (folder == null)
            throw new IOException(why);
        return folder;
    }
}

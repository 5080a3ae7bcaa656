using System;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
using System.Security.Cryptography;

/// <summary>
/// Stateless helpers of the server link and the local data. The file, digest and scrambling
/// operations never throw: they log the failure and return their fallback value.
/// </summary>
public static class qorFileUtility
{
    /// <summary>What the digest operations return when the digest cannot be computed; never a digest.</summary>
    public const string DigestErrorText = "no-digest";

    const string DigestSeparator = "-";
    const int KeyLength = 16;

    public static string ErrorMessage(Exception error)
    {
        if (error == null)
            return string.Empty;
        return (error.Message ?? string.Empty).TrimEnd('\n');
    }

    /// <summary>
    /// The first position p >= start at which the whole pattern lies inside the window
    /// [start, start + count), or -1.
    /// </summary>
    public static int IndexOfBytes(byte[] data, byte[] pattern, int start, int count)
    {
        if (data == null)
            throw new ArgumentNullException("data");
        if (pattern == null || pattern.Length == 0)
            throw new ArgumentException("the pattern is empty", "pattern");
        if (start < 0 || count < 0 || start > data.Length - count)
            throw new ArgumentOutOfRangeException("count", "the window does not lie inside the data");

        int n = pattern.Length;
        byte first = pattern[0];
        while (count >= n)
        {
            int p = Array.IndexOf(data, first, start, count - n + 1);
            if (p < 0)
                return -1;
            int k = 1;
            while (k < n && data[p + k] == pattern[k])
                k++;
            if (k == n)
                return p;
            count -= p + 1 - start;
            start = p + 1;
        }
        return -1;
    }

    /// <summary>A byte array as it is; anything else through the runtime's binary serialization.</summary>
    public static byte[] ToBytes(object value)
    {
        byte[] bytes = value as byte[];
        if (bytes != null && value.GetType() == typeof(byte[]))
            return bytes;
        using (var stream = new MemoryStream())
        {
            new BinaryFormatter().Serialize(stream, value);
            return stream.ToArray();
        }
    }

    public static bool FileExists(string path)
    {
        try
        {
            return File.Exists(path);
        }
        catch (Exception)
        {
            return false;
        }
    }

    public static void DeleteFile(string path)
    {
        try
        {
            if (File.Exists(path))
                File.Delete(path);
        }
        catch (Exception e)
        {
            qorUtility.LogError(qorUtility.Describe(e));
        }
    }

    public static void MoveFile(string fromPath, string toPath)
    {
        try
        {
            File.Move(fromPath, toPath);
        }
        catch (Exception e)
        {
            qorUtility.LogError(qorUtility.Describe(e));
        }
    }

    // The provider MD5.Create() answers, made directly: found by name, it first has the framework
    // parse its configuration file, about 60 ms in the frame that finishes a download.
    static MD5 NewDigest()
    {
        return new MD5CryptoServiceProvider();
    }

    public static string TextDigest(string text)
    {
        try
        {
            using (MD5 md5 = NewDigest())
                return DigestText(md5.ComputeHash(qorAppContext.Encoding.GetBytes(text)));
        }
        catch (Exception e)
        {
            qorUtility.LogError(qorUtility.Describe(e));
            return DigestErrorText;
        }
    }

    public static string FileDigest(string path)
    {
        try
        {
            using (MD5 md5 = NewDigest())
            using (var file = new FileStream(path, FileMode.Open, FileAccess.Read, FileShare.Read))
                return DigestText(md5.ComputeHash(file));
        }
        catch (Exception e)
        {
            qorUtility.LogError(qorUtility.Describe(e));
            return DigestErrorText;
        }
    }

    /// <summary>
    /// Hides a text from a casual reader of the stored data. This is no protection: the key travels
    /// with the text. The same text always gives the same result.
    /// </summary>
    public static string Scramble(string text)
    {
        try
        {
            byte[] plain = qorAppContext.Encoding.GetBytes(text);
            byte[] key;
            using (MD5 md5 = NewDigest())
                key = md5.ComputeHash(plain);
            byte mask = FoldKey(key, 0);
            var output = new byte[KeyLength + plain.Length];
            Buffer.BlockCopy(key, 0, output, 0, KeyLength);
            for (int i = 0; i < plain.Length; i++)
                output[KeyLength + i] = (byte)(plain[i] ^ mask);
            return Convert.ToBase64String(output);
        }
        catch (Exception e)
        {
            qorUtility.LogError(qorUtility.Describe(e));
            return string.Empty;
        }
    }

    public static string Unscramble(string text)
    {
        try
        {
            byte[] data = Convert.FromBase64String(text);
            if (data.Length < KeyLength)
                throw new FormatException("the scrambled text holds " + data.Length + " bytes, fewer than its key");
            byte mask = FoldKey(data, 0);
            for (int i = KeyLength; i < data.Length; i++)
                data[i] ^= mask;
            return qorAppContext.Encoding.GetString(data, KeyLength, data.Length - KeyLength);
        }
        catch (Exception e)
        {
            qorUtility.LogError(qorUtility.Describe(e));
            return string.Empty;
        }
    }

    // XOR with each key byte in turn is XOR with all of them folded together.
    static byte FoldKey(byte[] key, int offset)
    {
        byte mask = 0;
        for (int i = 0; i < KeyLength; i++)
            mask ^= key[offset + i];
        return mask;
    }

    static string DigestText(byte[] digest)
    {
        return BitConverter.ToString(digest).Replace(DigestSeparator, string.Empty).ToLowerInvariant();
    }
}

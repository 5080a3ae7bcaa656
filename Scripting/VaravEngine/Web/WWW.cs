using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using System.Text;

namespace VaravEngine
{
    // A download by URL, optionally posting a body with headers. It holds one reference to the
    // native request; Dispose cancels the request and gives the reference back, the finaliser
    // only gives it back. Scripts poll isDone or yield the request from a coroutine.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class WWW : IDisposable
    {
        // The native request, read at the first field after the header: keep it first.
        internal IntPtr m_Ptr;

        public WWW(string url)
        {
            InitWWW(url, null, null);
        }

        // A POST of the form's body under the form's content type.
        public WWW(string url, WWWPostForm form)
        {
            string[] flat = FlattenHeaders(form.headers);
            InitWWW(url, form.body, flat);
        }

        public WWW(string url, byte[] postData)
        {
            InitWWW(url, postData, null);
        }

        public WWW(string url, byte[] postData, Hashtable headers)
        {
            InitWWW(url, postData, FlattenHeaders(headers));
        }

        public WWW(string url, byte[] postData, string[] headers)
        {
            InitWWW(url, postData, headers);
        }

        public WWW(string url, byte[] postData, Dictionary<string, string> headers)
        {
            InitWWW(url, postData, FlattenHeaders(headers));
        }

        // A download of an asset bundle through the bundle cache.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern WWW(string url, int version, uint crc);

        public static WWW CachedDownload(string url, int version)
        {
            return new WWW(url, version, 0);
        }

        public static WWW CachedDownload(string url, int version, uint crc)
        {
            return new WWW(url, version, crc);
        }

        public void Dispose()
        {
            DestroyWWW(true);
        }

        ~WWW()
        {
            DestroyWWW(false);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void DestroyWWW(bool cancel);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InitWWW(string url, byte[] postData, string[] iHeaders);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool enforceWebSecurityRestrictions();

        // Name, value, name, value, ... in the table's own order; the native side keeps the last
        // value of a repeated name.
        public static string[] FlattenHeaders(Hashtable headers)
        {
            if (headers == null)
                return null;
            string[] flat = new string[headers.Count * 2];
            int i = 0;
            IDictionaryEnumerator entries = headers.GetEnumerator();
            try
            {
                while (entries.MoveNext())
                {
                    DictionaryEntry entry = (DictionaryEntry)entries.Current;
                    flat[i++] = entry.Key.ToString();
                    flat[i++] = entry.Value.ToString();
                }
            }
            finally
            {
                IDisposable disposable = entries as IDisposable;
                if (disposable != null)
                    disposable.Dispose();
            }
            return flat;
        }

        public static string[] FlattenHeaders(Dictionary<string, string> headers)
        {
            if (headers == null)
                return null;
            string[] flat = new string[headers.Count * 2];
            int i = 0;
            foreach (KeyValuePair<string, string> pair in headers)
            {
                flat[i++] = pair.Key.ToString();
                flat[i++] = pair.Value.ToString();
            }
            return flat;
        }

        const string StatusKey = "STATUS";
        const string NotDoneMessage = "The request is not done yet.";

        // The status line under STATUS, then one entry per "name: value" line under the upper-cased
        // name; a later line of a name replaces an earlier one.
        public static Dictionary<string, string> ParseResponseHeaders(string headerText)
        {
            if (headerText == null)
                throw new ArgumentException("The response header text is null.", "headerText");
            Dictionary<string, string> headers = new Dictionary<string, string>();
            StringReader reader = new StringReader(headerText);
            string line = reader.ReadLine();
            if (line != null && line.StartsWith("HTTP/", StringComparison.Ordinal))
            {
                headers[StatusKey] = line;
                line = reader.ReadLine();
            }
            for (; line != null; line = reader.ReadLine())
            {
                int separator = line.IndexOf(": ", StringComparison.Ordinal);
                if (separator < 0)
                    continue;
                headers[line.Substring(0, separator).ToUpperInvariant()] = line.Substring(separator + 2);
            }
            return headers;
        }

        internal extern string responseHeadersString
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public Dictionary<string, string> responseHeaders
        {
            get
            {
                if (!isDone)
                    throw new VaravException(NotDoneMessage);
                return ParseResponseHeaders(responseHeadersString);
            }
        }

        public extern byte[] bytes
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public string text
        {
            get
            {
                if (!isDone)
                    throw new VaravException(NotDoneMessage);
                Encoding encoding = ResponseTextEncoding();
                byte[] data = bytes;
                return data == null ? null : encoding.GetString(data);
            }
        }

        // The body as text, like text.
        public string contentText
        {
            get { return text; }
        }

        public static Encoding AsciiEncoding
        {
            get { return Encoding.ASCII; }
        }

        // The charset parameter of the response's content type; UTF-8 when there is none or the
        // class library has no encoding of that name.
        Encoding ResponseTextEncoding()
        {
            string contentType;
            if (responseHeaders.TryGetValue("CONTENT-TYPE", out contentType))
            {
                int at = contentType.IndexOf("charset", StringComparison.OrdinalIgnoreCase);
                if (at >= 0)
                {
                    int equals = contentType.IndexOf('=', at);
                    if (equals >= 0)
                    {
                        string name = contentType.Substring(equals + 1).Trim().Trim('\'', '"').Trim();
                        int semicolon = name.IndexOf(';');
                        if (semicolon >= 0)
                            name = name.Substring(0, semicolon);
                        try
                        {
                            return Encoding.GetEncoding(name);
                        }
                        catch (ArgumentException)
                        {
                            Debug.Log("Unknown response charset '" + name + "', decoding as UTF-8.");
                        }
                        catch (NotSupportedException)
                        {
                            Debug.Log("Unknown response charset '" + name + "', decoding as UTF-8.");
                        }
                    }
                }
            }
            return Encoding.UTF8;
        }

        public static string EscapeUrl(string s)
        {
            return EscapeUrl(s, Encoding.UTF8);
        }

        public static string EscapeUrl(string s, Encoding e)
        {
            if (s == null)
                return null;
            if (s == "")
                return "";
            if (e == null)
                return null;
            return WWWEscaper.UrlEncode(s, e);
        }

        public static string UnescapeUrl(string s)
        {
            return UnescapeUrl(s, Encoding.UTF8);
        }

        // A text with nothing to decode comes back as the same instance.
        public static string UnescapeUrl(string s, Encoding e)
        {
            if (s == null)
                return null;
            if (s.IndexOf('%') < 0 && s.IndexOf('+') < 0)
                return s;
            return WWWEscaper.UrlDecode(s, e);
        }

        public extern int size
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern string error
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public Texture2D texture
        {
            get { return GetTexture(false); }
        }

        public Texture2D textureNonReadable
        {
            get { return GetTexture(true); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Texture2D GetTexture(bool markNonReadable);

        // A 3D clip of the downloaded sound, its type taken from the URL.
        public AudioClip audioClip
        {
            get { return GetAudioClip(true); }
        }

        public AudioClip GetAudioClip(bool threeD)
        {
            return GetAudioClip(threeD, false);
        }

        public AudioClip GetAudioClip(bool threeD, bool stream)
        {
            return GetAudioClip(threeD, stream, AudioType.Unknown);
        }

        // Null without an audio module, or when the module cannot make a clip of the data.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AudioClip GetAudioClip(bool threeD, bool stream, AudioType audioType);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void LoadImageIntoTexture(Texture2D tex);

        public extern bool isDone
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string GetURL(string url);

        // The texture of a request just started: what the request has so far, without waiting.
        public static Texture2D TextureFromUrl(string url)
        {
            return new WWW(url).texture;
        }

        public extern float progress
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern float uploadProgress
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int bytesDownloaded
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void LoadVaravWeb();

        // The finished download decoded as Ogg Vorbis; null while running.
        public extern AudioClip oggVorbis
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern string url
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern AssetBundle assetBundle
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern ThreadPriority threadPriority
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}

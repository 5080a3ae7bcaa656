using System;
using System.Globalization;
using System.Net;
using System.Net.Sockets;
using System.Security.Cryptography;
using System.Threading;
using System.Xml;

namespace qor.Zorva
{
    /// <summary>
    /// Brings up, on a worker thread, the parts of the framework that the client's first frames use:
    /// the collation tables, the socket layer, whose first use reads the framework's configuration
    /// file and its XML (more than 100 ms on the main thread), the host name look-up, the local time
    /// zone, the password's MAC and cipher, the digest of downloaded files, and the document reader
    /// of the camera's value. Each is compiled and set up once per process, so the main thread then
    /// finds it ready instead of building it inside the frame; one it reaches first, it waits for or
    /// builds itself, as without the worker. Nothing here touches the engine or the client's own
    /// state.
    /// </summary>
    public static class qorFrameworkWarmup
    {
        static int started;

        /// <summary>Starts the worker once; later calls do nothing.</summary>
        public static void Start()
        {
            if (Interlocked.Exchange(ref started, 1) != 0)
                return;
            var worker = new Thread(Run);
            worker.IsBackground = true;
            worker.Name = "Framework warm-up";
            worker.Start();
        }

        static void Run()
        {
            // The collation tables first: the database's provider compares its keywords by culture
            // as soon as the main thread opens the database.
            Warm(() => CultureInfo.InvariantCulture.CompareInfo.Compare("a", "B", CompareOptions.IgnoreCase));
            Warm(() => { bool unused = Socket.OSSupportsIPv6; });
            // A connect by host name resolves it through the task and thread pool machinery; an
            // address literal is answered without a look-up.
            Warm(() => Dns.EndGetHostAddresses(Dns.BeginGetHostAddresses("127.0.0.1", null, null)));
            Warm(() => { TimeZoneInfo unused = TimeZoneInfo.Local; });
            Warm(WarmCryptography);
            // The camera widget reads its value as a document, once, right after the plan shows:
            // the first document costs some 150 compiles, which would make that one frame late.
            Warm(() => ReadSampleDocument());
        }

        // A part that fails is met again, and reported, where the client uses it.
        static void Warm(Action part)
        {
            try
            {
                part();
            }
            catch (Exception)
            {
            }
        }

        // Returns what it read, so that nothing of the walk is left out. Character references too:
        // an address in the value has its ampersands escaped.
        static int ReadSampleDocument()
        {
            XmlDocument document = qorValueDocument.Parse("<v><u>a&amp;b&#38;c</u><m>d</m></v>");
            int read = 0;
            foreach (XmlNode node in document.DocumentElement.ChildNodes)
            {
                XmlNode content = node.FirstChild;
                if (content != null && content.Value != null)
                    read += content.Value.Length + node.Name.Length;
            }
            return read;
        }

        static void WarmCryptography()
        {
            byte[] key = new byte[32];
            byte[] block = new byte[16];
            using (var mac = new HMACSHA256(key))
                mac.ComputeHash(block);
            using (MD5 digest = new MD5CryptoServiceProvider())
                digest.ComputeHash(block);
            using (Aes aes = new AesCryptoServiceProvider())
            {
                aes.Key = key;
                aes.IV = block;
                aes.Mode = CipherMode.CBC;
                aes.Padding = PaddingMode.PKCS7;
                byte[] cipher;
                using (ICryptoTransform encryptor = aes.CreateEncryptor())
                    cipher = encryptor.TransformFinalBlock(block, 0, block.Length);
                using (ICryptoTransform decryptor = aes.CreateDecryptor())
                    decryptor.TransformFinalBlock(cipher, 0, cipher.Length);
            }
        }
    }
}

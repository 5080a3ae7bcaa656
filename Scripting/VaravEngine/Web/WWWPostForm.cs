using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Text;

namespace VaravEngine
{
    // The fields of a form to post with WWW, and the body and content type made of them. A form of
    // text fields only is sent url-encoded; the first file field turns the whole form into a
    // multipart body, its parts delimited by a boundary drawn once, at construction.
    public class WWWPostForm
    {
        // Entry i of each list describes field i, in the order of adding; the four always have
        // the same length, and nothing is ever taken out.
        List<byte[]> partData;
        List<string> fieldNames;
        List<string> fileNames;
        List<string> mediaTypes;
        byte[] boundary;
        bool hasFiles;

        const int BoundaryLength = 40;
        const int BodyCapacity = 1024;
        const string ContentTypeHeader = "Content-Type";
        // Opens an encoded word; a name that already holds it is encoded too, so that a receiver
        // never takes the raw name for an encoded one.
        const string EncodedWordOpener = "=?";

        static readonly byte[] PngSignature = { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A };
        static readonly byte[] LineBreak = { 0x0D, 0x0A };
        static readonly byte[] TwoHyphens = { 0x2D, 0x2D };
        static readonly byte[] DoubleQuote = { 0x22 };

        public WWWPostForm()
        {
            partData = new List<byte[]>();
            fieldNames = new List<string>();
            fileNames = new List<string>();
            mediaTypes = new List<string>();
            boundary = new byte[BoundaryLength];
            // 62 values, one per letter or digit: the draw is moved past the punctuation between
            // '9' and 'A' and between 'Z' and 'a'.
            for (int i = 0; i < BoundaryLength; i++)
            {
                int v = Random.Range(48, 110);
                if (v > 57)
                    v += 7;
                if (v > 90)
                    v += 6;
                boundary[i] = (byte)v;
            }
        }

        public void AddField(string fieldName, string value)
        {
            AddField(fieldName, value, Encoding.UTF8);
        }

        public void AddField(string fieldName, string value, Encoding e)
        {
            // Everything that can fail comes before the first list grows.
            byte[] bytes = e.GetBytes(value);
            string mediaType = "text/plain; charset=" + e.WebName;
            fieldNames.Add(fieldName);
            fileNames.Add(null);
            partData.Add(bytes);
            mediaTypes.Add(mediaType);
        }

        public void AddField(string fieldName, int i)
        {
            AddField(fieldName, i.ToString(CultureInfo.InvariantCulture), Encoding.UTF8);
        }

        public void AddBinaryField(string fieldName, byte[] contents)
        {
            AddBinaryField(fieldName, contents, null, null);
        }

        public void AddBinaryField(string fieldName, byte[] contents, string fileName)
        {
            AddBinaryField(fieldName, contents, fileName, null);
        }

        public void AddBinaryField(string fieldName, byte[] contents, string fileName, string mimeType)
        {
            // Set first: a form whose file field was refused still goes out multipart.
            hasFiles = true;
            bool png = IsPng(contents);
            if (fileName == null)
                fileName = fieldName + (png ? ".png" : ".dat");
            if (mimeType == null)
                mimeType = png ? "image/png" : "application/octet-stream";
            // The media type is written raw as a header value: a line break in it would end the
            // header and let the caller add part headers of its own.
            for (int i = 0; i < mimeType.Length; i++)
            {
                if (mimeType[i] == '\r' || mimeType[i] == '\n' || mimeType[i] == '\0')
                    throw new ArgumentException("A media type may not hold a line break or NUL.", "mimeType");
            }
            fieldNames.Add(fieldName);
            fileNames.Add(fileName);
            // The caller's array itself: changes made to it before the body is read are sent.
            partData.Add(contents);
            mediaTypes.Add(mimeType);
        }

        public Hashtable headers
        {
            get
            {
                Hashtable table = new Hashtable();
                if (hasFiles)
                    table[ContentTypeHeader] = "multipart/form-data; boundary=" + Encoding.UTF8.GetString(boundary);
                else
                    table[ContentTypeHeader] = "application/x-www-form-urlencoded";
                return table;
            }
        }

        public byte[] body
        {
            get
            {
                using (MemoryStream stream = new MemoryStream(BodyCapacity))
                {
                    if (hasFiles)
                        WriteMultipart(stream);
                    else
                        WriteUrlEncoded(stream);
                    return stream.ToArray();
                }
            }
        }

        static bool IsPng(byte[] contents)
        {
            if (contents.Length <= PngSignature.Length)
                return false;
            for (int i = 0; i < PngSignature.Length; i++)
            {
                if (contents[i] != PngSignature[i])
                    return false;
            }
            return true;
        }

        static void Write(Stream stream, byte[] bytes)
        {
            stream.Write(bytes, 0, bytes.Length);
        }

        static void WriteAscii(Stream stream, string text)
        {
            Write(stream, Encoding.ASCII.GetBytes(text));
        }

        void WriteUrlEncoded(Stream stream)
        {
            for (int i = 0; i < fieldNames.Count; i++)
            {
                if (i > 0)
                    WriteAscii(stream, "&");
                Write(stream, WWWEscaper.UrlEncode(Encoding.UTF8.GetBytes(fieldNames[i])));
                WriteAscii(stream, "=");
                Write(stream, WWWEscaper.UrlEncode(partData[i]));
            }
        }

        void WriteMultipart(Stream stream)
        {
            for (int i = 0; i < fieldNames.Count; i++)
            {
                Write(stream, LineBreak);
                Write(stream, TwoHyphens);
                Write(stream, boundary);
                Write(stream, LineBreak);

                WriteAscii(stream, ContentTypeHeader + ": ");
                Write(stream, Encoding.UTF8.GetBytes(mediaTypes[i]));
                Write(stream, LineBreak);

                WriteAscii(stream, "Content-Disposition: form-data; name=\"");
                WriteHeaderText(stream, fieldNames[i]);
                Write(stream, DoubleQuote);
                if (fileNames[i] != null)
                {
                    WriteAscii(stream, "; filename=\"");
                    WriteHeaderText(stream, fileNames[i]);
                    Write(stream, DoubleQuote);
                }
                Write(stream, LineBreak);
                Write(stream, LineBreak);

                Write(stream, partData[i]);
            }
            Write(stream, LineBreak);
            Write(stream, TwoHyphens);
            Write(stream, boundary);
            Write(stream, TwoHyphens);
            Write(stream, LineBreak);
        }

        // A name goes inside a quoted parameter. It is written raw only when it is printable ASCII
        // that can neither end the quotes ('"', '\') nor pass for an encoded word; anything else
        // becomes an encoded word, whose Q encoding escapes all of those.
        static void WriteHeaderText(Stream stream, string text)
        {
            bool raw = WWWEscaper.IsSevenBitClean(text, Encoding.UTF8) && text.IndexOf(EncodedWordOpener, StringComparison.Ordinal) < 0
                       && text.IndexOf('"') < 0 && text.IndexOf('\\') < 0;
            if (raw)
            {
                Write(stream, Encoding.UTF8.GetBytes(text));
                return;
            }
            WriteAscii(stream, EncodedWordOpener);
            WriteAscii(stream, Encoding.UTF8.WebName);
            WriteAscii(stream, "?Q?");
            WriteAscii(stream, WWWEscaper.QpEncode(text, Encoding.UTF8));
            WriteAscii(stream, "?=");
        }
    }
}

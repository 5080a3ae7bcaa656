using System.IO;
using System.Xml;

namespace qor.Zorva
{
    /// <summary>A value the server sends as a small document, read as one.</summary>
    public static class qorValueDocument
    {
        // Nothing outside the value's own text is read: no document type, no external resource.
        public static XmlDocument Parse(string text)
        {
            XmlReaderSettings settings = new XmlReaderSettings();
            settings.DtdProcessing = DtdProcessing.Prohibit;
            settings.XmlResolver = null;
            XmlDocument document = new XmlDocument();
            document.XmlResolver = null;
            using (XmlReader reader = XmlReader.Create(new StringReader(text), settings))
                document.Load(reader);
            return document;
        }
    }
}

using System;
using System.Text;

namespace qor.Zorva
{
    /// <summary>
    /// The SQLite provider's connection strings, written here rather than by its string builder: the
    /// builder's base class brings up the framework's configuration system and its XML reader on first
    /// use, about 420 more methods to compile and 150 to 200 ms before the first database opens, all of
    /// it in the client's first frame.
    /// </summary>
    public static class qorSqliteConnectionString
    {
        /// <summary>
        /// A connection to the file at path; read-only opens only a file that is there. The provider
        /// splits on ';' and '=' outside double quotes and reads every ',' as ';', inside quotes too, so
        /// the path is always quoted, and one holding '"' or ',' is refused: it would open another file.
        /// </summary>
        public static string For(string path, bool readOnly)
        {
            if (path == null)
                throw new ArgumentNullException("path");
            if (path.IndexOf('"') >= 0 || path.IndexOf(',') >= 0)
                throw new ArgumentException("A database path with '\"' or ',' cannot be opened", "path");
            var text = new StringBuilder(path.Length + 64);
            text.Append("Data Source=\"").Append(path).Append("\";Version=3");
            if (readOnly)
                text.Append(";Read Only=True;FailIfMissing=True");
            return text.ToString();
        }
    }
}

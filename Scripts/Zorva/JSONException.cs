using System;

namespace qor
{
    /// <summary>Raised when JSON text or its binary form cannot be read.</summary>
    [Serializable]
    public class JSONException : Exception
    {
        public JSONException(string message)
            : base(message)
        {
        }
    }
}

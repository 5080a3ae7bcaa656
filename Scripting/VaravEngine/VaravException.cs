using System;
using System.Runtime.Serialization;

namespace VaravEngine
{
    // The engine's own exception family. Each sets the HResult of an invalid pointer, which is how
    // the engine's failures are told apart from the class library's.
    static class EngineExceptionDefaults
    {
        internal const int HResult = unchecked((int)0x80004003);
        internal const string Message = "An engine exception was thrown.";
    }

    [Serializable]
    public class VaravException : Exception
    {
        public VaravException() : base(EngineExceptionDefaults.Message) { HResult = EngineExceptionDefaults.HResult; }
        public VaravException(string message) : base(message) { HResult = EngineExceptionDefaults.HResult; }
        public VaravException(string message, Exception innerException) : base(message, innerException) { HResult = EngineExceptionDefaults.HResult; }
        protected VaravException(SerializationInfo info, StreamingContext context) : base(info, context) { }
    }

    [Serializable]
    public class ComponentMissingException : Exception
    {
        public ComponentMissingException() : base(EngineExceptionDefaults.Message) { HResult = EngineExceptionDefaults.HResult; }
        public ComponentMissingException(string message) : base(message) { HResult = EngineExceptionDefaults.HResult; }
        public ComponentMissingException(string message, Exception innerException) : base(message, innerException) { HResult = EngineExceptionDefaults.HResult; }
        protected ComponentMissingException(SerializationInfo info, StreamingContext context) : base(info, context) { }
    }

    [Serializable]
    public class ReferenceNotAssignedException : Exception
    {
        public ReferenceNotAssignedException() : base(EngineExceptionDefaults.Message) { HResult = EngineExceptionDefaults.HResult; }
        public ReferenceNotAssignedException(string message) : base(message) { HResult = EngineExceptionDefaults.HResult; }
        public ReferenceNotAssignedException(string message, Exception innerException) : base(message, innerException) { HResult = EngineExceptionDefaults.HResult; }
        protected ReferenceNotAssignedException(SerializationInfo info, StreamingContext context) : base(info, context) { }
    }

    [Serializable]
    public class DestroyedReferenceException : Exception
    {
        public DestroyedReferenceException() : base(EngineExceptionDefaults.Message) { HResult = EngineExceptionDefaults.HResult; }
        public DestroyedReferenceException(string message) : base(message) { HResult = EngineExceptionDefaults.HResult; }
        public DestroyedReferenceException(string message, Exception innerException) : base(message, innerException) { HResult = EngineExceptionDefaults.HResult; }
        protected DestroyedReferenceException(SerializationInfo info, StreamingContext context) : base(info, context) { }
    }
}

namespace VaravEngine
{
    // Implemented by a serialized class that wants to prepare its fields before they are written
    // and to rebuild its own state after they have been read.
    public interface ISerializationCallbackReceiver
    {
        void OnBeforeSerialize();

        void OnAfterDeserialize();
    }
}

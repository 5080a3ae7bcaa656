using System;

namespace VaravEngine
{
    // The serialization of script fields looks these up by name when the script runtime starts.

    // A serialized field that the inspector does not show.
    [AttributeUsage(AttributeTargets.Field)]
    public sealed class HideInInspector : Attribute
    {
        public HideInInspector()
        {
        }
    }

    // A private field that is serialized all the same.
    [AttributeUsage(AttributeTargets.Field)]
    public sealed class SerializeField : Attribute
    {
        public SerializeField()
        {
        }
    }

    // Every private field of the marked class is serialized.
    [AttributeUsage(AttributeTargets.Class)]
    public sealed class SerializePrivateVariables : Attribute
    {
        public SerializePrivateVariables()
        {
        }
    }
}

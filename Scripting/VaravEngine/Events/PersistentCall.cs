using System;
using System.Reflection;

namespace VaravEngine.Events
{
    // What a stored call passes to the method it binds.
    public enum PersistentCallMode
    {
        EventSignature = 0,
        NoArgument = 1,
        ObjectArgument = 2,
        IntArgument = 3,
        FloatArgument = 4,
        StringArgument = 5
    }

    // The argument a stored call was given; only the field its mode names is used.
    [Serializable]
    public class CallArgumentStore
    {
        [SerializeField] Object m_ObjectArgument;
        [SerializeField] string m_ObjectArgumentTypeName;
        [SerializeField] string m_StringArgument;
        [SerializeField] int m_IntArgument;
        [SerializeField] float m_FloatArgument;

        // The type name goes with the object, so that the bound parameter type survives even when
        // the object is gone; a missing or destroyed object leaves no type.
        public Object objectArgument
        {
            get { return m_ObjectArgument; }
            set
            {
                m_ObjectArgument = value;
                m_ObjectArgumentTypeName = value != null ? value.GetType().AssemblyQualifiedName : string.Empty;
            }
        }

        public string objectArgumentTypeName
        {
            get { return m_ObjectArgumentTypeName; }
        }

        public string stringArgument
        {
            get { return m_StringArgument; }
            set { m_StringArgument = value; }
        }

        public int intArgument
        {
            get { return m_IntArgument; }
            set { m_IntArgument = value; }
        }

        public float floatArgument
        {
            get { return m_FloatArgument; }
            set { m_FloatArgument = value; }
        }

        // The type the object parameter is bound with: the stored type when it still resolves,
        // else Object.
        internal Type ResolvedObjectArgumentType()
        {
            if (string.IsNullOrEmpty(m_ObjectArgumentTypeName))
                return typeof(Object);
            Type resolved = null;
            try
            {
                resolved = Type.GetType(m_ObjectArgumentTypeName, false);
            }
            catch (Exception)
            {
                // A malformed name or an assembly that fails to load binds as Object, like a
                // name that does not resolve.
            }
            return resolved ?? typeof(Object);
        }
    }

    // One call stored with the scene: a target, a method name and how to call it. Any instance
    // method of the target with a matching signature is bound, public or not, so stored event data
    // carries the power of code.
    [Serializable]
    public class PersistentCall
    {
        [SerializeField] Object m_Target;
        [SerializeField] string m_MethodName;
        [SerializeField] CallArgumentStore m_Arguments = new CallArgumentStore();
        [SerializeField] PersistentCallMode m_Mode = PersistentCallMode.EventSignature;
        [SerializeField] bool m_Enabled = true;

        public Object target
        {
            get { return m_Target; }
        }

        public string methodName
        {
            get { return m_MethodName; }
        }

        public CallArgumentStore arguments
        {
            get { return m_Arguments; }
        }

        public PersistentCallMode mode
        {
            get { return m_Mode; }
            set { m_Mode = value; }
        }

        public bool enabled
        {
            get { return m_Enabled; }
            set { m_Enabled = value; }
        }

        internal void SetTargetAndMethod(Object target, string methodName)
        {
            m_Target = target;
            m_MethodName = methodName;
        }

        public BaseInvokableCall GetRuntimeCall(EventBase theEvent)
        {
            if (!m_Enabled || theEvent == null)
                return null;
            MethodInfo method = theEvent.FindMethod(this);
            if (method == null)
                return null;
            switch (m_Mode)
            {
                case PersistentCallMode.EventSignature:
                    return theEvent.GetDelegate(m_Target, method);
                case PersistentCallMode.NoArgument:
                    return new InvokableCall(m_Target, method);
                case PersistentCallMode.ObjectArgument:
                    return GetObjectCall(m_Target, method, m_Arguments);
                case PersistentCallMode.IntArgument:
                    return new StoredArgumentCall<int>(m_Target, method, m_Arguments.intArgument);
                case PersistentCallMode.FloatArgument:
                    return new StoredArgumentCall<float>(m_Target, method, m_Arguments.floatArgument);
                case PersistentCallMode.StringArgument:
                    return new StoredArgumentCall<string>(m_Target, method, m_Arguments.stringArgument);
                default:
                    return null;
            }
        }

        static BaseInvokableCall GetObjectCall(Object target, MethodInfo method, CallArgumentStore arguments)
        {
            Type argumentType = arguments.ResolvedObjectArgumentType();
            Type callType = typeof(StoredArgumentCall<>).MakeGenericType(argumentType);
            ConstructorInfo constructor = callType.GetConstructor(new Type[] { typeof(Object), typeof(MethodInfo), argumentType });
            MethodInfo cast = typeof(PersistentCall).GetMethod("CastArgument", BindingFlags.NonPublic | BindingFlags.Static)
                                                    .MakeGenericMethod(argumentType);
            object argument = cast.Invoke(null, new object[] { arguments.objectArgument });
            return constructor.Invoke(new object[] { target, method, argument }) as BaseInvokableCall;
        }

        // An object of another type than the bound parameter's is passed as null.
        static object CastArgument<T>(object argument)
        {
            return argument is T ? argument : null;
        }
    }
}

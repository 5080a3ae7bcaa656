using System;
using System.Reflection;

namespace VaravEngine.Events
{
    // The common part of the events: the stored calls, bound when the event is read, and the
    // listeners scripts add while the program runs.
    [Serializable]
    public abstract class EventBase : ISerializationCallbackReceiver
    {
        RuntimeCallList m_Calls;
        [SerializeField] PersistentCallList m_PersistentCalls;
        // Read by the serializer only.
#pragma warning disable 414
        [SerializeField] string m_TypeName;
#pragma warning restore 414

        const BindingFlags kInstanceMethods = BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic;

        protected EventBase()
        {
            m_Calls = new RuntimeCallList();
            m_PersistentCalls = new PersistentCallList();
            m_TypeName = GetType().AssemblyQualifiedName;
        }

        void ISerializationCallbackReceiver.OnBeforeSerialize()
        {
        }

        // The serializer calls this again when it writes remapped references back into a read
        // object, so the stored calls are bound afresh rather than appended a second time.
        void ISerializationCallbackReceiver.OnAfterDeserialize()
        {
            RebuildPersistentCalls();
            m_TypeName = GetType().AssemblyQualifiedName;
        }

        protected internal abstract BaseInvokableCall GetDelegate(object target, MethodInfo theFunction);

        protected internal abstract MethodInfo FindMethod_Impl(string name, object targetObj);

        internal MethodInfo FindMethod(PersistentCall call)
        {
            return FindMethod(call.methodName, call.target, call.mode, call.arguments.ResolvedObjectArgumentType());
        }

        internal MethodInfo FindMethod(string name, object listener, PersistentCallMode mode, Type argumentType)
        {
            switch (mode)
            {
                case PersistentCallMode.EventSignature:
                    return FindMethod_Impl(name, listener);
                case PersistentCallMode.NoArgument:
                    return GetValidMethodInfo(listener, name, new Type[0]);
                case PersistentCallMode.ObjectArgument:
                    return GetValidMethodInfo(listener, name, new Type[] { argumentType ?? typeof(Object) });
                case PersistentCallMode.IntArgument:
                    return GetValidMethodInfo(listener, name, new Type[] { typeof(int) });
                case PersistentCallMode.FloatArgument:
                    return GetValidMethodInfo(listener, name, new Type[] { typeof(float) });
                case PersistentCallMode.StringArgument:
                    return GetValidMethodInfo(listener, name, new Type[] { typeof(string) });
                default:
                    return null;
            }
        }

        public int GetPersistentEventCount()
        {
            return m_PersistentCalls.Count;
        }

        public Object GetPersistentTarget(int index)
        {
            PersistentCall call = m_PersistentCalls.GetListener(index);
            return call != null ? call.target : null;
        }

        public string GetPersistentMethodName(int index)
        {
            PersistentCall call = m_PersistentCalls.GetListener(index);
            return call != null ? call.methodName : string.Empty;
        }

        public void SetPersistentListenerState(int index, bool enabled)
        {
            m_PersistentCalls.GetListener(index).enabled = enabled;
            RebuildPersistentCalls();
        }

        protected void RebuildPersistentCalls()
        {
            m_Calls.ClearPersistent();
            m_PersistentCalls.Initialize(m_Calls, this);
        }

        protected void AddListener(object targetObj, MethodInfo method)
        {
            m_Calls.AddListener(GetDelegate(targetObj, method));
        }

        internal void AddCall(BaseInvokableCall call)
        {
            m_Calls.AddListener(call);
        }

        protected void RemoveListener(object targetObj, MethodInfo method)
        {
            m_Calls.RemoveListener(targetObj, method);
        }

        // The stored calls stay: they belong to the scene.
        public void RemoveAllListeners()
        {
            m_Calls.Clear();
        }

        protected void Invoke(object[] parameters)
        {
            m_Calls.Invoke(parameters);
        }

        public override string ToString()
        {
            return base.ToString() + " " + GetType().FullName;
        }

        // The first method of that name and exact parameter types, public or not, found from the
        // object's own class up through its bases (System.Object excluded).
        public static MethodInfo GetValidMethodInfo(object obj, string functionName, Type[] argumentTypes)
        {
            if (obj == null)
                return null;
            for (Type type = obj.GetType(); type != typeof(object) && type != null; type = type.BaseType)
            {
                MethodInfo method = type.GetMethod(functionName, kInstanceMethods, null, argumentTypes, null);
                if (method != null)
                    return method;
            }
            return null;
        }
    }
}

using System;
using System.Collections.Generic;

namespace VaravEngine.Events
{
    // The stored calls of one event, in the order they run.
    [Serializable]
    public class PersistentCallList
    {
        [SerializeField] List<PersistentCall> m_Calls = new List<PersistentCall>();

        public int Count
        {
            get { return m_Calls.Count; }
        }

        public List<PersistentCall> GetListeners()
        {
            return m_Calls;
        }

        public PersistentCall GetListener(int index)
        {
            return m_Calls[index];
        }

        public void AddListener()
        {
            m_Calls.Add(new PersistentCall());
        }

        public void AddListener(PersistentCall call)
        {
            m_Calls.Add(call);
        }

        public void RemoveListener(int index)
        {
            m_Calls.RemoveAt(index);
        }

        public void Clear()
        {
            m_Calls.Clear();
        }

        public void RegisterEventPersistentListener(int index, Object targetObj, string methodName)
        {
            PersistentCall call = GetListener(index);
            call.SetTargetAndMethod(targetObj, methodName);
            call.mode = PersistentCallMode.EventSignature;
        }

        public void RegisterVoidPersistentListener(int index, Object targetObj, string methodName)
        {
            PersistentCall call = GetListener(index);
            call.SetTargetAndMethod(targetObj, methodName);
            call.mode = PersistentCallMode.NoArgument;
        }

        public void RegisterObjectPersistentListener(int index, Object targetObj, Object argument, string methodName)
        {
            PersistentCall call = GetListener(index);
            call.SetTargetAndMethod(targetObj, methodName);
            call.mode = PersistentCallMode.ObjectArgument;
            call.arguments.objectArgument = argument;
        }

        public void RegisterIntPersistentListener(int index, Object targetObj, int argument, string methodName)
        {
            PersistentCall call = GetListener(index);
            call.SetTargetAndMethod(targetObj, methodName);
            call.mode = PersistentCallMode.IntArgument;
            call.arguments.intArgument = argument;
        }

        public void RegisterFloatPersistentListener(int index, Object targetObj, float argument, string methodName)
        {
            PersistentCall call = GetListener(index);
            call.SetTargetAndMethod(targetObj, methodName);
            call.mode = PersistentCallMode.FloatArgument;
            call.arguments.floatArgument = argument;
        }

        public void RegisterStringPersistentListener(int index, Object targetObj, string argument, string methodName)
        {
            PersistentCall call = GetListener(index);
            call.SetTargetAndMethod(targetObj, methodName);
            call.mode = PersistentCallMode.StringArgument;
            call.arguments.stringArgument = argument;
        }

        public void UnregisterPersistentListener(int index)
        {
            GetListener(index).SetTargetAndMethod(null, string.Empty);
        }

        // Under engine-object equality a destroyed target matches null.
        public void RemoveListeners(Object target, string methodName)
        {
            List<PersistentCall> matching = new List<PersistentCall>();
            for (int i = 0; i < m_Calls.Count; i++)
                if (m_Calls[i].target == target && m_Calls[i].methodName == methodName)
                    matching.Add(m_Calls[i]);
            m_Calls.RemoveAll(matching.Contains);
        }

        // Calls that do not bind are left out without a word.
        public void Initialize(RuntimeCallList invokableList, EventBase theEvent)
        {
            foreach (PersistentCall call in m_Calls)
            {
                BaseInvokableCall runtimeCall = call.GetRuntimeCall(theEvent);
                if (runtimeCall != null)
                    invokableList.AddPersistentInvokableCall(runtimeCall);
            }
        }
    }

    // The bound calls of one event: the stored ones first, then those scripts added.
    public class RuntimeCallList
    {
        readonly List<BaseInvokableCall> m_PersistentCalls = new List<BaseInvokableCall>();
        readonly List<BaseInvokableCall> m_RuntimeCalls = new List<BaseInvokableCall>();

        public int Count
        {
            get { return m_PersistentCalls.Count + m_RuntimeCalls.Count; }
        }

        public void AddPersistentInvokableCall(BaseInvokableCall call)
        {
            m_PersistentCalls.Add(call);
        }

        public void AddListener(BaseInvokableCall call)
        {
            m_RuntimeCalls.Add(call);
        }

        public void RemoveListener(object targetObj, System.Reflection.MethodInfo method)
        {
            List<BaseInvokableCall> matching = new List<BaseInvokableCall>();
            for (int i = 0; i < m_RuntimeCalls.Count; i++)
                if (m_RuntimeCalls[i].Find(targetObj, method))
                    matching.Add(m_RuntimeCalls[i]);
            m_RuntimeCalls.RemoveAll(matching.Contains);
        }

        public void Clear()
        {
            m_RuntimeCalls.Clear();
        }

        public void ClearPersistent()
        {
            m_PersistentCalls.Clear();
        }

        // The counts are read again on every step: a listener may add or remove listeners.
        public void Invoke(object[] parameters)
        {
            for (int i = 0; i < m_PersistentCalls.Count; i++)
                m_PersistentCalls[i].Invoke(parameters);
            for (int i = 0; i < m_RuntimeCalls.Count; i++)
                m_RuntimeCalls[i].Invoke(parameters);
        }
    }
}

using System;
using System.Reflection;

namespace VaravEngine.Events
{
    // Each event keeps one argument array and reuses it on every Invoke, so invoking allocates
    // nothing; a listener that invokes the same event again overwrites it.
    [Serializable]
    public class VaravEvent : EventBase
    {
        readonly object[] m_InvokeArray = new object[0];

        public void AddListener(EventAction call)
        {
            AddCall(GetDelegate(call));
        }

        public void RemoveListener(EventAction call)
        {
            RemoveListener(call.Target, call.Method);
        }

        protected internal override MethodInfo FindMethod_Impl(string name, object targetObj)
        {
            return GetValidMethodInfo(targetObj, name, new Type[0]);
        }

        protected internal override BaseInvokableCall GetDelegate(object target, MethodInfo theFunction)
        {
            return new InvokableCall(target, theFunction);
        }

        static BaseInvokableCall GetDelegate(EventAction action)
        {
            return new InvokableCall(action);
        }

        public void Invoke()
        {
            Invoke(m_InvokeArray);
        }
    }

    [Serializable]
    public class VaravEvent<T0> : EventBase
    {
        readonly object[] m_InvokeArray = new object[1];

        public void AddListener(EventAction<T0> call)
        {
            AddCall(GetDelegate(call));
        }

        public void RemoveListener(EventAction<T0> call)
        {
            RemoveListener(call.Target, call.Method);
        }

        protected internal override MethodInfo FindMethod_Impl(string name, object targetObj)
        {
            return GetValidMethodInfo(targetObj, name, new Type[] { typeof(T0) });
        }

        protected internal override BaseInvokableCall GetDelegate(object target, MethodInfo theFunction)
        {
            return new InvokableCall<T0>(target, theFunction);
        }

        static BaseInvokableCall GetDelegate(EventAction<T0> action)
        {
            return new InvokableCall<T0>(action);
        }

        public void Invoke(T0 arg0)
        {
            m_InvokeArray[0] = arg0;
            Invoke(m_InvokeArray);
        }
    }

    [Serializable]
    public class VaravEvent<T0, T1> : EventBase
    {
        readonly object[] m_InvokeArray = new object[2];

        public void AddListener(EventAction<T0, T1> call)
        {
            AddCall(GetDelegate(call));
        }

        public void RemoveListener(EventAction<T0, T1> call)
        {
            RemoveListener(call.Target, call.Method);
        }

        protected internal override MethodInfo FindMethod_Impl(string name, object targetObj)
        {
            return GetValidMethodInfo(targetObj, name, new Type[] { typeof(T0), typeof(T1) });
        }

        protected internal override BaseInvokableCall GetDelegate(object target, MethodInfo theFunction)
        {
            return new InvokableCall<T0, T1>(target, theFunction);
        }

        static BaseInvokableCall GetDelegate(EventAction<T0, T1> action)
        {
            return new InvokableCall<T0, T1>(action);
        }

        public void Invoke(T0 arg0, T1 arg1)
        {
            m_InvokeArray[0] = arg0;
            m_InvokeArray[1] = arg1;
            Invoke(m_InvokeArray);
        }
    }

    [Serializable]
    public class VaravEvent<T0, T1, T2> : EventBase
    {
        readonly object[] m_InvokeArray = new object[3];

        public void AddListener(EventAction<T0, T1, T2> call)
        {
            AddCall(GetDelegate(call));
        }

        public void RemoveListener(EventAction<T0, T1, T2> call)
        {
            RemoveListener(call.Target, call.Method);
        }

        protected internal override MethodInfo FindMethod_Impl(string name, object targetObj)
        {
            return GetValidMethodInfo(targetObj, name, new Type[] { typeof(T0), typeof(T1), typeof(T2) });
        }

        protected internal override BaseInvokableCall GetDelegate(object target, MethodInfo theFunction)
        {
            return new InvokableCall<T0, T1, T2>(target, theFunction);
        }

        static BaseInvokableCall GetDelegate(EventAction<T0, T1, T2> action)
        {
            return new InvokableCall<T0, T1, T2>(action);
        }

        public void Invoke(T0 arg0, T1 arg1, T2 arg2)
        {
            m_InvokeArray[0] = arg0;
            m_InvokeArray[1] = arg1;
            m_InvokeArray[2] = arg2;
            Invoke(m_InvokeArray);
        }
    }

    [Serializable]
    public class VaravEvent<T0, T1, T2, T3> : EventBase
    {
        readonly object[] m_InvokeArray = new object[4];

        public void AddListener(EventAction<T0, T1, T2, T3> call)
        {
            AddCall(GetDelegate(call));
        }

        public void RemoveListener(EventAction<T0, T1, T2, T3> call)
        {
            RemoveListener(call.Target, call.Method);
        }

        protected internal override MethodInfo FindMethod_Impl(string name, object targetObj)
        {
            return GetValidMethodInfo(targetObj, name, new Type[] { typeof(T0), typeof(T1), typeof(T2), typeof(T3) });
        }

        protected internal override BaseInvokableCall GetDelegate(object target, MethodInfo theFunction)
        {
            return new InvokableCall<T0, T1, T2, T3>(target, theFunction);
        }

        static BaseInvokableCall GetDelegate(EventAction<T0, T1, T2, T3> action)
        {
            return new InvokableCall<T0, T1, T2, T3>(action);
        }

        public void Invoke(T0 arg0, T1 arg1, T2 arg2, T3 arg3)
        {
            m_InvokeArray[0] = arg0;
            m_InvokeArray[1] = arg1;
            m_InvokeArray[2] = arg2;
            m_InvokeArray[3] = arg3;
            Invoke(m_InvokeArray);
        }
    }
}

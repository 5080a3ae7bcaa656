using System;
using System.Reflection;

namespace VaravEngine.Events
{
    // One bound listener of an event.
    public abstract class BaseInvokableCall
    {
        protected BaseInvokableCall()
        {
        }

        protected BaseInvokableCall(object target, MethodInfo function)
        {
            if (target == null)
                throw new ArgumentNullException("target");
            if (function == null)
                throw new ArgumentNullException("function");
        }

        public abstract bool Find(object targetObj, MethodInfo method);

        public abstract void Invoke(object[] args);

        protected static void ThrowOnInvalidArg<T>(object arg)
        {
            if (arg != null && !(arg is T))
                throw new ArgumentException(StringFormatHelper.Format("Passed argument 'args[0]' is of the wrong type. Type:{0} Expected:{1}",
                                                                      arg.GetType(), typeof(T)));
        }

        // An instance method whose delegate lost its target has nothing to run on.
        protected static bool AllowInvoke(Delegate @delegate)
        {
            return @delegate.Method.IsStatic || @delegate.Target != null;
        }

        internal static bool Matches(Delegate @delegate, object targetObj, MethodInfo method)
        {
            return @delegate != null && @delegate.Target == targetObj && @delegate.Method.Equals(method);
        }

        internal static void CheckArgumentCount(object[] args, int count)
        {
            if (args == null || args.Length != count)
                throw new ArgumentException("Passed argument 'args' is invalid size. Expected size is " + count);
        }
    }

    public class InvokableCall : BaseInvokableCall
    {
        EventAction m_Delegate;

        event EventAction Delegate
        {
            add { m_Delegate = (EventAction)System.Delegate.Combine(m_Delegate, value); }
            remove { m_Delegate = (EventAction)System.Delegate.Remove(m_Delegate, value); }
        }

        public InvokableCall(object target, MethodInfo theFunction) : base(target, theFunction)
        {
            Delegate += (EventAction)System.Delegate.CreateDelegate(typeof(EventAction), target, theFunction);
        }

        public InvokableCall(EventAction action)
        {
            Delegate += action;
        }

        public override void Invoke(object[] args)
        {
            if (m_Delegate != null && AllowInvoke(m_Delegate))
                m_Delegate();
        }

        public override bool Find(object targetObj, MethodInfo method)
        {
            return Matches(m_Delegate, targetObj, method);
        }
    }

    public class InvokableCall<T0> : BaseInvokableCall
    {
        EventAction<T0> m_Delegate;

        event EventAction<T0> Delegate
        {
            add { m_Delegate = (EventAction<T0>)System.Delegate.Combine(m_Delegate, value); }
            remove { m_Delegate = (EventAction<T0>)System.Delegate.Remove(m_Delegate, value); }
        }

        public InvokableCall(object target, MethodInfo theFunction) : base(target, theFunction)
        {
            Delegate += (EventAction<T0>)System.Delegate.CreateDelegate(typeof(EventAction<T0>), target, theFunction);
        }

        public InvokableCall(EventAction<T0> action)
        {
            Delegate += action;
        }

        public override void Invoke(object[] args)
        {
            CheckArgumentCount(args, 1);
            ThrowOnInvalidArg<T0>(args[0]);
            if (m_Delegate != null && AllowInvoke(m_Delegate))
                m_Delegate((T0)args[0]);
        }

        public override bool Find(object targetObj, MethodInfo method)
        {
            return Matches(m_Delegate, targetObj, method);
        }
    }

    public class InvokableCall<T0, T1> : BaseInvokableCall
    {
        EventAction<T0, T1> m_Delegate;

        event EventAction<T0, T1> Delegate
        {
            add { m_Delegate = (EventAction<T0, T1>)System.Delegate.Combine(m_Delegate, value); }
            remove { m_Delegate = (EventAction<T0, T1>)System.Delegate.Remove(m_Delegate, value); }
        }

        public InvokableCall(object target, MethodInfo theFunction) : base(target, theFunction)
        {
            Delegate += (EventAction<T0, T1>)System.Delegate.CreateDelegate(typeof(EventAction<T0, T1>), target, theFunction);
        }

        public InvokableCall(EventAction<T0, T1> action)
        {
            Delegate += action;
        }

        public override void Invoke(object[] args)
        {
            CheckArgumentCount(args, 2);
            ThrowOnInvalidArg<T0>(args[0]);
            ThrowOnInvalidArg<T1>(args[1]);
            if (m_Delegate != null && AllowInvoke(m_Delegate))
                m_Delegate((T0)args[0], (T1)args[1]);
        }

        public override bool Find(object targetObj, MethodInfo method)
        {
            return Matches(m_Delegate, targetObj, method);
        }
    }

    public class InvokableCall<T0, T1, T2> : BaseInvokableCall
    {
        EventAction<T0, T1, T2> m_Delegate;

        event EventAction<T0, T1, T2> Delegate
        {
            add { m_Delegate = (EventAction<T0, T1, T2>)System.Delegate.Combine(m_Delegate, value); }
            remove { m_Delegate = (EventAction<T0, T1, T2>)System.Delegate.Remove(m_Delegate, value); }
        }

        public InvokableCall(object target, MethodInfo theFunction) : base(target, theFunction)
        {
            Delegate += (EventAction<T0, T1, T2>)System.Delegate.CreateDelegate(typeof(EventAction<T0, T1, T2>), target, theFunction);
        }

        public InvokableCall(EventAction<T0, T1, T2> action)
        {
            Delegate += action;
        }

        public override void Invoke(object[] args)
        {
            CheckArgumentCount(args, 3);
            ThrowOnInvalidArg<T0>(args[0]);
            ThrowOnInvalidArg<T1>(args[1]);
            ThrowOnInvalidArg<T2>(args[2]);
            if (m_Delegate != null && AllowInvoke(m_Delegate))
                m_Delegate((T0)args[0], (T1)args[1], (T2)args[2]);
        }

        public override bool Find(object targetObj, MethodInfo method)
        {
            return Matches(m_Delegate, targetObj, method);
        }
    }

    public class InvokableCall<T0, T1, T2, T3> : BaseInvokableCall
    {
        EventAction<T0, T1, T2, T3> m_Delegate;

        event EventAction<T0, T1, T2, T3> Delegate
        {
            add { m_Delegate = (EventAction<T0, T1, T2, T3>)System.Delegate.Combine(m_Delegate, value); }
            remove { m_Delegate = (EventAction<T0, T1, T2, T3>)System.Delegate.Remove(m_Delegate, value); }
        }

        public InvokableCall(object target, MethodInfo theFunction) : base(target, theFunction)
        {
            Delegate += (EventAction<T0, T1, T2, T3>)System.Delegate.CreateDelegate(typeof(EventAction<T0, T1, T2, T3>), target, theFunction);
        }

        public InvokableCall(EventAction<T0, T1, T2, T3> action)
        {
            Delegate += action;
        }

        public override void Invoke(object[] args)
        {
            CheckArgumentCount(args, 4);
            ThrowOnInvalidArg<T0>(args[0]);
            ThrowOnInvalidArg<T1>(args[1]);
            ThrowOnInvalidArg<T2>(args[2]);
            ThrowOnInvalidArg<T3>(args[3]);
            if (m_Delegate != null && AllowInvoke(m_Delegate))
                m_Delegate((T0)args[0], (T1)args[1], (T2)args[2], (T3)args[3]);
        }

        public override bool Find(object targetObj, MethodInfo method)
        {
            return Matches(m_Delegate, targetObj, method);
        }
    }

    // A stored call with its argument kept from the scene; the event's own arguments are ignored.
    public class StoredArgumentCall<T> : InvokableCall<T>
    {
        readonly object[] m_Arg1 = new object[1];

        public StoredArgumentCall(Object target, MethodInfo theFunction, T argument) : base(target, theFunction)
        {
            m_Arg1[0] = argument;
        }

        public override void Invoke(object[] args)
        {
            base.Invoke(m_Arg1);
        }
    }
}

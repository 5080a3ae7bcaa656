using System.Collections.Generic;

public class qorZorvaParameterWidgetSupport : qorIZorvaParameterWidgetSupport
{
    ParameterStateProvider stateProvider;
    readonly Dictionary<int, object> states = new Dictionary<int, object>();
    int mode = -1;

    public qorZorvaParameterWidgetSupport()
    {
    }

    public ParameterStateProvider StateProvider
    {
        get { return stateProvider; }
        set { stateProvider = value; }
    }

    public int Mode { get { return mode; } set { mode = value; } }

    /// <summary>How many states have a look captured.</summary>
    public int StateCount { get { return states.Count; } }

    /// <summary>
    /// The name the state captured next shows on its list entry (its definition's state text);
    /// null or empty for an entry that shows its look alone.
    /// </summary>
    public string EntryText { get; set; }

    public object GetState(int key)
    {
        object state;
        return states.TryGetValue(key, out state) ? state : null;
    }

    public void SetState(int key, object state)
    {
        states[key] = state;
    }

    public void CaptureState(int key)
    {
        ParameterStateProvider provider = stateProvider;
        if (provider != null)
            SetState(key, provider(key));
    }
}

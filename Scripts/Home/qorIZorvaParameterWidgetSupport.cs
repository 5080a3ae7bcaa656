/// <summary>The widget's snapshot of its current look, for a key; chained providers give the last one's.</summary>
public delegate object ParameterStateProvider(int key);

/// <summary>
/// What a device-parameter widget keeps beside its binding: the presentation mode from the
/// configuration and the looks captured for each state key.
/// </summary>
public interface qorIZorvaParameterWidgetSupport
{
    int Mode { get; set; }
    /// <summary>The snapshot stored under the key, or none.</summary>
    object GetState(int key);
    void SetState(int key, object state);
    /// <summary>Stores the state provider's snapshot under the key; nothing without a provider.</summary>
    void CaptureState(int key);
}

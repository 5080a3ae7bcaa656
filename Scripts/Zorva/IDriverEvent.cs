using System;

namespace qor.Zorva
{
    /// <summary>What the session client queues on its own threads for the driver on the main thread.</summary>
    public interface IDriverEvent
    {
        DriverEventKind Kind { get; }
        DateTime Time { get; }
        DriverStateEvent AsStateEvent();
        DriverConnectionEvent AsConnectionEvent();
        DriverFrameEvent AsFrameEvent();
        DriverDownloadEvent AsDownloadEvent();
    }
}

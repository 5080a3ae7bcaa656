using System;

namespace qor.Zorva
{
    public class DriverEvent : IDriverEvent
    {
        readonly DriverEventKind kind;
        readonly DateTime time;

        public DriverEvent(DriverEventKind kind)
        {
            this.kind = kind;
            time = DateTime.Now;
        }

        public DriverEventKind Kind
        {
            get { return kind; }
        }

        public DateTime Time
        {
            get { return time; }
        }

        public virtual DriverStateEvent AsStateEvent()
        {
            return null;
        }

        public virtual DriverConnectionEvent AsConnectionEvent()
        {
            return null;
        }

        public virtual DriverFrameEvent AsFrameEvent()
        {
            return null;
        }

        public virtual DriverDownloadEvent AsDownloadEvent()
        {
            return null;
        }

        public override string ToString()
        {
            return TcpClient.TextOpen + time + TcpClient.TextSeparator + kind + TcpClient.TextClose;
        }

        internal static string ArgumentText(object argument)
        {
            return argument != null ? argument.ToString() : string.Empty;
        }
    }
}

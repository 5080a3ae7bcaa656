namespace qor.Zorva
{
    public class DriverStateEvent : DriverEvent
    {
        readonly TcpClient.EState state;
        readonly object argument;

        public DriverStateEvent(TcpClient.EState state, object argument)
            : base(DriverEventKind.State)
        {
            this.state = state;
            this.argument = argument;
        }

        public TcpClient.EState State
        {
            get { return state; }
        }

        public object Argument
        {
            get { return argument; }
        }

        public override DriverStateEvent AsStateEvent()
        {
            return this;
        }

        public override string ToString()
        {
            return base.ToString() + TcpClient.TextOpen + state + TcpClient.TextSeparator + ArgumentText(argument) +
                TcpClient.TextClose;
        }
    }
}

namespace qor.Zorva
{
    public class DriverConnectionEvent : DriverEvent
    {
        readonly TcpClient.EType type;
        readonly TcpClient.EState state;
        readonly object argument;

        public DriverConnectionEvent(TcpClient.EType type, TcpClient.EState state, object argument)
            : base(DriverEventKind.Connection)
        {
            this.type = type;
            this.state = state;
            this.argument = argument;
        }

        public TcpClient.EType Type
        {
            get { return type; }
        }

        public TcpClient.EState State
        {
            get { return state; }
        }

        public object Argument
        {
            get { return argument; }
        }

        public override DriverConnectionEvent AsConnectionEvent()
        {
            return this;
        }

        public override string ToString()
        {
            return base.ToString() + TcpClient.TextOpen + type + TcpClient.TextSeparator + state +
                TcpClient.TextSeparator + ArgumentText(argument) + TcpClient.TextClose;
        }
    }
}

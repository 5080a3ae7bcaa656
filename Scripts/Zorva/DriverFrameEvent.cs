namespace qor.Zorva
{
    public class DriverFrameEvent : DriverEvent
    {
        readonly IFrame frame;

        public DriverFrameEvent(IFrame frame)
            : base(DriverEventKind.Frame)
        {
            this.frame = frame;
        }

        public IFrame Frame
        {
            get { return frame; }
        }

        public override DriverFrameEvent AsFrameEvent()
        {
            return this;
        }

        public override string ToString()
        {
            return base.ToString() + (frame != null ? frame.ToString(32) : string.Empty);
        }
    }
}

namespace qor.Zorva
{
    public enum DriverEventKind
    {
        State = 1,
        Connection = 2,
        Frame = 3,
        Download = 4,
    }
}

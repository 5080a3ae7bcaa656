namespace VaravEngine
{
    // Base of every managed handle of an engine object.
    public class Object
    {
    }
}

/// <summary>One captured look of widget 03's carrier.</summary>
public class qorZorvaParameterState03 : qorZorvaParameterLook
{
    public qorZorvaParameterState03()
    {
    }
}

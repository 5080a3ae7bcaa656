/// <summary>One captured look of widget 19's carrier.</summary>
public class qorZorvaParameterState19 : qorZorvaParameterLook
{
    public qorZorvaParameterState19()
    {
    }
}

/// <summary>One captured look of widget 18's carrier.</summary>
public class qorZorvaParameterState18 : qorZorvaParameterLook
{
    public qorZorvaParameterState18()
    {
    }
}

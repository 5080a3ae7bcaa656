/// <summary>One captured look of widget 11's carrier.</summary>
public class qorZorvaParameterState11 : qorZorvaParameterLook
{
    public qorZorvaParameterState11()
    {
    }
}

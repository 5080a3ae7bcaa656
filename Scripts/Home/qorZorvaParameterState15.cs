/// <summary>One captured look of widget 15's carrier.</summary>
public class qorZorvaParameterState15 : qorZorvaParameterLook
{
    public qorZorvaParameterState15()
    {
    }
}

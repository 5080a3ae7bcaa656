/// <summary>One captured look of widget 04's carrier.</summary>
public class qorZorvaParameterState04 : qorZorvaParameterLook
{
    public qorZorvaParameterState04()
    {
    }
}

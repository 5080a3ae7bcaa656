/// <summary>One captured look of widget 09's carrier.</summary>
public class qorZorvaParameterState09 : qorZorvaParameterLook
{
    public qorZorvaParameterState09()
    {
    }
}

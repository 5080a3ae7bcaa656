/// <summary>One captured look of widget 12's carrier.</summary>
public class qorZorvaParameterState12 : qorZorvaParameterLook
{
    public qorZorvaParameterState12()
    {
    }
}

/// <summary>One captured look of widget 13's carrier.</summary>
public class qorZorvaParameterState13 : qorZorvaParameterLook
{
    public qorZorvaParameterState13()
    {
    }
}

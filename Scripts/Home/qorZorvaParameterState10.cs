/// <summary>One captured look of widget 10's carrier.</summary>
public class qorZorvaParameterState10 : qorZorvaParameterLook
{
    public qorZorvaParameterState10()
    {
    }
}

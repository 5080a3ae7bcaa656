/// <summary>One captured look of widget 08's carrier.</summary>
public class qorZorvaParameterState08 : qorZorvaParameterLook
{
    public qorZorvaParameterState08()
    {
    }
}

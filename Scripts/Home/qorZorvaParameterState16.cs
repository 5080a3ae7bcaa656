/// <summary>One captured look of widget 16's carrier.</summary>
public class qorZorvaParameterState16 : qorZorvaParameterLook
{
    public qorZorvaParameterState16()
    {
    }
}

/// <summary>One captured look of widget 17's carrier.</summary>
public class qorZorvaParameterState17 : qorZorvaParameterLook
{
    public qorZorvaParameterState17()
    {
    }
}

/// <summary>One captured look of widget 02's carrier.</summary>
public class qorZorvaParameterState02 : qorZorvaParameterLook
{
    public qorZorvaParameterState02()
    {
    }
}

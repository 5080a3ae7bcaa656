/// <summary>One captured look of widget 14's carrier, which also styles one of its panel's buttons.</summary>
public class qorZorvaParameterState14 : qorZorvaParameterLook
{
    public qorZorvaParameterState14()
    {
    }
}

/// <summary>A look of widget 05's carrier: its background's texture, placement and colour, and its text colour.</summary>
public class qorZorvaParameterState05 : qorZorvaParameterLook
{
    public qorZorvaParameterState05()
    {
    }
}

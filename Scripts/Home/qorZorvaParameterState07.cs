/// <summary>A look of widget 07's carrier with the text shown in it.</summary>
public class qorZorvaParameterState07 : qorZorvaParameterLook
{
    public string Text = "";

    public qorZorvaParameterState07()
    {
    }
}

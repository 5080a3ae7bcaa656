using qor.Zorva;
/// <summary>
/// Shows a state number by switching the carrier to the look captured for that state. It sends
/// nothing and takes no touches; a state without a captured look leaves the look as it is.
/// </summary>
public class qorZorvaParameterWidget05 : qorZorvaParameterLookDisplay<qorZorvaParameterState05>
{
    protected override string ValueKind { get { return ServerLinkConstants.PlanKindStateDisplay; } }

    public qorZorvaParameterWidget05()
    {
    }
}

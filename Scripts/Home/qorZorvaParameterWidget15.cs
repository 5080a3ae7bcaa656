/// <summary>A set point from 5 to 40 in half steps, in degrees, set with a spinner.</summary>
public class qorZorvaParameterWidget15 : qorZorvaParameterSpinnerWidget
{
    protected override string ValueKind { get { return qorZorvaValueCheck.KindSetPoint; } }

    public const string SetPointUnit = "\u00B0C";

    protected override float Minimum { get { return 5f; } }
    protected override float Maximum { get { return 40f; } }
    protected override float Step { get { return 0.5f; } }
    protected override string Unit { get { return SetPointUnit; } }

    protected override qorZorvaParameterLook CaptureLook()
    {
        return qorZorvaParameterPopups.Capture<qorZorvaParameterState15>(Carrier);
    }

    protected override bool IsOwnState(qorZorvaParameterLook state)
    {
        return state is qorZorvaParameterState15;
    }
}

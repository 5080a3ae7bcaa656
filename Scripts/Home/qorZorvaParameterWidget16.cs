using qor.Zorva;
/// <summary>A number from -1000 to 1000 in tenths, without a unit, set with a spinner.</summary>
public class qorZorvaParameterWidget16 : qorZorvaParameterSpinnerWidget
{
    protected override string ValueKind { get { return ServerLinkConstants.PlanKindNumber; } }

    protected override float Minimum { get { return -1000f; } }
    protected override float Maximum { get { return 1000f; } }
    protected override float Step { get { return 0.1f; } }
    protected override string Unit { get { return ""; } }

    protected override qorZorvaParameterLook CaptureLook()
    {
        return qorZorvaParameterPopups.Capture<qorZorvaParameterState16>(Carrier);
    }

    protected override bool IsOwnState(qorZorvaParameterLook state)
    {
        return state is qorZorvaParameterState16;
    }
}

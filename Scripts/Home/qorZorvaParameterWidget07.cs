using qor.Zorva;
/// <summary>
/// Shows a state number by switching the carrier to the look and the text captured for that state:
/// a label per state. It sends nothing and takes no touches; a state without a captured look
/// leaves the look and the text as they are.
/// </summary>
public class qorZorvaParameterWidget07 : qorZorvaParameterLookDisplay<qorZorvaParameterState07>
{
    protected override string ValueKind { get { return ServerLinkConstants.PlanKindStateLabel; } }

    public qorZorvaParameterWidget07()
    {
    }

    public override object CaptureState(int key)
    {
        qorZorvaParameterState07 state = base.CaptureState(key) as qorZorvaParameterState07;
        if (state != null)
            state.Text = carrier.GetTextRenderer().GetText();
        return state;
    }

    protected override void Show(qorZorvaParameterState07 state)
    {
        // The text before the look, whose application rebuilds it.
        carrier.GetTextRenderer().SetText(state.Text);
        base.Show(state);
    }
}

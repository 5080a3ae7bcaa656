using qor.Zorva;
using VaravEngine;

/// <summary>
/// A trigger: it sends 1 on every click of the carrier in the button modes, or on every choice of
/// an entry of its list in the list mode, a repeated one too. A chosen entry's tint fades out as
/// the answer to the touch.
/// </summary>
public class qorZorvaParameterWidget04 : qorZorvaParameterListWidget<qorZorvaParameterState04>
{
    protected override string ValueKind { get { return ServerLinkConstants.PlanKindTrigger; } }

    public qorZorvaParameterWidget04()
    {
    }

    protected override void OnCarrierClicked(qorIGui3dButtonController button)
    {
        list.ClearSelection();
        if (InButtonMode)
            SetValue(1);
        else if (Support.Mode == 1)
            qorZorvaParameterPopups.OpenAnchored(list, carrier, name, -1, OnPopupClosed);
    }

    protected override void OnEntrySelected(qorIGui3dButtonController entry, int index)
    {
        SetValue(1);
        FadeChosenEntry(entry);
    }

    // Every trigger goes out, the same state again too.
    protected override bool Sends(byte b)
    {
        return true;
    }

    protected override bool PendingDimsText
    {
        get { return false; }
    }

    public override void Refresh()
    {
        if (!ReadyToShow())
            return;
        ApplyCurrentLook();
        qorZorvaParameterPopups.ShowOpaque(carrier);
    }
}

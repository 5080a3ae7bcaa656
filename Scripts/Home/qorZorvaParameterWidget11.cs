using qor.Zorva;
using VaravEngine;

/// <summary>
/// A selector whose states count from 1: list entry i and look i stand for state i + 1, and
/// choosing an entry sends its state when it changed.
/// </summary>
/// <remarks>
/// A received state selects its entry with the selection handler listening: an equal state sends
/// nothing, but a state outside the list (0, or one past the entries) selects the nearest entry,
/// whose state then goes out.
/// </remarks>
public class qorZorvaParameterWidget11 : qorZorvaParameterListWidget<qorZorvaParameterState11>
{
    protected override string ValueKind { get { return ServerLinkConstants.PlanKindScene; } }

    public qorZorvaParameterWidget11()
    {
    }

    protected override qorGui3dChoiceDeselectedHandler DeselectionHandler()
    {
        return OnEntryDeselected;
    }

    protected override void OnCarrierClicked(qorIGui3dButtonController button)
    {
        OpenOverCarrier();
    }

    protected override void OnPopupClosed()
    {
        base.OnPopupClosed();
        carrier.GetItem().GetMaterialRenderer().SetHidden(false);
    }

    protected override void OnEntrySelected(qorIGui3dButtonController entry, int index)
    {
        SetValue((byte)(index + 1));
    }

    void OnEntryDeselected(qorIGui3dButtonController entry, int index)
    {
    }

    public override void OnFrame(IFrame frame)
    {
        value = frame.GetByte();
        list.Select(value - 1);
        Refresh();
    }

    protected override int LookKey
    {
        get { return value - 1; }
    }
}

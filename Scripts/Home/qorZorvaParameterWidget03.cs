using qor.Zorva;
using VaravEngine;

/// <summary>
/// A selector of numbered states: a touch on the carrier opens the list of the captured looks, and
/// choosing an entry sends its number. A received state selects its entry without sending it back.
/// A carrier that carries the user flag takes no clicks.
/// </summary>
public class qorZorvaParameterWidget03 : qorZorvaParameterListWidget<qorZorvaParameterState03>
{
    protected override string ValueKind { get { return ServerLinkConstants.PlanKindSelector; } }

    public qorZorvaParameterWidget03()
    {
    }

    protected override qorGui3dChoiceDeselectedHandler DeselectionHandler()
    {
        return OnEntryDeselected;
    }

    protected override void OnCarrierClicked(qorIGui3dButtonController button)
    {
        if (carrier.GetItem().GetUserFlag())
            return;
        OpenOverCarrier();
    }

    protected override void OnPopupClosed()
    {
        base.OnPopupClosed();
        carrier.GetItem().GetMaterialRenderer().SetHidden(false);
    }

    protected override void OnEntrySelected(qorIGui3dButtonController entry, int index)
    {
        SetValue((byte)index);
    }

    void OnEntryDeselected(qorIGui3dButtonController entry, int index)
    {
    }

    protected override bool Sends(byte b)
    {
        return Binding.ForceSend || b != value;
    }

    public override void OnFrame(IFrame frame)
    {
        value = frame.GetByte();
        // The selection follows the server without answering it.
        list.ButtonSelected = (qorGui3dChoiceSelectedHandler)System.Delegate.Remove(list.ButtonSelected,
                                                                                     new qorGui3dChoiceSelectedHandler(OnEntrySelected));
        list.Select(value);
        list.ButtonSelected = (qorGui3dChoiceSelectedHandler)System.Delegate.Combine(list.ButtonSelected,
                                                                                      new qorGui3dChoiceSelectedHandler(OnEntrySelected));
        Refresh();
    }
}

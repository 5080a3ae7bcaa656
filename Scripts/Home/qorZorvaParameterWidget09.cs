using qor.Zorva;
using VaravEngine;

/// <summary>
/// A hold button with the list of its states: in the button modes pressing the carrier sends 1 and
/// releasing it sends 0; in the list mode a click opens the list, and choosing an entry sends its
/// number. Only a changed state is sent.
/// </summary>
/// <remarks>
/// A received state selects its entry with the selection handler listening: an equal state sends
/// nothing, but one past the last entry selects the last entry, whose number then goes out.
/// </remarks>
public class qorZorvaParameterWidget09 : qorZorvaParameterListWidget<qorZorvaParameterState09>
{
    protected override string ValueKind { get { return ServerLinkConstants.PlanKindPushButton; } }

    public qorZorvaParameterWidget09()
    {
    }

    protected override void ListenToCarrier(qorIGui3dButtonController button)
    {
        button.OnPressed = (qorGui3dButtonHandler)System.Delegate.Combine(button.OnPressed, new qorGui3dButtonHandler(OnCarrierPressed));
        button.OnReleased = (qorGui3dButtonHandler)System.Delegate.Combine(button.OnReleased, new qorGui3dButtonHandler(OnCarrierReleased));
        base.ListenToCarrier(button);
    }

    protected override void OnCarrierClicked(qorIGui3dButtonController button)
    {
        if (Support.Mode == 1)
            qorZorvaParameterPopups.OpenAnchored(list, carrier, name, value, OnPopupClosed);
    }

    void OnCarrierPressed(qorIGui3dButtonController button)
    {
        if (InButtonMode)
            SetValue(1);
    }

    void OnCarrierReleased(qorIGui3dButtonController button)
    {
        if (InButtonMode)
            SetValue(0);
    }

    protected override void OnEntrySelected(qorIGui3dButtonController entry, int index)
    {
        SetValue((byte)index);
    }

    public override void OnFrame(IFrame frame)
    {
        value = frame.GetByte();
        list.Select(value);
        Refresh();
    }
}

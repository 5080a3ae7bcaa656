using qor.Zorva;
using VaravEngine;

/// <summary>
/// A toggle with the list of its states: in the button modes a click toggles between 0 and 1; in
/// the list mode the list opens with the current state selected, and choosing entry i sends i.
/// Only a changed state is sent.
/// </summary>
public class qorZorvaParameterWidget13 : qorZorvaParameterListWidget<qorZorvaParameterState13>
{
    protected override string ValueKind { get { return ServerLinkConstants.PlanKindSwitch; } }

#pragma warning disable 169
    // Part of the widget's make-up; nothing sets or reads it.
    object spare;
#pragma warning restore 169

    public qorZorvaParameterWidget13()
    {
    }

    protected override void OnCarrierClicked(qorIGui3dButtonController button)
    {
        if (InButtonMode)
            SetValue(value == 0 ? (byte)1 : (byte)0);
        else if (Support.Mode == 1)
            qorZorvaParameterPopups.OpenAnchored(list, carrier, name, value, OnPopupClosed);
    }

    protected override void OnEntrySelected(qorIGui3dButtonController entry, int index)
    {
        SetValue((byte)index);
    }
}

using System.Collections;
using qor.Zorva;
using VaravEngine;

/// <summary>
/// A toggle that draws attention while it is on: a click toggles between 0 and 1 in the button
/// modes, choosing any entry of its list toggles as well and fades the entry's tint, and while the
/// state is 1 the carrier's background swells and fades as a triangle wave.
/// </summary>
/// <remarks>
/// Every refresh at state 1 starts one more blink; they all stop together, at whatever alpha they
/// reached, when the state becomes 0 or an entry is chosen. The answer to the choice's send starts
/// the blink again.
/// </remarks>
public class qorZorvaParameterWidget17 : qorZorvaParameterListWidget<qorZorvaParameterState17>
{
    protected override string ValueKind { get { return ServerLinkConstants.PlanKindAlarm; } }

    const string BlinkRoutine = "Blink";
    const string EntryChosenText = "device widget 17: an entry was chosen";
    /// <summary>Half a blink takes 1 / speed seconds.</summary>
    public const float BlinkSpeed = 2f;

    public qorZorvaParameterWidget17()
    {
    }

    protected override void OnCarrierClicked(qorIGui3dButtonController button)
    {
        list.ClearSelection();
        if (InButtonMode)
            SetValue(value == 0 ? (byte)1 : (byte)0);
        else if (Support.Mode == 1)
            qorZorvaParameterPopups.OpenAnchored(list, carrier, name, -1, OnPopupClosed);
    }

    protected override void OnEntrySelected(qorIGui3dButtonController entry, int index)
    {
        Debug.Log(EntryChosenText);
        SetValue(value == 0 ? (byte)1 : (byte)0);
        FadeChosenEntry(entry);
    }

    IEnumerator Blink(float speed)
    {
        qorIGui3dMaterialRenderer background = carrier.GetItem().GetMaterialRenderer();
        Color color = background.GetColor();
        float alpha = color.a;
        bool falling = false;
        while (value > 0)
        {
            if (alpha >= 1f)
            {
                alpha = 1f;
                falling = true;
            }
            else if (alpha <= 0f)
            {
                alpha = 0f;
                falling = false;
            }
            alpha += (falling ? -1f : 1f) * Time.deltaTime * speed;
            color.a = alpha;
            background.SetColor(color);
            yield return null;
        }
    }

    protected override bool PendingDimsText
    {
        get { return false; }
    }

    public override void Refresh()
    {
        if (!ReadyToShow())
            return;
        if (!ApplyCurrentLook())
            qorZorvaParameterPopups.ShowOpaque(carrier);
        if (value == 0)
            StopAllCoroutines();
        else if (value == 1)
            StartCoroutine(BlinkRoutine, BlinkSpeed);
    }
}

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

    // How far toward white the flash takes the state's colour at its pale end.
    const float PaleShare = 0.6f;

    // The flash swings the state's colour toward a pale one and back, at full opacity: faded out,
    // the pictogram stood on the floor beneath it (the hall's bell at 1.18:1 at the pale end).
    // Opaque, its strokes, dark or light whichever stands out more, keep 4.5:1 at every moment.
    IEnumerator Blink(float speed)
    {
        qorIGui3dMaterialRenderer background = carrier.GetItem().GetMaterialRenderer();
        Color steady = background.GetColor();
        Color pale = Color.Lerp(steady, new Color(1f, 1f, 1f, steady.a), PaleShare);
        float t = 0f;
        bool rising = true;
        while (value > 0)
        {
            if (t >= 1f)
            {
                t = 1f;
                rising = false;
            }
            else if (t <= 0f)
            {
                t = 0f;
                rising = true;
            }
            t += (rising ? 1f : -1f) * Time.deltaTime * speed;
            background.SetColor(Color.Lerp(steady, pale, Mathf.Clamp(t, 0f, 1f)));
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

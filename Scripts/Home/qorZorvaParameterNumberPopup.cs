using VaravEngine;

/// <summary>
/// How the number-setting widgets open and close their pop-up control: at the carrier, with the
/// carrier's own background stepping aside (modes 0 and 3), or larger in the middle of the screen
/// (mode 1); other modes open nothing.
/// </summary>
public static class qorZorvaParameterNumberPopup
{
    public static readonly Vector3 AtCarrierSize = new Vector3(1.0f, 0.2f, 0f);
    public static readonly Vector3 OnScreenSize = new Vector3(1.5f, 0.5f, 0f);

    /// <summary>
    /// Opens the control by the mode. A spinner is laid out again for its new size before it is
    /// kept on screen; a slider follows its size by itself.
    /// </summary>
    public static void Open(int mode, qorIGui3dItem control, qorIGui3dButtonController carrier, qorIGui3dTimedLogic spinner,
                            System.Action onClosed)
    {
        if (mode == 0 || mode == 3)
        {
            if (carrier == null)
                return;
            carrier.GetItem().GetMaterialRenderer().SetHidden(true);
            control.SetActive(true);
            qorZorvaParameterPopups.Unscale(control);
            control.SetSize(AtCarrierSize);
            control.GetTransform().position = qorZorvaParameterPopups.AtCarrier(control, carrier, 0f);
            if (spinner != null)
                spinner.Refresh();
            control.KeepOnScreen();
            qorGui3dFactory.ShowModalShade(control, true, false, onClosed);
        }
        else if (mode == 1)
        {
            control.SetActive(true);
            control.SetSize(OnScreenSize);
            if (spinner != null)
                spinner.Refresh();
            qorZorvaParameterPopups.PlaceOnScreen(control, onClosed);
        }
    }

    public static void Close(qorIGui3dItem control, qorIGui3dButtonController carrier)
    {
        if (carrier != null)
            carrier.GetItem().GetMaterialRenderer().SetHidden(false);
        control.SetActive(false);
    }
}

using System.Globalization;
using VaravEngine;

/// <summary>
/// The steps every device-parameter widget shares: finding its carrier, joining the binding's frame
/// chain behind the binding's own handler, reading a number the way the device's locale writes it,
/// and capturing and applying the carrier's look.
/// </summary>
public static class qorZorvaParameterWidgets
{
    const string NoCarrierText = "device widget without a carrier button: ";
    // As a number is read when nothing else is said: a sign, decimals, an exponent, group separators.
    const NumberStyles NumberStyle = NumberStyles.Float | NumberStyles.AllowThousands;

    /// <summary>
    /// The button the floor plan creates every element with; none (logged) when the widget sits on
    /// some other object.
    /// </summary>
    public static qorIGui3dButtonController FindCarrier(MonoBehaviour widget)
    {
        qorGui3dButtonWidget button = widget.GetComponent<qorGui3dButtonWidget>();
        if (button == null)
        {
            qorUtility.Log(NoCarrierText + widget.name);
            return null;
        }
        return button.GetController();
    }

    public static void AddFrameHandler(qorIZorvaParameterController binding, ParameterFrameHandler handler)
    {
        binding.FrameHandler = (ParameterFrameHandler)System.Delegate.Combine(binding.FrameHandler, handler);
    }

    public static void AddStateProvider(qorZorvaParameterWidgetSupport support, ParameterStateProvider provider)
    {
        support.StateProvider = (ParameterStateProvider)System.Delegate.Combine(support.StateProvider, provider);
    }

    /// <summary>The number the text writes in the current culture; false for anything else, NaN included.</summary>
    public static bool TryParseNumber(string text, out float number)
    {
        if (float.TryParse(text, NumberStyle, CultureInfo.CurrentCulture, out number) && !float.IsNaN(number))
            return true;
        number = 0f;
        return false;
    }

    /// <summary>The text before its first space: a unit may follow a number.</summary>
    public static string BeforeSpace(string text, out bool hadSpace)
    {
        int space = text.IndexOf(' ');
        hadSpace = space >= 0;
        return hadSpace ? text.Substring(0, space) : text;
    }
}

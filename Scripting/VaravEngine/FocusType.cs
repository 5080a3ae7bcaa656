namespace VaravEngine
{
    // How a control takes part in keyboard focus.
    public enum FocusType
    {
        // Neither focusable nor kept from being named.
        Native = 0,
        // May take the keyboard focus and is visited by Tab.
        Keyboard = 1,
        // Never focused and never named.
        Passive = 2
    }
}

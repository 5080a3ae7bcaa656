using VaravEngine;

// What the panel does when used: the day shown, the hour values set, the active and inactive
// schedule, editing several days at once, and copying a table between panels by the clipboard.
public partial class qorGui3dButtonPanelLogic
{
    /// <summary>
    /// In single-day mode shows the day (above 6: Sunday) in the hour sliders, marked alone; in
    /// multi-day selection toggles the day's mark and makes it the day edited, keeping what the
    /// sliders show.
    /// </summary>
    public void SelectDay(byte day)
    {
        day = System.Math.Min(day, (byte)6);
        byte bit = (byte)(1 << day);
        if (IsMultiDaySelect())
        {
            bool marked = (selectedDays & bit) != 0;
            selectedDays = marked ? (byte)(selectedDays & ~bit) : (byte)(selectedDays | bit);
            SetDayColor(day, marked ? qorGui3dFactory.NormalColor : qorGui3dFactory.HighlightColor);
            currentDay = day;
            return;
        }
        selectedDays = bit;
        SetDayColor(currentDay, qorGui3dFactory.NormalColor);
        currentDay = day;
        for (int h = 0; h < Hours; h++)
            hourRanges[h].SetValue(values[currentDay * Hours + h]);
        SetDayColor(currentDay, qorGui3dFactory.HighlightColor);
    }

    /// <summary>Monday is day 0 and Sunday day 6 of the device's local date.</summary>
    public void SelectToday()
    {
        int weekday = (int)LocalNow().DayOfWeek;
        SelectDay((byte)((weekday + 6) % 7));
    }

    void SetDayColor(int day, Color color)
    {
        dayButtons[day].GetItem().GetMaterialRenderer().SetColor(color);
    }

    static void SetToolColor(qorIGui3dButtonController button, Color color)
    {
        button.GetItem().GetMaterialRenderer().SetTintColor(color);
    }

    void OnDayTapped(byte day)
    {
        SelectDay(day);
    }

    // A slider's new value belongs to the day being edited; a value loaded from outside the
    // slider's range comes back clamped and is stored so.
    void OnHourValueChanged(int hour, float value)
    {
        values[currentDay * Hours + hour] = value;
        ShowValueTip(hourRanges[hour].GetTextRenderer().GetText());
    }

    void OnHourPressed(qorSelectionManager.SelectionData data)
    {
        valueTip.GetGameObject().SetActive(true);
        PlaceValueTip();
    }

    void OnHourReleased(qorSelectionManager.SelectionData data)
    {
        valueTip.GetGameObject().SetActive(false);
    }

    /// <summary>The tool buttons and the hour bars show whether the schedule is active.</summary>
    public void ApplyActiveState(bool active)
    {
        Color bars;
        if (active)
        {
            mode &= ~EMode.Inactive;
            SetToolColor(activateButton, qorGui3dFactory.HighlightColor);
            SetToolColor(deactivateButton, Cleared);
            bars = qorGui3dFactory.HighlightColor;
        }
        else
        {
            mode |= EMode.Inactive;
            SetToolColor(deactivateButton, qorGui3dFactory.HighlightColor);
            SetToolColor(activateButton, Cleared);
            bars = qorGui3dFactory.InactiveColor;
        }
        foreach (qorIGui3dSliderLogic range in hourRanges)
            range.GetBarItem().GetMaterialRenderer().SetColor(bars);
        activateButton.GetTextRenderer().Apply();
        deactivateButton.GetTextRenderer().Apply();
    }

    void OnActivateTapped(qorSelectionManager.SelectionData data)
    {
        ApplyActiveState(true);
        RaiseModeChanged();
    }

    void OnDeactivateTapped(qorSelectionManager.SelectionData data)
    {
        ApplyActiveState(false);
        RaiseModeChanged();
    }

    void RaiseModeChanged()
    {
        if (modeChanged != null)
            modeChanged((int)mode);
    }

    /// <summary>
    /// On: only the current day is marked and the hour sliders follow the finger across the
    /// columns. Off: the values shown go into every marked day, and the current day is shown alone.
    /// </summary>
    public void ChangeMultiDaySelect(bool on)
    {
        qorSelectionManager manager = qorGui3dFactory.SelectionManager;
        // Taken off first, so that entering twice still listens once.
        manager.SetOnHit((qorSelectionManager.HitHandler)System.Delegate.Remove(
            manager.GetOnHit(), new qorSelectionManager.HitHandler(OnSelectionHit)));
        if (on)
        {
            mode |= EMode.MultiDaySelect;
            selectedDays = (byte)(1 << currentDay);
            SetToolColor(multiDayButton, qorGui3dFactory.HighlightColor);
            manager.SetOnHit((qorSelectionManager.HitHandler)System.Delegate.Combine(
                manager.GetOnHit(), new qorSelectionManager.HitHandler(OnSelectionHit)));
            SetHourRangesInteractive(false);
            return;
        }
        mode &= ~EMode.MultiDaySelect;
        SetToolColor(multiDayButton, Cleared);
        SetHourRangesInteractive(true);
        for (int d = 0; d < Days; d++)
        {
            if ((selectedDays & (1 << d)) == 0)
                continue;
            SetDayColor(d, qorGui3dFactory.NormalColor);
            for (int h = 0; h < Hours; h++)
                values[d * Hours + h] = hourRanges[h].GetValue();
        }
        selectedDays = 0;
        SetDayColor(currentDay, qorGui3dFactory.HighlightColor);
        SelectDay(currentDay);
    }

    void SetHourRangesInteractive(bool interactive)
    {
        foreach (qorIGui3dSliderLogic range in hourRanges)
            range.GetItem().GetGestureDetector().enabled = interactive;
    }

    void OnMultiDayTapped(qorSelectionManager.SelectionData data)
    {
        ChangeMultiDaySelect(!IsMultiDaySelect());
    }

    // In multi-day selection the finger sets every hour slider it passes over.
    void OnSelectionHit(RaycastHit hit)
    {
        qorIGui3dSliderLogic range = FindHourRange(hit);
        if (range == null)
            return;
        if (qorCamera3dManipulator.touchCount > 0)
        {
            range.TrackTouch(hit);
            valueTip.GetGameObject().SetActive(true);
        }
        else
            valueTip.GetGameObject().SetActive(false);
    }

    qorIGui3dSliderLogic FindHourRange(RaycastHit hit)
    {
        Collider collider = hit.collider;
        if (collider == null)
            return null;
        GameObject hitObject = collider.gameObject;
        foreach (qorIGui3dSliderLogic range in hourRanges)
        {
            if (range.GetItem().GetGameObject() == hitObject)
                return range;
        }
        return null;
    }

    void OnCopyTapped(qorSelectionManager.SelectionData data)
    {
        SetToolColor(copyButton, qorGui3dFactory.HighlightColor);
        qorGui3dFactory.ShowMessageOverlay(CopyMessage, false, 5, YesLabel, "", NoLabel, OnCopyAnswered);
    }

    void OnCopyAnswered(byte choice)
    {
        if (choice == 0)
            clipboard = this;
        else if (choice == 2)
            clipboard = null;
        qorGui3dFactory.HideMessageOverlay(false);
        SetToolColor(copyButton, Cleared);
    }

    void OnPasteTapped(qorSelectionManager.SelectionData data)
    {
        SetToolColor(pasteButton, qorGui3dFactory.HighlightColor);
        qorGui3dButtonPanelLogic source = Clipboard;
        if (source == null)
            return;
        qorGui3dFactory.ShowMessageOverlay(PasteMessageStart + Escaped(source.SourceName()) + PasteMessageEnd, false, 5, YesLabel, "",
                                           NoLabel, OnPasteAnswered);
    }

    // The owner's object names the schedule: the server named it.
    string SourceName()
    {
        GameObject panelObject = item.GetGameObject();
        Transform parent = panelObject.transform.parent;
        return parent != null ? parent.gameObject.name : panelObject.name;
    }

    // The message is rich text: a name must not open a tag, so each '<' is followed by a zero-width space.
    static string Escaped(string name)
    {
        return name.Replace("<", "<\u200B");
    }

    void OnPasteAnswered(byte choice)
    {
        qorGui3dButtonPanelLogic source = Clipboard;
        if (choice == 0 && source != null)
        {
            SetValues(source.values);
            SelectDay(currentDay);
        }
        qorGui3dFactory.HideMessageOverlay(false);
        SetToolColor(pasteButton, Cleared);
    }
}

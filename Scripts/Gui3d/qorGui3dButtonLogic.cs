using VaravEngine;

/// <summary>
/// The button's controller: an item with a label that fills its box, whose gesture state's press,
/// release, release-away and click become the button's four events.
/// </summary>
public class qorGui3dButtonLogic : qorIGui3dButtonController
{
    qorGui3dItemBase item;
    qorGui3dTextRenderer label;
    qorGui3dButtonHandler onPressed;
    qorGui3dButtonHandler onReleased;
    qorGui3dButtonHandler onReleasedAway;
    qorGui3dButtonHandler onClicked;

    public qorGui3dButtonLogic()
    {
    }

    public void Init(GameObject gameObject)
    {
        item = qorGui3dItemBase.Create(gameObject, this, OnScreenResized, OnLayerChanged, OnSizeChanged);
        qorGestureState gestures = item.GetGestureState();
        gestures.SetOnPressBegin(Combine(gestures.GetOnPressBegin(), OnGesturePressed));
        gestures.SetOnPressEnd(Combine(gestures.GetOnPressEnd(), OnGestureReleased));
        gestures.SetOnClickCancelled(Combine(gestures.GetOnClickCancelled(), OnGestureReleasedAway));
        gestures.SetOnClick(Combine(gestures.GetOnClick(), OnGestureClicked));

        label = new qorGui3dTextRenderer();
        label.Init();
        label.SetTextColor(qorGui3dFactory.TextColor);
        Transform labelTransform = label.GetTransform();
        labelTransform.parent = gameObject.transform;
        // Just in front of the face, towards the camera.
        labelTransform.localPosition = new Vector3(0f, 0f, -0.01f);
    }

    /// <summary>Ends the item's screen-size subscription.</summary>
    public void Release()
    {
        item.Release();
    }

    public qorIGui3dItem GetItem() { return item; }
    public qorIGui3dTextRenderer GetTextRenderer() { return label; }
    public qorIGui3dPanelLogic AsPanel() { return null; }
    public qorIGui3dMeterLogic AsMeter() { return null; }
    public qorIGui3dGroupLogic AsGroup() { return null; }
    public qorIGui3dLineLogic AsLine() { return null; }
    public qorIGui3dButtonController AsButton() { return this; }
    public qorIGui3dTextController AsText() { return null; }
    public qorIGui3dLoginController AsLogin() { return null; }
    public qorIGui3dSliderLogic AsSlider() { return null; }
    public qorIGui3dStepperLogic AsStepper() { return null; }
    public qorIGui3dButtonPanelLogic AsButtonPanel() { return null; }
    public qorIGui3dChoiceLogic AsChoice() { return null; }
    public qorIGui3dDimmerLogic AsDimmer() { return null; }
    public qorIGui3dDialogLogic AsDialog() { return null; }
    public qorIGui3dSpareLogic AsSpare() { return null; }
    public qorIGui3dColorPickerLogic AsColorPicker() { return null; }
    public qorIGui3dScrollListLogic AsScrollList() { return null; }
    public qorIGui3dTabListController AsTabList() { return null; }
    public qorIGui3dVideoStreamController AsVideoStream() { return null; }

    public qorGui3dButtonHandler OnPressed { get { return onPressed; } set { onPressed = value; } }
    public qorGui3dButtonHandler OnReleased { get { return onReleased; } set { onReleased = value; } }
    public qorGui3dButtonHandler OnReleasedAway { get { return onReleasedAway; } set { onReleasedAway = value; } }
    public qorGui3dButtonHandler OnClicked { get { return onClicked; } set { onClicked = value; } }

    void FitLabel()
    {
        label.SetBoxSize(item.GetSize());
        label.Apply();
    }

    void OnScreenResized(float width, float height)
    {
        FitLabel();
    }

    void OnLayerChanged(GameObject gameObject, int previousLayer)
    {
        label.SetLayer(gameObject.layer);
    }

    void OnSizeChanged(qorIGui3dItem changed, Vector3 size, Vector3 previousSize)
    {
        FitLabel();
    }

    void OnGesturePressed(qorSelectionManager.SelectionData data)
    {
        if (onPressed != null)
            onPressed(this);
    }

    void OnGestureReleased(qorSelectionManager.SelectionData data)
    {
        if (onReleased != null)
            onReleased(this);
    }

    void OnGestureReleasedAway(qorSelectionManager.SelectionData data)
    {
        if (onReleasedAway != null)
            onReleasedAway(this);
    }

    void OnGestureClicked(qorSelectionManager.SelectionData data)
    {
        if (onClicked != null)
            onClicked(this);
    }

    static qorSelectionManager.SelectionHandler Combine(qorSelectionManager.SelectionHandler current,
                                                        qorSelectionManager.SelectionHandler handler)
    {
        return (qorSelectionManager.SelectionHandler)System.Delegate.Combine(current, handler);
    }
}

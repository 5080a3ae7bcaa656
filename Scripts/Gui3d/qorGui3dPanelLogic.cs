using VaravEngine;

/// <summary>
/// The plainest widget: an item and a caption. Whoever uses it colours, sizes and places the item
/// and fills and lays out the caption.
/// </summary>
public class qorGui3dPanelLogic : qorIGui3dPanelLogic
{
    qorGui3dItemBase item;
    qorGui3dTextRenderer caption;

    public qorGui3dPanelLogic()
    {
    }

    public void Init(GameObject gameObject)
    {
        item = new qorGui3dItemBase();
        item.Init(gameObject, gameObject.GetComponent<BoxCollider>(), this);
        caption = new qorGui3dTextRenderer();
        caption.Init();
        caption.SetTextColor(qorGui3dFactory.TextColor);
        Transform captionTransform = caption.GetTransform();
        captionTransform.parent = gameObject.transform;
        captionTransform.localPosition = new Vector3(0f, 0f, -0.01f);
    }

    public void Release()
    {
        item.Release();
    }

    public qorIGui3dItem GetItem() { return item; }
    public qorIGui3dTextRenderer GetTextRenderer() { return caption; }
    public qorIGui3dPanelLogic AsPanel() { return this; }
    public qorIGui3dMeterLogic AsMeter() { return null; }
    public qorIGui3dGroupLogic AsGroup() { return null; }
    public qorIGui3dLineLogic AsLine() { return null; }
    public qorIGui3dButtonController AsButton() { return null; }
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
}

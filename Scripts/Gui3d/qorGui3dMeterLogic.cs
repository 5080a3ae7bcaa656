using VaravEngine;

/// <summary>
/// The meter's controller: an item that draws no quad of its own, a caption, and the level bar in
/// front of it, whose lit share is the value's place between the minimum and the maximum.
/// </summary>
public class qorGui3dMeterLogic : qorIGui3dMeterLogic
{
    qorGui3dItemBase item;
    qorGui3dTextRenderer caption;
    qorGui3dMeshRenderer levelRenderer;
    float minimum;
    float maximum = 1.0f;
    float value;

    public qorGui3dMeterLogic()
    {
    }

    public void Init(GameObject gameObject)
    {
        item = qorGui3dItemBase.Create(gameObject, this, OnScreenResized, OnItemLayerChanged, OnItemResized);
        // The bar is the meter's whole picture.
        item.GetMaterialRenderer().SetEmpty(true);

        caption = new qorGui3dTextRenderer();
        caption.Init();
        caption.SetTextColor(qorGui3dFactory.TextColor);
        Transform captionTransform = caption.GetTransform();
        captionTransform.parent = gameObject.transform;
        captionTransform.localPosition = new Vector3(0f, 0f, -0.01f);

        levelRenderer = new qorGui3dMeshRenderer();
        levelRenderer.Init();
        levelRenderer.SetColor(qorGui3dFactory.NormalColor);
        Transform barTransform = levelRenderer.GetTransform();
        barTransform.parent = gameObject.transform;
        // In front of the caption.
        barTransform.localPosition = new Vector3(0f, 0f, -0.02f);

        Arrange();
    }

    public void Release()
    {
        item.Release();
    }

    public qorIGui3dItem GetItem() { return item; }
    public qorIGui3dTextRenderer GetTextRenderer() { return caption; }
    public qorIGui3dPanelLogic AsPanel() { return null; }
    public qorIGui3dMeterLogic AsMeter() { return this; }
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

    public qorIGui3dMeshRenderer GetLevelRenderer() { return levelRenderer; }
    public float GetMinimum() { return minimum; }
    public void SetMinimum(float value) { minimum = value; }
    public float GetMaximum() { return maximum; }
    public void SetMaximum(float value) { maximum = value; }
    public float GetValue() { return value; }

    public void SetValue(float newValue)
    {
        if (newValue == value)
            return;
        value = newValue;
        ApplyLevel();
    }

    public void Arrange()
    {
        Vector3 size = item.GetSize();
        caption.SetBoxSize(size);
        caption.Apply();
        levelRenderer.SetSize(size);
        levelRenderer.Relayout();
        ApplyLevel();
    }

    /// <summary>
    /// Lights the value's share of the bar. Equal bounds leave no share: a value above them lights
    /// the whole bar, one below none, and one on them (0 / 0) none, as the bar takes a fraction
    /// that is not a number.
    /// </summary>
    public void ApplyLevel()
    {
        levelRenderer.SetLevel((value - minimum) / (maximum - minimum));
    }

    void OnScreenResized(float width, float height)
    {
        caption.SetBoxSize(item.GetSize());
        caption.Apply();
    }

    void OnItemLayerChanged(GameObject gameObject, int previousLayer)
    {
        levelRenderer.GetGameObject().layer = gameObject.layer;
        caption.GetGameObject().layer = gameObject.layer;
    }

    void OnItemResized(qorIGui3dItem resized, Vector3 size, Vector3 previousSize)
    {
        Arrange();
    }
}

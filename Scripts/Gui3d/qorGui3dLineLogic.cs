using VaravEngine;

/// <summary>
/// The line widget's controller: an item with a caption and a two-point world-space line on an
/// object of its own, shown only while a drag from the item lasts, from the item's centre to the
/// point under the finger in the item's own depth.
/// </summary>
public class qorGui3dLineLogic : qorIGui3dLineLogic
{
    const string LineObjectName = "DragLine";

    qorGui3dItemBase item;
    qorGui3dTextRenderer caption;
    GameObject lineObject;
    LineRenderer lineRenderer;
    object owner;
    object userData;

    public qorGui3dLineLogic()
    {
    }

    public void Init(GameObject gameObject)
    {
        item = qorGui3dItemBase.Create(gameObject, this, null, OnItemLayerChanged, OnItemResized);
        qorGestureState gestures = item.GetGestureState();
        gestures.SetOnDragBegin(Combine(gestures.GetOnDragBegin(), BeginLine));
        gestures.SetOnDragMove(Combine(gestures.GetOnDragMove(), UpdateLine));
        gestures.SetOnDragEnd(Combine(gestures.GetOnDragEnd(), EndLine));

        caption = new qorGui3dTextRenderer();
        caption.Init();
        caption.SetTextColor(qorGui3dFactory.TextColor);
        Transform captionTransform = caption.GetTransform();
        captionTransform.parent = gameObject.transform;
        captionTransform.localPosition = new Vector3(0f, 0f, -0.01f);

        CreateLine();
    }

    public void Release()
    {
        item.Release();
    }

    public qorIGui3dItem GetItem() { return item; }
    public qorIGui3dTextRenderer GetTextRenderer() { return caption; }
    public qorIGui3dPanelLogic AsPanel() { return null; }
    public qorIGui3dMeterLogic AsMeter() { return null; }
    public qorIGui3dGroupLogic AsGroup() { return null; }
    public qorIGui3dLineLogic AsLine() { return this; }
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

    public object GetOwner() { return owner; }
    public void SetOwner(object value) { owner = value; }
    public object GetUserData() { return userData; }
    public void SetUserData(object value) { userData = value; }

    /// <summary>The hidden line: an untextured line of two points at the origin, just behind the item.</summary>
    public void CreateLine()
    {
        lineObject = new GameObject(LineObjectName);
        Transform lineTransform = lineObject.transform;
        lineTransform.parent = item.GetTransform();
        lineTransform.localPosition = new Vector3(0f, 0f, 0.1f);
        lineRenderer = lineObject.AddComponent<LineRenderer>();
        lineRenderer.material = qorGui3dFactory.DefaultMaterial;
        lineRenderer.material.SetTexture(qorGui3dMaterialRenderer.TextureProperty, null);
        lineRenderer.castShadows = false;
        lineRenderer.receiveShadows = false;
        lineRenderer.useWorldSpace = true;
        lineRenderer.SetVertexCount(2);
        lineRenderer.SetPosition(0, Vector3.Zero);
        lineRenderer.SetPosition(1, Vector3.Zero);
        lineObject.SetActive(false);
    }

    /// <summary>The caption fills the item; the line is three tenths of the item's height wide.</summary>
    public void Resize()
    {
        caption.SetBoxSize(item.GetSize());
        caption.Apply();
        float width = item.GetSize().y * 0.3f;
        lineRenderer.SetWidth(width, width);
    }

    /// <summary>Shows the line from the item's centre; its far end stays where the last drag left it until the first drag step.</summary>
    public void BeginLine(qorSelectionManager.SelectionData data)
    {
        lineRenderer.SetPosition(0, item.GetBounds().Center);
        lineObject.SetActive(true);
    }

    /// <summary>The far end goes to the point under the finger, brought into the item's depth.</summary>
    public void UpdateLine(qorSelectionManager.SelectionData data)
    {
        Vector3 point = data.manager.Hit().point;
        point.z = item.GetBounds().Center.z;
        lineRenderer.SetPosition(1, point);
    }

    public void EndLine(qorSelectionManager.SelectionData data)
    {
        lineObject.SetActive(false);
    }

    /// <summary>The line's object, for whoever inspects the line.</summary>
    public GameObject GetLineObject() { return lineObject; }

    public LineRenderer GetLineRenderer() { return lineRenderer; }

    void OnItemLayerChanged(GameObject gameObject, int previousLayer)
    {
        lineObject.layer = gameObject.layer;
        caption.GetGameObject().layer = gameObject.layer;
    }

    void OnItemResized(qorIGui3dItem resized, Vector3 size, Vector3 previousSize)
    {
        Resize();
    }

    static qorSelectionManager.SelectionHandler Combine(qorSelectionManager.SelectionHandler current,
                                                        qorSelectionManager.SelectionHandler handler)
    {
        return (qorSelectionManager.SelectionHandler)System.Delegate.Combine(current, handler);
    }
}

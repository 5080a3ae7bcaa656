using System.Collections;
using VaravEngine;

/// <summary>
/// What the widgets with a pop-up share: capturing and applying the carrier's look, the waiting
/// look, the pop-up drawn at world scale 1, its three placements, the list of the captured states
/// and the fade of a chosen entry's tint.
/// </summary>
/// <remarks>
/// Placement A opens the pop-up at the carrier, kept on screen, over a visible shade; placement B
/// opens it in the middle of the screen over a shade that catches the closing tap but is not drawn;
/// the anchored placement is B reached through the carrier's place, as the button-mode widgets open
/// their lists.
/// </remarks>
public static class qorZorvaParameterPopups
{
    /// <summary>The alpha a carrier is drawn with while its request is unanswered.</summary>
    public const float PendingAlpha = 0.25f;
    /// <summary>The edge of a list's entries when the list opens at its carrier.</summary>
    public const float CarrierListRowHeight = 0.2f;
    /// <summary>The screen anchor pop-ups are centred on.</summary>
    public const int ScreenCentre = 4;
    /// <summary>How fast a chosen entry's tint fades out, in alpha per second.</summary>
    public const float FadeRate = 3f;

    public static T Capture<T>(qorIGui3dButtonController carrier) where T : qorZorvaParameterLook, new()
    {
        T look = new T();
        if (carrier == null)
            return look;
        qorIGui3dMaterialRenderer background = carrier.GetItem().GetMaterialRenderer();
        look.TextureOffset = background.GetTextureOffset();
        look.TextureScale = background.GetTextureScale();
        look.Texture = background.GetTexture();
        look.MainColor = background.GetColor();
        look.TextColor = carrier.GetTextRenderer().GetTextColor();
        return look;
    }

    public static void Apply(qorIGui3dButtonController carrier, qorZorvaParameterLook look)
    {
        qorIGui3dMaterialRenderer background = carrier.GetItem().GetMaterialRenderer();
        background.SetTextureOffset(look.TextureOffset);
        background.SetTextureScale(look.TextureScale);
        background.SetTexture(look.Texture);
        background.SetColor(look.MainColor);
        qorIGui3dTextRenderer text = carrier.GetTextRenderer();
        text.SetTextColor(look.TextColor);
        // The toolkit's text takes a new colour only when rebuilt.
        text.Apply();
    }

    /// <summary>The carrier's background, and its text when asked, at the waiting alpha.</summary>
    public static void ShowPending(qorIGui3dButtonController carrier, bool withText)
    {
        qorIGui3dMaterialRenderer background = carrier.GetItem().GetMaterialRenderer();
        background.SetColor(WithAlpha(background.GetColor(), PendingAlpha));
        if (!withText)
            return;
        qorIGui3dTextRenderer text = carrier.GetTextRenderer();
        text.SetTextColor(WithAlpha(text.GetTextColor(), PendingAlpha));
        text.Apply();
    }

    /// <summary>The carrier's background at full opacity, whatever look it shows.</summary>
    public static void ShowOpaque(qorIGui3dButtonController carrier)
    {
        qorIGui3dMaterialRenderer background = carrier.GetItem().GetMaterialRenderer();
        background.SetColor(WithAlpha(background.GetColor(), 1f));
    }

    public static Color WithAlpha(Color color, float alpha)
    {
        return new Color(color.r, color.g, color.b, alpha);
    }

    /// <summary>The pop-up is drawn at world scale 1 whatever the carrier's scale.</summary>
    public static void Unscale(qorIGui3dItem popup)
    {
        Transform t = popup.GetTransform();
        Vector3 local = t.localScale;
        Vector3 world = t.lossyScale;
        t.localScale = new Vector3(local.x / world.x, local.y / world.y, local.z / world.z);
    }

    /// <summary>Where the pop-up's upper-left corner goes so that its middle lies on the carrier's.</summary>
    public static Vector3 AtCarrier(qorIGui3dItem popup, qorIGui3dButtonController carrier, float z)
    {
        qorIGui3dItem item = carrier.GetItem();
        Renderer drawn = item.GetGameObject().renderer;
        Vector3 centre = drawn != null ? drawn.bounds.Center : item.GetBounds().Center;
        Vector3 size = popup.GetSize();
        return new Vector3(centre.x - size.x / 2f, centre.y + size.y / 2f, z);
    }

    /// <summary>Placement A: at the carrier, kept on screen, over a visible shade.</summary>
    public static void PlaceAtCarrier(qorIGui3dItem popup, qorIGui3dButtonController carrier, System.Action onClosed)
    {
        Unscale(popup);
        popup.GetTransform().position = AtCarrier(popup, carrier, 0f);
        popup.KeepOnScreen();
        qorGui3dFactory.ShowModalShade(popup, true, false, onClosed);
    }

    /// <summary>Placement B: in the middle of the screen, over a shade that is not drawn.</summary>
    public static void PlaceOnScreen(qorIGui3dItem popup, System.Action onClosed)
    {
        Unscale(popup);
        popup.AnchorToScreen(ScreenCentre);
        SetDepth(popup, 0f);
        qorGui3dFactory.ShowModalShade(popup, true, true, onClosed);
    }

    /// <summary>Placement B over a drawn shade: a panel that fills much of the screen, so that
    /// nothing of the plan shows through or beside it.</summary>
    public static void PlaceOnScreenShaded(qorIGui3dItem popup, System.Action onClosed)
    {
        Unscale(popup);
        popup.AnchorToScreen(ScreenCentre);
        SetDepth(popup, 0f);
        qorGui3dFactory.ShowModalShade(popup, true, false, onClosed);
    }

    /// <summary>Placement B reached through the carrier's place, as the lists of the button modes open.</summary>
    public static void PlaceAnchored(qorIGui3dItem popup, qorIGui3dButtonController carrier, System.Action onClosed)
    {
        Unscale(popup);
        popup.AnchorToScreen(ScreenCentre);
        popup.GetTransform().position = AtCarrier(popup, carrier, 0f);
        popup.AnchorToScreen(ScreenCentre);
        SetDepth(popup, 0f);
        qorGui3dFactory.ShowModalShade(popup, true, true, onClosed);
    }

    public static void SetDepth(qorIGui3dItem item, float z)
    {
        Transform t = item.GetTransform();
        Vector3 position = t.position;
        position.z = z;
        t.position = position;
    }

    /// <summary>
    /// A pop-up made a child of the widget, one unit in front of the GUI camera, hidden until opened.
    /// </summary>
    public static void Adopt(MonoBehaviour widget, qorIGui3dItem popup, qorIGui3dButtonController carrier)
    {
        Transform t = popup.GetTransform();
        t.parent = widget.transform;
        t.position = new Vector3(0f, 0f, qorGui3dFactory.GuiCamera.transform.position.z + 1f);
        if (carrier != null)
            popup.SetLayer(carrier.GetItem().GetLayer());
    }

    /// <summary>
    /// The list of the captured states, titled with the widget's name; its entries come with the
    /// captures (<see cref="CaptureEntry"/>).
    /// </summary>
    public static qorIGui3dChoiceLogic CreateList(MonoBehaviour widget, qorIGui3dButtonController carrier,
                                                  qorGui3dChoiceSelectedHandler onSelected, qorGui3dChoiceDeselectedHandler onDeselected)
    {
        qorIGui3dChoiceLogic list = qorGui3dFactory.CreateChoice().GetController();
        Adopt(widget, list.GetItem(), carrier);
        list.ButtonSelected = (qorGui3dChoiceSelectedHandler)System.Delegate.Combine(list.ButtonSelected, onSelected);
        if (onDeselected != null)
            list.ButtonDeselected = (qorGui3dChoiceDeselectedHandler)System.Delegate.Combine(list.ButtonDeselected, onDeselected);
        SetTitle(list, widget.name);
        return list;
    }

    /// <summary>Sizes the list to what its entries need and hides it; after the captures, before the first opening.</summary>
    public static void Prepare(qorIGui3dChoiceLogic list)
    {
        qorIGui3dItem item = list.GetItem();
        item.SetSize(list.GetPreferredSize());
        item.SetActive(false);
    }

    /// <summary>The carrier's look as a snapshot, and one new list entry drawn in it, named below its picture when a name is given.</summary>
    public static T CaptureEntry<T>(qorIGui3dButtonController carrier, qorIGui3dChoiceLogic list, string name) where T : qorZorvaParameterLook, new()
    {
        T look = CaptureEntry<T>(carrier, list);
        if (carrier != null && !string.IsNullOrEmpty(name))
            list.NameButton(list.GetButtonCount() - 1, name);
        return look;
    }

    /// <summary>The carrier's look as a snapshot, and one new list entry drawn in it.</summary>
    public static T CaptureEntry<T>(qorIGui3dButtonController carrier, qorIGui3dChoiceLogic list) where T : qorZorvaParameterLook, new()
    {
        T look = Capture<T>(carrier);
        if (carrier == null)
            return look;
        qorIGui3dButtonController entry = list.AddButton();
        qorIGui3dMaterialRenderer background = entry.GetItem().GetMaterialRenderer();
        // Each state's pictogram on its colour, as the element shows it: light strokes on a dark one
        // (the evening scene's dark red and blue entries showed their strokes dark on them).
        background.ShareMaterial();
        background.SetContrastingInk(true);
        background.SetTextureOffset(look.TextureOffset);
        background.SetTextureScale(look.TextureScale);
        background.SetTexture(look.Texture);
        background.SetColor(look.MainColor);
        qorIGui3dTextRenderer text = entry.GetTextRenderer();
        text.SetTextColor(look.TextColor);
        text.Apply();
        return look;
    }

    public static void SetTitle(qorIGui3dChoiceLogic list, string title)
    {
        qorIGui3dTextRenderer caption = list.GetTextRenderer();
        caption.SetText(title);
        caption.Apply();
    }

    static void Show(qorIGui3dChoiceLogic list, string title)
    {
        list.GetItem().SetActive(true);
        SetTitle(list, title);
    }

    static void Fit(qorIGui3dChoiceLogic list)
    {
        list.GetItem().SetSize(list.GetPreferredSize());
    }

    /// <summary>The list at its carrier, untitled, in small rows; the carrier's own background steps aside.</summary>
    public static void OpenAtCarrier(qorIGui3dChoiceLogic list, qorIGui3dButtonController carrier, System.Action onClosed)
    {
        carrier.GetItem().GetMaterialRenderer().SetHidden(true);
        Show(list, "");
        list.SetButtonSize(CarrierListRowHeight);
        Fit(list);
        PlaceAtCarrier(list.GetItem(), carrier, onClosed);
    }

    /// <summary>The list in the middle of the screen, titled with the widget's name.</summary>
    public static void OpenOnScreen(qorIGui3dChoiceLogic list, string title, System.Action onClosed)
    {
        Show(list, title);
        Fit(list);
        PlaceOnScreen(list.GetItem(), onClosed);
    }

    /// <summary>
    /// The list of the button modes, titled with the widget's name, with the entry of the value
    /// selected first when one is given.
    /// </summary>
    public static void OpenAnchored(qorIGui3dChoiceLogic list, qorIGui3dButtonController carrier, string title, int selected,
                                    System.Action onClosed)
    {
        list.GetItem().SetActive(true);
        if (selected >= 0)
            list.Select(selected);
        SetTitle(list, title);
        Fit(list);
        PlaceAnchored(list.GetItem(), carrier, onClosed);
    }

    public static void Hide(qorIGui3dController popup)
    {
        popup.GetItem().SetActive(false);
    }

    /// <summary>
    /// The chosen entry's tint from opaque to transparent in about a third of a second, one step a
    /// frame; stopped early, the tint keeps its last alpha.
    /// </summary>
    public static IEnumerator FadeEntry(qorIGui3dButtonController entry)
    {
        qorIGui3dMaterialRenderer background = entry.GetItem().GetMaterialRenderer();
        Color color = background.GetTintColor();
        float alpha = 1f;
        while (alpha > 0f)
        {
            alpha -= Time.deltaTime * FadeRate;
            color.a = alpha;
            background.SetTintColor(color);
            yield return null;
        }
    }
}

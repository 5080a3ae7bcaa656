using qor;
using qor.Zorva;
using VaravEngine;

/// <summary>
/// One look of the plan description: a part of an image (its position written as a style sheet's
/// background position, zero or negative), a colour when it says to use one, and a scale.
/// </summary>
public class qorZorvaFloorPlanStyle
{
    public string Image = "";
    public Vector2 Position;
    public Vector2 Size;
    public bool UseColor;
    public Color Color = Color.White;
    public float Scale;

    public static qorZorvaFloorPlanStyle Read(JSONNode node)
    {
        qorZorvaFloorPlanStyle style = new qorZorvaFloorPlanStyle();
        style.Image = qorZorvaPlanReading.Text(node, ServerLinkConstants.PlanKeyImage);
        JSONNode position = qorZorvaPlanReading.Member(node, ServerLinkConstants.PlanKeyPosition);
        style.Position = new Vector2(qorZorvaPlanReading.Integer(position, ServerLinkConstants.PlanKeyX),
                                     qorZorvaPlanReading.Integer(position, ServerLinkConstants.PlanKeyY));
        JSONNode size = qorZorvaPlanReading.Member(node, ServerLinkConstants.PlanKeySize);
        style.Size = new Vector2(qorZorvaPlanReading.Integer(size, ServerLinkConstants.PlanKeyWidth),
                                 qorZorvaPlanReading.Integer(size, ServerLinkConstants.PlanKeyHeight));
        style.UseColor = qorZorvaPlanReading.Boolean(node, ServerLinkConstants.PlanKeyUseColour);
        style.Color = style.UseColor ? ReadColor(qorZorvaPlanReading.Member(node, ServerLinkConstants.PlanKeyColour)) : Color.White;
        style.Scale = qorZorvaPlanReading.Float(node, ServerLinkConstants.PlanKeyScale);
        return style;
    }

    public qorZorvaFloorPlanStyle Copy()
    {
        return (qorZorvaFloorPlanStyle)MemberwiseClone();
    }

    /// <summary>Red, green and blue from 0 to 255, full alpha.</summary>
    public static Color ReadColor(JSONNode node)
    {
        return new Color(qorZorvaPlanReading.Integer(node, ServerLinkConstants.PlanKeyRed) / 255f,
                         qorZorvaPlanReading.Integer(node, ServerLinkConstants.PlanKeyGreen) / 255f,
                         qorZorvaPlanReading.Integer(node, ServerLinkConstants.PlanKeyBlue) / 255f, 1f);
    }

    /// <summary>The texture scale of the part on a W x H texture.</summary>
    public Vector2 TextureScale(int width, int height)
    {
        return new Vector2(Size.x / width, Size.y / height);
    }

    /// <summary>The lower-left corner of the part in texture coordinates.</summary>
    public Vector2 TextureOffset(int width, int height)
    {
        Vector2[] corners = qorImageUtility.FitRect(width, height, Position.x, Position.y, Size.x, Size.y);
        return corners[1];
    }
}

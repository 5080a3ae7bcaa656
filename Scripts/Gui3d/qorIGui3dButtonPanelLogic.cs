public interface qorIGui3dButtonPanelLogic : qorIGui3dController
{
}

public interface qorIGui3dPanelLogic : qorIGui3dController
{
}

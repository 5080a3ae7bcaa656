public interface qorIGui3dColorPickerLogic : qorIGui3dController
{
}

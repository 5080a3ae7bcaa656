public interface qorIGui3dSliderLogic : qorIGui3dController
{
}

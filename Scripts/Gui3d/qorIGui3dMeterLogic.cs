public interface qorIGui3dMeterLogic : qorIGui3dController
{
}

public interface qorIGui3dDimmerLogic : qorIGui3dController
{
}

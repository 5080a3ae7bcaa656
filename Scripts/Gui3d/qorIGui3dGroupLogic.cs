public interface qorIGui3dGroupLogic : qorIGui3dController
{
}

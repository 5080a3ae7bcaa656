public interface qorIGui3dScrollListLogic : qorIGui3dController
{
}

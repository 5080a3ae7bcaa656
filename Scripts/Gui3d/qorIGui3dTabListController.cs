public interface qorIGui3dTabListController : qorIGui3dController
{
}

public interface qorIGui3dTextController : qorIGui3dController
{
}

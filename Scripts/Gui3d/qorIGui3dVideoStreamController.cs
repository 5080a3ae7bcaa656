public interface qorIGui3dVideoStreamController : qorIGui3dController
{
}

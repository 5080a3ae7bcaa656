public interface qorIGui3dLoginController : qorIGui3dController
{
}

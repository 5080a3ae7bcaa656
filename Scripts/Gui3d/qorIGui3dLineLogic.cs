public interface qorIGui3dLineLogic : qorIGui3dController
{
}

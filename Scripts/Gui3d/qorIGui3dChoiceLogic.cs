public interface qorIGui3dChoiceLogic : qorIGui3dController
{
}

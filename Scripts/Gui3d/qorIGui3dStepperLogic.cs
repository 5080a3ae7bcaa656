public interface qorIGui3dStepperLogic : qorIGui3dController
{
}

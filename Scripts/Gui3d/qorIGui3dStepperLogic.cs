/// <summary>The stepper kind as the controller contract's cast returns it: the timed controller's contract.</summary>
public interface qorIGui3dStepperLogic : qorIGui3dTimedLogic
{
}

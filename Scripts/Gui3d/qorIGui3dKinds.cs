// The contracts of the widget kinds, one per kind; each kind's widget brings its operations.

public interface qorIGui3dPanelLogic : qorIGui3dController
{
}

public interface qorIGui3dMeterLogic : qorIGui3dController
{
}

public interface qorIGui3dGroupLogic : qorIGui3dController
{
}

public interface qorIGui3dLineLogic : qorIGui3dController
{
}

public interface qorIGui3dButtonController : qorIGui3dController
{
}

public interface qorIGui3dTextController : qorIGui3dController
{
}

public interface qorIGui3dLoginController : qorIGui3dController
{
}

public interface qorIGui3dSliderLogic : qorIGui3dController
{
}

public interface qorIGui3dStepperLogic : qorIGui3dController
{
}

public interface qorIGui3dButtonPanelLogic : qorIGui3dController
{
}

public interface qorIGui3dChoiceLogic : qorIGui3dController
{
}

public interface qorIGui3dDimmerLogic : qorIGui3dController
{
}

public interface qorIGui3dDialogLogic : qorIGui3dController
{
}

/// <summary>A kind that no class implements.</summary>
public interface qorIGui3dSpareLogic : qorIGui3dController
{
}

public interface qorIGui3dColorPickerLogic : qorIGui3dController
{
}

public interface qorIGui3dScrollListLogic : qorIGui3dController
{
}

public interface qorIGui3dTabListController : qorIGui3dController
{
}

public interface qorIGui3dVideoStreamController : qorIGui3dController
{
}

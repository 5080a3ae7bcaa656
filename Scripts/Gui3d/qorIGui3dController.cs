/// <summary>
/// What every widget controller offers: its item, its label, and itself typed as its own kind's
/// contract (every other As... answers null).
/// </summary>
public interface qorIGui3dController
{
    qorIGui3dItem GetItem();
    qorIGui3dTextRenderer GetTextRenderer();
    qorIGui3dPanelLogic AsPanel();
    qorIGui3dMeterLogic AsMeter();
    qorIGui3dGroupLogic AsGroup();
    qorIGui3dLineLogic AsLine();
    qorIGui3dButtonController AsButton();
    qorIGui3dTextController AsText();
    qorIGui3dLoginController AsLogin();
    qorIGui3dSliderLogic AsSlider();
    qorIGui3dStepperLogic AsStepper();
    qorIGui3dButtonPanelLogic AsButtonPanel();
    qorIGui3dChoiceLogic AsChoice();
    qorIGui3dDimmerLogic AsDimmer();
    qorIGui3dDialogLogic AsDialog();
    /// <summary>The kind that no controller is; null everywhere.</summary>
    qorIGui3dSpareLogic AsSpare();
    qorIGui3dColorPickerLogic AsColorPicker();
    qorIGui3dScrollListLogic AsScrollList();
    qorIGui3dTabListController AsTabList();
    qorIGui3dVideoStreamController AsVideoStream();
}

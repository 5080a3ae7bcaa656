using VaravEngine;

/// <summary>The creators of the input and display kinds: text field, camera picture, stepper, week program and login.</summary>
public static partial class qorGui3dFactory
{
    const string TextName = "Text";
    const string VideoStreamName = "VideoStream";
    const string LoginName = "Login";
    const string StepperName = "Stepper";

    /// <summary>A text field in the style's surface and text settings, empty, with an empty placeholder.</summary>
    public static qorGui3dTextWidget CreateText()
    {
        qorGui3dTextWidget widget = AddWidget<qorGui3dTextWidget>(TextName);
        qorGui3dTextLogic controller = widget.GetController();
        qorIGui3dItem item = controller.GetItem();
        item.GetMaterialRenderer().SetColor(normalColor);
        ApplyTextDefaults(controller.GetTextRenderer());
        item.SetLayer(guiLayer);
        return widget;
    }

    /// <summary>A camera picture in its own rounded surface, showing its status text until a picture arrives.</summary>
    public static qorGui3dVideoStreamWidget CreateVideoStream()
    {
        qorGui3dVideoStreamWidget widget = AddWidget<qorGui3dVideoStreamWidget>(VideoStreamName);
        widget.GetController().GetItem().SetLayer(guiLayer);
        return widget;
    }

    /// <summary>The login panel, in the panel colour its own controller gives it.</summary>
    public static qorGui3dLoginWidget CreateLogin()
    {
        qorGui3dLoginWidget widget = AddWidget<qorGui3dLoginWidget>(LoginName);
        widget.GetController().GetItem().SetLayer(guiLayer);
        return widget;
    }

    /// <summary>A stepper over a slider, in the colours its own controller gives its parts.</summary>
    public static qorGui3dStepperWidget CreateStepper()
    {
        qorGui3dStepperWidget widget = AddWidget<qorGui3dStepperWidget>(StepperName);
        widget.GetController().GetItem().SetLayer(guiLayer);
        return widget;
    }
}

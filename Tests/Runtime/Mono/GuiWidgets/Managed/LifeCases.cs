using qor.Varav;
using VaravEngine;

namespace InteractionCases
{
    // Each kind's widget from its creator, through a change of screen size, to its destruction.
    public static class LifeCases
    {
        static Component widget;

        // The handlers the screen-size notice has.
        public static string Listeners()
        {
            return qorSystem.OnScreenChanged == null ? "0" : qorSystem.OnScreenChanged.GetInvocationList().Length.ToString();
        }

        // "kind": a widget from the kind's creator, and the kind it answers as.
        public static string Make(string kind)
        {
            qorIGui3dController controller = null;
            switch (kind)
            {
                case "meter":
                    qorGui3dMeterWidget meter = qorGui3dFactory.CreateMeter();
                    widget = meter;
                    controller = meter.GetController();
                    break;
                case "choice":
                    qorGui3dChoiceWidget choice = qorGui3dFactory.CreateChoice();
                    widget = choice;
                    controller = choice.GetController();
                    break;
                case "picker":
                    qorGui3dColorPickerWidget picker = qorGui3dFactory.CreateColorPicker();
                    widget = picker;
                    controller = picker.GetController();
                    break;
                case "dimmer":
                    qorGui3dDimmerWidget dimmer = qorGui3dFactory.CreateDimmer();
                    widget = dimmer;
                    controller = dimmer.GetController();
                    break;
                case "line":
                    qorGui3dLineWidget line = qorGui3dFactory.CreateLine();
                    widget = line;
                    controller = line.GetController();
                    break;
                case "group":
                    qorGui3dGroupWidget group = qorGui3dFactory.CreateGroup();
                    widget = group;
                    controller = group.GetController();
                    break;
            }
            qorIGui3dItem item = controller.GetItem();
            string kinds = (controller.AsMeter() != null ? "meter" : "") + (controller.AsChoice() != null ? "choice" : "") +
                           (controller.AsColorPicker() != null ? "picker" : "") + (controller.AsDimmer() != null ? "dimmer" : "") +
                           (controller.AsLine() != null ? "line" : "") + (controller.AsGroup() != null ? "group" : "") +
                           (controller.AsPanel() != null || controller.AsButton() != null || controller.AsSlider() != null ? "other" : "");
            return widget.gameObject.name + " under root " + (item.GetTransform().parent == qorGui3dFactory.GuiRoot.transform) + " box " +
                   Widgets.V(item.GetSize()) + " layer " + item.GetLayer() + " as " + kinds + " same item " + (item.GetGameObject() == widget.gameObject);
        }

        public static string Destroy()
        {
            Object.Destroy(widget.gameObject);
            return null;
        }
    }
}

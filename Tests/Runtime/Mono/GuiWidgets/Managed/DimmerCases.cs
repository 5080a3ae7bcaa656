using System.Collections.Generic;
using VaravEngine;

namespace InteractionCases
{
    // A dimmer from the factory with traced events, clicked and slid through the GUI camera.
    public static class DimmerCases
    {
        static qorGui3dDimmerWidget dimmer;

        static qorGui3dDimmerLogic Dimmer { get { return dimmer.GetController(); } }

        // "w h x y": a dimmer of that size with its top-left corner at the world point.
        public static string Make(string spec)
        {
            string[] f = spec.Split(' ');
            dimmer = qorGui3dFactory.CreateDimmer();
            qorGui3dDimmerLogic d = Dimmer;
            d.GetItem().SetSize(new Vector3(Rig.Number(f[0]), Rig.Number(f[1]), 0f));
            d.GetItem().GetTransform().position = new Vector3(Rig.Number(f[2]), Rig.Number(f[3]), 0f);
            d.StateChanged = (qorGui3dStateHandler)System.Delegate.Combine(d.StateChanged, new qorGui3dStateHandler(s => Trace.Add("state " + s)));
            d.LevelChanging = (qorGui3dValueHandler)System.Delegate.Combine(
                d.LevelChanging, new qorGui3dValueHandler(v => Trace.Add("changing " + Widgets.N(v))));
            d.LevelReleased = (qorGui3dValueHandler)System.Delegate.Combine(
                d.LevelReleased, new qorGui3dValueHandler(v => Trace.Add("released " + Widgets.N(v))));
            return Layout();
        }

        public static string Layout()
        {
            qorGui3dDimmerLogic d = Dimmer;
            return "off " + Widgets.Placed(d.GetOffButton().GetItem()) + " | on " + Widgets.Placed(d.GetOnButton().GetItem()) + " | slider " +
                   Widgets.Placed(d.GetSlider().GetItem());
        }

        public static string Made()
        {
            qorGui3dDimmerLogic d = Dimmer;
            qorIGui3dSliderLogic s = d.GetSlider();
            qorIGui3dTextRenderer caption = d.GetTextRenderer();
            qorIGui3dTextRenderer onLabel = d.GetOnButton().GetTextRenderer();
            return "state " + d.GetState() + " " + State() + " | caption '" + caption.GetText() + "' " + caption.GetAnchor() + " offset " +
                   Widgets.V(caption.GetOffset()) + " marked " + caption.GetMarked() + " | surface " +
                   Widgets.C(d.GetItem().GetMaterialRenderer().GetColor()) + " radius " +
                   Widgets.N(d.GetItem().GetMaterialRenderer().GetCornerRadius()) + " | on label " + onLabel.GetAnchor() + " marked " +
                   onLabel.GetMarked() + " radius " + Widgets.N(d.GetOnButton().GetItem().GetMaterialRenderer().GetCornerRadius()) +
                   " | slider " + Widgets.N(s.GetMinimum()) + ".." + Widgets.N(s.GetMaximum()) + " step " + Widgets.N(s.GetStep()) + " value " +
                   Widgets.N(s.GetValue()) + " label '" + s.GetTextRenderer().GetText() + "' | kinds " + (d.AsDimmer() == d) + " " +
                   (d.AsSlider() == null && d.AsButton() == null);
        }

        // Each button's tint, off first.
        public static string State()
        {
            qorGui3dDimmerLogic d = Dimmer;
            return "tints " + Widgets.Tint(d.GetOffButton().GetItem()) + " " + Widgets.Tint(d.GetOnButton().GetItem());
        }

        public static string Set(string state)
        {
            Dimmer.SetState((byte)Rig.Number(state));
            return "state " + Dimmer.GetState() + " " + State() + " [" + Trace.Take() + "]";
        }

        // The slider's value and label.
        public static string Level()
        {
            qorIGui3dSliderLogic s = Dimmer.GetSlider();
            return Widgets.N(s.GetValue()) + " '" + s.GetTextRenderer().GetText() + "'";
        }

        public static string Relayer(string layer)
        {
            qorGui3dDimmerLogic d = Dimmer;
            d.GetItem().SetLayer((int)Rig.Number(layer));
            return d.GetSlider().GetItem().GetLayer() + " " + d.GetOffButton().GetItem().GetLayer() + " " + d.GetOnButton().GetItem().GetLayer() +
                   " " + d.GetTextRenderer().GetGameObject().layer + " labels " + d.GetOnButton().GetTextRenderer().GetGameObject().layer;
        }
    }
}

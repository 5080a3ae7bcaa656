using qor.Varav;
using VaravEngine;

/// <summary>
/// The keyboard's view of the GUI: the GUI camera's rig carries the camera that the on-screen
/// keyboard lifts, and the focused text field is the one brought into view.
/// </summary>
public class qorGui3dKeyboardLift : qorIKeyboardLift
{
    public Transform GetLiftedTransform()
    {
        qorGui3dAnchor rig = qorGui3dFactory.GuiCamera;
        return rig == null ? null : rig.transform;
    }

    public bool GetFocusedField(out Transform lifted, out float fieldTop, out float visibleTop)
    {
        qorGui3dAnchor rig = qorGui3dFactory.GuiCamera;
        qorGui3dTextLogic focused = qorGui3dTextLogic.GetFocused();
        if (rig == null || focused == null || focused.GetItem() == null)
        {
            lifted = null;
            fieldTop = 0f;
            visibleTop = 0f;
            return false;
        }
        lifted = rig.transform;
        fieldTop = focused.GetItem().GetBounds().MaxCorner.y;
        visibleTop = rig.GetVisibleMax().y;
        return true;
    }
}

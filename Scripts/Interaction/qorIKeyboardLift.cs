using VaravEngine;

namespace qor.Varav
{
    /// <summary>
    /// What the on-screen keyboard moves out of its way, given to <see cref="qorSystem"/> by the GUI
    /// that owns the camera: the transform carrying the GUI camera, and the focused text field to
    /// bring into view. Without one the keyboard moves nothing.
    /// </summary>
    public interface qorIKeyboardLift
    {
        /// <summary>The transform that carries the GUI camera, or null while there is none.</summary>
        Transform GetLiftedTransform();

        /// <summary>
        /// The lifted transform, the top of the focused field and the top of the camera's visible
        /// area, in world units; false when there is no camera or no focused field with an item.
        /// </summary>
        bool GetFocusedField(out Transform lifted, out float fieldTop, out float visibleTop);
    }
}

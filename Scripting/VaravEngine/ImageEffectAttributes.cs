using System;

namespace VaravEngine
{
    // On an OnRenderImage method: the camera runs the filter after the opaque queues, before the
    // transparent ones.
    [AttributeUsage(AttributeTargets.Method)]
    public sealed class ImageEffectOpaque : Attribute
    {
        public ImageEffectOpaque() { }
    }

    // On an OnRenderImage method: the filter takes a high-dynamic-range picture and leaves a
    // low-dynamic-range one for the filters after it.
    [AttributeUsage(AttributeTargets.Method)]
    public sealed class ImageEffectTransformsToLDR : Attribute
    {
        public ImageEffectTransformsToLDR() { }
    }
}

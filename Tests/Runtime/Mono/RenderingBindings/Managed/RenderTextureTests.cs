using System;
using NUnit.Framework;
using VaravEngine;

namespace VaravTests
{
    [TestFixture]
    public class RenderTextureTests
    {
        // Each shorter overload asks the pool for what the full form asks with the defaults: a
        // released texture comes back to the full form's request, and the reverse.
        [TestCase(0, TestName = "width and height")]
        [TestCase(1, TestName = "with depth")]
        [TestCase(2, TestName = "with format")]
        [TestCase(3, TestName = "with read-write")]
        public void ShorterGetTemporaryFormsAskForTheFullFormsDefaults(int form)
        {
            if (!CameraHost.Active)
                return;
            Func<RenderTexture>[] forms = {
                () => RenderTexture.GetTemporary(128, 64),
                () => RenderTexture.GetTemporary(128, 64, 0),
                () => RenderTexture.GetTemporary(128, 64, 0, RenderTextureFormat.Default),
                () => RenderTexture.GetTemporary(128, 64, 0, RenderTextureFormat.Default, RenderTextureReadWrite.Default),
            };
            RenderTexture first = forms[form]();
            Assert.AreEqual(new[] { 128, 64, 0, 1 }, new[] { first.width, first.height, first.depth, first.antiAliasing });
            Assert.IsFalse(first.sRGB);
            RenderTexture.ReleaseTemporary(first);
            RenderTexture full = RenderTexture.GetTemporary(128, 64, 0, RenderTextureFormat.Default, RenderTextureReadWrite.Default, 1);
            Assert.AreSame(first, full);
            RenderTexture.ReleaseTemporary(full);
            RenderTexture again = forms[form]();
            Assert.AreSame(first, again);
            RenderTexture.ReleaseTemporary(again);
            // Another request finds nothing to reuse.
            RenderTexture deeper = RenderTexture.GetTemporary(128, 64, 24);
            Assert.AreNotSame(first, deeper);
            RenderTexture.ReleaseTemporary(deeper);
        }
    }
}

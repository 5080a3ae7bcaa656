using System;
using System.Runtime.InteropServices;

namespace VaravEngine
{
    // An asynchronous load from a bundle. The engine fills the fields after the handle, in this
    // order; the asset is taken with a plain load, so it is there even before the load is done.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class AssetBundleRequest : AsyncOperation
    {
        internal AssetBundle m_AssetBundle;
        internal string m_Path;
        internal Type m_Type;

        public AssetBundleRequest()
        {
        }

        public Object asset
        {
            get
            {
                if ((object)m_AssetBundle == null)
                    throw new NullReferenceException();
                return m_AssetBundle.Load(m_Path, m_Type);
            }
        }
    }
}

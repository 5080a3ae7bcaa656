using System;
using System.Runtime.InteropServices;
using NUnit.Framework;
using VaravEngine;

namespace VaravTests.Animation
{
    // The animator fills these structs in place by address, field for field, four bytes each.
    [TestFixture]
    public class AnimatorInfoLayoutTest
    {
        static readonly object[] Layouts =
        {
            new object[] { typeof(AnimatorStateInfo), new[] { "m_Name", "m_Path", "m_NormalizedTime", "m_Length", "m_Tag", "m_Loop" } },
            new object[] { typeof(AnimatorTransitionInfo), new[] { "m_Name", "m_UserName", "m_NormalizedTime" } },
            new object[] { typeof(AnimationInfo), new[] { "m_ClipInstanceID", "m_Weight" } },
        };

        [Test]
        public void FieldsFollowEachOtherInTheAnimatorsOrder()
        {
            foreach (object[] layout in Layouts)
            {
                Type type = (Type)layout[0];
                string[] fields = (string[])layout[1];
                Assert.AreEqual(4 * fields.Length, Marshal.SizeOf(type), type.Name);
                for (int i = 0; i < fields.Length; ++i)
                    Assert.AreEqual(new IntPtr(4 * i), Marshal.OffsetOf(type, fields[i]), type.Name + "." + fields[i]);
            }
        }
    }
}

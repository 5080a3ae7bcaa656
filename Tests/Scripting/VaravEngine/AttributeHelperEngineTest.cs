using System;
using System.Reflection;
using NUnit.Framework;
using VaravEngine;

namespace VaravTests.ScriptApi
{
    // Script classes only read by type; none is ever constructed.
    class RequiredA : MonoBehaviour { }
    class RequiredB : MonoBehaviour { }
    class RequiredC : MonoBehaviour { }

    [RequiredComponents(typeof(RequiredA))]
    class NeedsOneDirectly : MonoBehaviour { }

    [RequiredComponents(typeof(RequiredA), typeof(RequiredB), typeof(RequiredC))]
    class NeedsThreeDirectly : MonoBehaviour { }

    [RequiredComponents(typeof(RequiredA))]
    [RequiredComponents(null, typeof(RequiredB))]
    class NeedsTwoAttributes : MonoBehaviour { }

    [RequiredComponents(typeof(RequiredC))]
    class NeedsBelowBase : NeedsOneDirectly { }

    class InheritsOnly : NeedsOneDirectly { }

    class NeedsNothing : MonoBehaviour { }

    [SingleInstanceComponent]
    class SingleBase : MonoBehaviour { }

    [SingleInstanceComponent]
    class SingleDerived : SingleBase { }

    class BelowSingle : SingleDerived { }

    class PlainMiddle : MonoBehaviour { }

    [SingleInstanceComponent]
    class SingleBelowPlain : PlainMiddle { }

    [RunInEditor]
    class EditorBase : MonoBehaviour { }

    class EditorDerived : EditorBase { }

    // Outside the MonoBehaviour chain: the walk ends at the root of the type hierarchy.
    [RequiredComponents(typeof(RequiredA))]
    [SingleInstanceComponent]
    [RunInEditor]
    class NotABehaviour { }

    [TestFixture]
    public class AttributeHelperEngineTest
    {
        static readonly Type Helper = typeof(MonoBehaviour).Assembly.GetType("VaravEngine.AttributeHelperEngine");

        static object Call(string method, Type type)
        {
            try
            {
                return Helper.GetMethod(method, BindingFlags.Public | BindingFlags.Static).Invoke(null, new object[] { type });
            }
            catch (TargetInvocationException e)
            {
                throw e.InnerException;
            }
        }

        static Type[] Required(Type type)
        {
            return (Type[])Call("GetRequiredComponents", type);
        }

        [Test]
        public void OneAttributeDirectlyBelowMonoBehaviourGivesItsThreeSlots()
        {
            Assert.AreEqual(new Type[] { typeof(RequiredA), null, null }, Required(typeof(NeedsOneDirectly)));
            Assert.AreEqual(new Type[] { typeof(RequiredA), typeof(RequiredB), typeof(RequiredC) }, Required(typeof(NeedsThreeDirectly)));
        }

        [Test]
        public void SeveralAttributesOrClassesGiveOnlyTheSetTypes()
        {
            Type[] two = Required(typeof(NeedsTwoAttributes));
            Assert.AreEqual(2, two.Length);
            CollectionAssert.AreEquivalent(new Type[] { typeof(RequiredA), typeof(RequiredB) }, two);
            Assert.AreEqual(new Type[] { typeof(RequiredC), typeof(RequiredA) }, Required(typeof(NeedsBelowBase)),
                            "the most derived class comes first");
            Assert.AreEqual(new Type[] { typeof(RequiredA), null, null }, Required(typeof(InheritsOnly)),
                            "the first attribute found decides by its own class, not by the class asked about");
        }

        [Test]
        public void NoAttributeGivesNull()
        {
            Assert.IsNull(Required(typeof(NeedsNothing)));
            Assert.IsNull(Required(typeof(MonoBehaviour)));
            Assert.IsNull(Required(null));
        }

        [Test]
        public void TheLeastDerivedSingleInstanceClassIsAnswered()
        {
            Assert.AreEqual(typeof(SingleBase), Call("GetParentTypeDisallowingMultipleInclusion", typeof(SingleDerived)));
            Assert.AreEqual(typeof(SingleBase), Call("GetParentTypeDisallowingMultipleInclusion", typeof(BelowSingle)));
            Assert.AreEqual(typeof(SingleBelowPlain), Call("GetParentTypeDisallowingMultipleInclusion", typeof(SingleBelowPlain)));
            Assert.IsNull(Call("GetParentTypeDisallowingMultipleInclusion", typeof(NeedsNothing)));
            Assert.IsNull(Call("GetParentTypeDisallowingMultipleInclusion", typeof(MonoBehaviour)));
        }

        [Test]
        public void EditorScriptsAreFoundAlongTheChain()
        {
            Assert.AreEqual(true, Call("CheckIsEditorScript", typeof(EditorBase)));
            Assert.AreEqual(true, Call("CheckIsEditorScript", typeof(EditorDerived)));
            Assert.AreEqual(false, Call("CheckIsEditorScript", typeof(NeedsNothing)));
            Assert.AreEqual(false, Call("CheckIsEditorScript", typeof(MonoBehaviour)));
        }

        [Test]
        public void ClassesOutsideTheBehaviourChainAreWalkedToTheRoot()
        {
            Assert.AreEqual(new Type[] { typeof(RequiredA) }, Required(typeof(NotABehaviour)));
            Assert.AreEqual(typeof(NotABehaviour), Call("GetParentTypeDisallowingMultipleInclusion", typeof(NotABehaviour)));
            Assert.AreEqual(true, Call("CheckIsEditorScript", typeof(NotABehaviour)));
        }
    }
}

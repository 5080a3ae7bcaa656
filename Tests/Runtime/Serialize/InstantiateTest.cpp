/*
 * Checks that cloning copies a game object with everything below it, or an asset by itself, and
 * sorts out the references. A reference to something inside the copied hierarchy is turned to its
 * copy, and one to anything outside keeps its target. A clone gets its data from the source and is
 * awoken afterwards; script objects first receive their script through an engine service. The
 * fixture's hierarchy has one link of each kind, so a single clone covers them all.
 */
#include "Runtime/Serialize/Instantiate.h"

#include "Runtime/Core/Misc/EngineServices.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Tests/Runtime/Core/Misc/ServicesTestScope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
ServicesLink& AddLink(Varav::GameObject& gameObject)
{
    ServicesLink* link = NewServicesObject<ServicesLink>();
    gameObject.AddComponentInternal(link);
    return *link;
}

// The game object must have a link component, since the result of the search is dereferenced
// directly.
ServicesLink& LinkOf(Varav::GameObject& gameObject)
{
    return *static_cast<ServicesLink*>(gameObject.FindComponentExact(ServicesLink::GetClassIDStatic()));
}

Varav::GameObject& ChildOf(Varav::GameObject& gameObject, int index)
{
    return *gameObject.GetTransformPtr()->GetChildPtr(index)->GetGameObjectPtr();
}

// The three levels matter: cloning from the middle shows that children are copied and parents are
// not. "Outside" has no parent, so it lies beyond any copy.
class InstantiateTest : public testing::Test
{
protected:
    // root -> middle -> leaf, each with a link component.
    void SetUp() override
    {
        // Parents are made first because each child is given its parent's Transform.
        root = &MakeServicesGameObject("Player");
        middle = &MakeServicesGameObject("Middle", root->GetTransformPtr());
        leaf = &MakeServicesGameObject("Leaf", middle->GetTransformPtr());
        outside = &MakeServicesGameObject("Outside");
        asset = NewServicesObject<ServicesAsset>();
        asset->SetName("Prefab data");
        AddLink(*root).target = PPtr<Object>(leaf);              // internal
        AddLink(*middle).target = PPtr<Object>(asset);           // external asset
        AddLink(*leaf).target = PPtr<Object>(outside);           // external scene object
        LinkOf(*leaf).payload = std::string(700, 'x') + "end";   // spans several blocks
        // A value other than 0 on the sources makes it visible that the copies start with their
        // flags cleared.
        for (Varav::GameObject* g : {root, middle, leaf})
            g->SetHideFlags(2);
    }

    ServicesTestScope scope;
    Varav::GameObject* root = nullptr;
    Varav::GameObject* middle = nullptr;
    Varav::GameObject* leaf = nullptr;
    Varav::GameObject* outside = nullptr;
    ServicesAsset* asset = nullptr;
};

// Only the top object gets "(Clone)" added; the objects below keep their names. The new instance
// ID is negative, as for objects made at run time.
TEST_F(InstantiateTest, AHierarchyCopyPointsInsideItselfAndKeepsOutsideReferences)
{
    Varav::GameObject* copy = static_cast<Varav::GameObject*>(CloneObject(*root));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, root);
    EXPECT_STREQ(copy->GetName(), "Player(Clone)");
    EXPECT_LT(copy->GetInstanceID(), 0);

    ASSERT_EQ(copy->GetTransformPtr()->GetChildrenCount(), 1);
    Varav::GameObject& middleCopy = ChildOf(*copy, 0);
    ASSERT_EQ(middleCopy.GetTransformPtr()->GetChildrenCount(), 1);
    Varav::GameObject& leafCopy = ChildOf(middleCopy, 0);
    EXPECT_NE(&middleCopy, middle);
    EXPECT_NE(&leafCopy, leaf);
    EXPECT_STREQ(middleCopy.GetName(), "Middle");
    EXPECT_STREQ(leafCopy.GetName(), "Leaf");
    EXPECT_EQ(leafCopy.GetTransformPtr()->GetParent(), middleCopy.GetTransformPtr());
    EXPECT_EQ(copy->GetTransformPtr()->GetParent(), nullptr);

    // Root's link pointed to the source leaf and must now point to the copied one; the other two
    // targets were not copied and stay as they were.
    EXPECT_EQ(LinkOf(*copy).target.GetInstanceID(), leafCopy.GetInstanceID());
    EXPECT_EQ(LinkOf(middleCopy).target.GetInstanceID(), asset->GetInstanceID());
    EXPECT_EQ(LinkOf(leafCopy).target.GetInstanceID(), outside->GetInstanceID());
    EXPECT_EQ(LinkOf(leafCopy).payload, LinkOf(*leaf).payload);
    EXPECT_EQ(&LinkOf(leafCopy).GetGameObject(), &leafCopy);

    for (Varav::GameObject* g : {copy, &middleCopy, &leafCopy})
    {
        // One entry in the list means that each copied link was awoken exactly once.
        EXPECT_EQ(g->GetHideFlags(), 0);
        EXPECT_EQ(LinkOf(*g).awakeModes, std::vector<int>{4});
    }
    EXPECT_EQ(LinkOf(*root).awakeModes, std::vector<int>{}) << "the sources are not awoken";
    EXPECT_EQ(root->GetHideFlags(), 2);
    EXPECT_EQ(LinkOf(*root).target.GetInstanceID(), leaf->GetInstanceID());
}

TEST_F(InstantiateTest, CloningAComponentCopiesItsGameObjectAndAnswersTheComponentsCopy)
{
    ServicesLink& source = LinkOf(*middle);
    // The component belongs to "Middle", so that game object and its child "Leaf" are copied, and
    // the answer is the link on the copy. The position given is applied to the copied game object.
    Object* copy = CloneObjectAt(source, Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 1));
    ServicesLink* linkCopy = dynamic_cast<ServicesLink*>(copy);
    ASSERT_NE(linkCopy, nullptr);
    Varav::GameObject& owner = linkCopy->GetGameObject();
    EXPECT_NE(&owner, middle);
    // A component's name is its game object's, so the rename reaches the copied game object only.
    EXPECT_STREQ(owner.GetName(), "Middle(Clone)");
    EXPECT_STREQ(ChildOf(owner, 0).GetName(), "Leaf");
    EXPECT_STREQ(middle->GetName(), "Middle");
    EXPECT_EQ(owner.GetTransformPtr()->GetParent(), nullptr) << "nothing above the game object is copied";
    EXPECT_EQ(owner.GetTransformPtr()->GetChildrenCount(), 1);
    EXPECT_EQ(owner.GetTransformPtr()->GetPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(root->GetTransformPtr()->GetChildrenCount(), 1) << "the source hierarchy is untouched";
}

// A global because the service is a plain function pointer, which cannot carry the test's own
// state.
std::vector<std::string> gTemplateCopies;
void CopyScript(Object& copy, Object& source)
{
    ServicesScript& target = static_cast<ServicesScript&>(copy);
    const ServicesScript& from = static_cast<const ServicesScript&>(source);
    // Notes what the copy holds at the moment of the call; an empty state proves that its data has
    // not been read yet.
    gTemplateCopies.push_back(from.script + " into a copy holding '" + target.state + "'");
    // Only the script is copied here, so the "open" found later in the clone must come from the
    // source's data.
    target.script = from.script;
}

TEST_F(InstantiateTest, ScriptCopiesTakeTheirScriptBeforeTheirDataIsRead)
{
    // Takes the current services and replaces one entry, leaving the others as the scope set them.
    EngineServices services = GetEngineServices();
    services.setScriptFromTemplate = &CopyScript;
    SetEngineServices(services);
    gTemplateCopies.clear();
    ServicesScript* script = NewServicesObject<ServicesScript>();
    script->script = "Door";
    script->state = "open";
    leaf->AddComponentInternal(script);

    Varav::GameObject* copy = static_cast<Varav::GameObject*>(CloneObject(*leaf));
    ASSERT_NE(copy, nullptr);
    ServicesScript* scriptCopy = static_cast<ServicesScript*>(copy->FindComponentExact(114));
    ASSERT_NE(scriptCopy, nullptr);
    EXPECT_EQ(gTemplateCopies, std::vector<std::string>{"Door into a copy holding ''"});
    EXPECT_EQ(scriptCopy->script, "Door");
    EXPECT_EQ(scriptCopy->state, "open");
}

TEST_F(InstantiateTest, AnAssetIsCopiedAlone)
{
    asset->value = 41;
    TempRemapTable table;
    // The step without awaking fills the table with what was copied; its size of 1 shows that
    // nothing came along with the asset. AwakeClonedObjects then finishes the job from the same
    // table.
    Object* copy = CloneObjectWithoutAwake(*asset, Vector3f(), Quaternionf(0, 0, 0, 1), table);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(table.size(), 1u);
    EXPECT_EQ(static_cast<ServicesAsset*>(copy)->value, 41);
    EXPECT_STREQ(copy->GetName(), "Prefab data(Clone)");
    AwakeClonedObjects(table);
    EXPECT_EQ(CastToComponent(copy), nullptr);
    EXPECT_EQ(CastToComponent(&LinkOf(*leaf)), &LinkOf(*leaf));
}
}

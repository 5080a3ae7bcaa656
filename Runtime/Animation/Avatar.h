#pragma once
// The asset that carries one avatar constant: a model's skeleton and, for a humanoid, its human
// description. The avatar owns every byte of the constant in a private arena, stores it, and tells
// the objects that use it (animators) whenever the constant changes, so that they bind again.

#include <cstdint>
#include <map>
#include <string>

#include "Runtime/Animation/Rezizuv/AvatarConstant.h"
#include "Runtime/Animation/Rezizuv/ChainedAllocator.h"
#include "Runtime/Core/Containers/BackReferenceList.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/NamedObject/NamedObject.h"

class alignas(16) Avatar : public NamedObject
{
    DECLARE_OBJECT_CLASS(Avatar, NamedObject, 90)
public:
    enum
    {
        kBlockSize = 4096,
        // The Human fields SetParameter writes, by number.
        kParameterCount = 7,
        // The most memory one stored byte of a constant becomes: a 4-byte empty array is a count
        // and a pointer-wide link, and a record starts at 16 bytes.
        kMaxMemoryPerStoredByte = 8
    };
    // The path of each skeleton node under its id.
    typedef std::map<uint32_t, std::string> NameTable;

    Avatar(MemoryLabel label, ObjectCreationMode mode);
    // Tells the users while the constant still exists, then frees it.
    ~Avatar() override;

    // Tells every user, whatever the mode.
    void AwakeAfterLoad(int awakeMode) override;
    // A human whose index array does not match its skeleton gets it rebuilt.
    void CheckConsistency() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Replaces the content with a copy of the constant (laid out as one relocatable blob) and of the
    // table, then tells every user. The constant may be this avatar's own. A null constant leaves
    // the avatar without one.
    void SetAsset(const rezizuv::AvatarConstant* constant, const NameTable& names);
    const rezizuv::AvatarConstant* GetAsset() const { return m_Avatar; }
    uint32_t GetAssetSize() const { return m_AvatarSize; }
    const NameTable& GetNameTable() const { return m_TOS; }
    rezizuv::memory::ChainedAllocator& GetAllocator() { return m_Allocator; }
    // Animators link a node of their own here when they take the avatar.
    BackReferenceList& GetObjectUsers() { return m_ObjectUsers; }

    bool IsValid() const { return m_Avatar != nullptr; }
    // A human with at least one skeleton node.
    bool IsHuman() const;
    bool HasRootMotion() const;
    float GetHumanScale() const;
    float GetLeftFeetBottomHeight() const;
    float GetRightFeetBottomHeight() const;

    // The human skeleton node of a human bone (0-53), -1 when the avatar is not human, the bone is
    // out of range or the avatar lacks it.
    int GetHumanSkeletonNodeIndex(int bone) const;
    // The bone's frame, null when it has none.
    const rezizuv::Axes* GetBoneAxes(int bone) const;

    float GetAxisLength(int bone) const;
    Quaternionf GetPreRotation(int bone) const;
    Quaternionf GetPostRotation(int bone) const;
    Vector3f GetLimitSign(int bone) const;
    // The rotation three muscle values give the bone's frame, roll first.
    Quaternionf GetZYRoll(int bone, const Vector3f& muscles) const;
    // The rotation with its roll about the bone's frame removed, relative to the parent's rotation.
    Quaternionf GetZYPostQ(int bone, const Quaternionf& parentRotation, const Quaternionf& rotation) const;
    // Degrees into the limit of that muscle's axis; users are not told.
    void SetMuscleMinMax(int muscle, float minimum, float maximum);
    // 0 arm twist, 1 forearm twist, 2 upper-leg twist, 3 leg twist, 4 arm stretch, 5 leg stretch,
    // 6 feet spacing; other numbers and non-human avatars change nothing. Users are not told.
    void SetParameter(int parameter, float value);

private:
    rezizuv::Axes* FindBoneAxes(int bone) const;
    void NotifyUsers();

    rezizuv::memory::ChainedAllocator m_Allocator;
    rezizuv::AvatarConstant* m_Avatar;
    NameTable m_TOS;
    uint32_t m_AvatarSize;
    BackReferenceList m_ObjectUsers;
};

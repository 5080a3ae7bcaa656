/*
 * Carries AudioManager's settings through the binary reader, the binary writer and the type tree
 * builder. One hand-built byte block serves as both input and expected output: Read loads it into
 * a manager, Write serializes that manager for a chosen target, and the two vectors are compared
 * byte for byte. The last case checks the field names, types and order that the type tree reports
 * for the same settings.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "Tests/Runtime/Audio/AudioTestScope.h"

namespace
{
std::vector<uint8_t> Write(AudioManager& manager, int target)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0, target);
    transfer.GetCachedWriter().InitWrite(sink);
    manager.SerializeWrite(transfer);
    // The writer is cached, so EndWrite has to come before the vector is returned and compared.
    transfer.GetCachedWriter().EndWrite();
    return bytes;
}

void Read(AudioManager& manager, const std::vector<uint8_t>& bytes)
{
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    manager.SerializeRead(transfer);
    transfer.GetCachedReader().EndRead();
}

template <class T>
void Put(std::vector<uint8_t>& bytes, T value)
{
    // The offset is taken before the resize and data() is asked for after it, since growing may
    // move the storage. The speaker mode, after four floats, lands at offset 16.
    const size_t at = bytes.size();
    bytes.resize(at + sizeof value);
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// Volume, rolloff scale, speed of sound, doppler factor, speaker mode, DSP buffer size, then the
// disable switch padded to four bytes.
std::vector<uint8_t> StoredSettings()
{
    // Seven slots of four bytes make 28 bytes. The values all differ, so two fields read in the
    // wrong order would show.
    std::vector<uint8_t> bytes;
    Put(bytes, 0.25f);
    Put(bytes, 2.0f);
    Put(bytes, 300.0f);
    Put(bytes, 0.5f);
    Put(bytes, int32_t(5));
    Put(bytes, int32_t(512));
    bytes.insert(bytes.end(), {1, 0, 0, 0});
    return bytes;
}
}

TEST(AudioManagerTransfer, ReadsAllSevenFieldsAndWritesThemBack)
{
    AudioTestScope scope(AudioTestKit::Recording, false);
    AudioManager& manager = scope.Manager();
    const std::vector<uint8_t> stored = StoredSettings();
    Read(manager, stored);
    EXPECT_EQ(0.25f, manager.GetConfiguredVolume());
    EXPECT_EQ(2.0f, manager.GetRolloffScale());
    EXPECT_EQ(300.0f, manager.GetSpeedOfSound());
    EXPECT_EQ(0.5f, manager.GetDopplerFactor());
    EXPECT_EQ(5, manager.GetSpeakerMode());
    EXPECT_EQ(512, manager.GetDSPBufferSize());
    EXPECT_TRUE(manager.IsAudioDisabled());
    // The whole vector is compared, so the three padding bytes after the switch must be written as
    // zeros too.
    EXPECT_EQ(stored, Write(manager, BinaryWriteTransfer::kThisPlayerTarget));
}

TEST(AudioManagerTransfer, TargetWords18And20LeaveOutTheFourMiddleFields)
{
    AudioTestScope scope(AudioTestKit::Recording, false);
    AudioManager& manager = scope.Manager();
    const std::vector<uint8_t> stored = StoredSettings();
    Read(manager, stored);
    // The first 8 bytes are the volume and rolloff scale and the last 4 the switch, so the short
    // layout is 12 bytes.
    std::vector<uint8_t> shortLayout(stored.begin(), stored.begin() + 8);
    shortLayout.insert(shortLayout.end(), stored.end() - 4, stored.end());
    // 19 lies between the two shortened targets and keeps the full layout, so a plain range check
    // on the target would fail here.
    const struct
    {
        int target;
        bool shortened;
    } cases[] = {{18, true}, {20, true}, {19, false}, {9, false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.shortened ? shortLayout : stored, Write(manager, c.target)) << c.target;
}

TEST(AudioManagerTransfer, TheTypeTreeNamesTheFieldsInOrder)
{
    AudioTestScope scope(AudioTestKit::Recording, false);
    TypeTree root;
    TypeTreeTransfer transfer(0, root, &scope.Manager(), int(sizeof(AudioManager)));
    scope.Manager().SerializeTypeTree(transfer);
    std::vector<std::string> names;
    // Joining name and type lets one comparison check names, types, order and count.
    for (const TypeTree* child : root.m_Children)
        names.push_back(std::string(child->m_Name.c_str()) + ":" + child->m_Type.c_str());
    EXPECT_EQ((std::vector<std::string>{"m_Volume:float", "Rolloff Scale:float", "m_SpeedOfSound:float", "Doppler Factor:float",
                                        "Default Speaker Mode:int", "m_DSPBufferSize:int", "m_DisableAudio:bool"}),
              names);
    EXPECT_EQ("AudioManager", std::string(root.m_Type.c_str()));
    EXPECT_EQ(0x800, root.m_Children[0]->m_MetaFlag);
}

/*
 * Checks that InstallTexturesIntoPlayer connects the textures to two process-wide tables, the
 * quality receivers and the preload queue services, by calling through the tables and watching the
 * textures react. The fixture copies both tables before each test and writes them back afterwards,
 * so a test may install entries freely. A texture passed to AwakeAfterLoadThreaded stays pending
 * until processPendingTextureUploads runs.
 */
#include "Runtime/Textures/TextureClassRegistration.h"

#include "Runtime/Player/Preload/PreloadManager.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Tests/Runtime/Textures/TextureFixture.h"

namespace
{
class TextureModuleTest : public TextureFixture
{
protected:
    void SetUp() override
    {
        TextureFixture::SetUp();
        m_SavedReceivers = QualitySettings::GetReceivers();
        m_SavedPreload = GetPreloadQueueServices();
    }
    void TearDown() override
    {
        // Without this, the entries installed by one test would still be in place for the next
        // test in the same process.
        QualitySettings::SetReceivers(m_SavedReceivers);
        GetPreloadQueueServices() = m_SavedPreload;
        TextureFixture::TearDown();
    }
    QualityReceivers m_SavedReceivers;
    PreloadQueueServices m_SavedPreload;
};
} // namespace

TEST_F(TextureModuleTest, QualityLevelsAndLevelLoadsReachTheTextures)
{
    QualityReceivers other = {};
    // Set before the install, so the install must add its own entries to the table; overwriting
    // the whole struct would turn this one null.
    other.setLODBias = [](float) {};
    QualitySettings::SetReceivers(other);
    InstallTexturesIntoPlayer();
    const QualityReceivers& receivers = QualitySettings::GetReceivers();
    EXPECT_NE(nullptr, receivers.setLODBias) << "another module's entry stays";
    ASSERT_NE(nullptr, receivers.setMasterTextureLimit);
    ASSERT_NE(nullptr, receivers.setAnisotropicFilteringMode);
    receivers.setMasterTextureLimit(2, false);
    EXPECT_EQ(2, Texture::GetMasterTextureLimit());
    receivers.setAnisotropicFilteringMode(0);
    EXPECT_EQ(0, Texture::GetAnisotropicFiltering());

    // A texture read on a loading thread is queued, and the level load's step uploads it.
    Texture2D* texture = NewTexture(4, 4, kTexFormatRGBA32);
    texture->AwakeAfterLoadThreaded();
    EXPECT_FALSE(texture->IsUploaded());
    ASSERT_NE(nullptr, GetPreloadQueueServices().processPendingTextureUploads);
    GetPreloadQueueServices().processPendingTextureUploads();
    EXPECT_TRUE(texture->IsUploaded());
}

TEST_F(TextureModuleTest, ATextureDestroyedBeforeTheUploadStepLeavesItsQueue)
{
    InstallTexturesIntoPlayer();
    Texture2D* gone = NewTexture(4, 4, kTexFormatRGBA32);
    Texture2D* kept = NewTexture(4, 4, kTexFormatRGBA32);
    gone->AwakeAfterLoadThreaded();
    kept->AwakeAfterLoadThreaded();
    // Deleted while still queued, and queued ahead of the other texture, so the step can only
    // reach the second one properly if deletion removed the first.
    Delete(gone);
    // Under the address sanitizer, an upload through the freed texture fails here.
    GetPreloadQueueServices().processPendingTextureUploads();
    EXPECT_TRUE(kept->IsUploaded());
}

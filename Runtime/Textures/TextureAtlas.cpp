/*
 * Packs several 2D textures into one atlas by splitting its area into a binary tree, then copies
 * their mip levels in. PackTextures drops null and unreadable inputs, merges duplicates and hands
 * the rest to PackDistinct. That picks a format and size, places the items with AtlasNode::Insert
 * from the largest down, and retries with a larger atlas or smaller items when one does not fit.
 * Nodes belong to the tree of a single attempt, so the copying has to finish before that tree is
 * destroyed.
 */
#include "Runtime/Textures/TextureAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureUtility.h"

// Recurses into the first child and loops on to the second when that fails. A free leaf with too
// much room is split, and the loop continues in its new first child until the leftover is small
// enough. The returned node stays owned by the tree.
AtlasNode* AtlasNode::Insert(AtlasNode* node, int w, int h, int padding, bool align4)
{
    while (node != nullptr)
    {
        if (node->first != nullptr)
        {
            if (AtlasNode* placed = Insert(node->first.get(), w, h, padding, align4))
                return placed;
            node = node->second.get();
            continue;
        }
        // The half pixel absorbs float rounding: with padding 2, a leaf 32 wide takes 30 pixels,
        // as 30.5 is not below 30, but refuses 31.
        if (node->used || node->width - float(padding) + 0.5f < float(w) || node->height - float(padding) + 0.5f < float(h))
            return nullptr;
        const float slackX = node->width - float(w), slackY = node->height - float(h);
        // A leaf is taken whole when the leftover on both sides is at most twice the padding: 28 x
        // 28 with padding 2 in a 32 x 32 leaf leaves 4 and 4. With align4, leftovers under 4 also
        // pass, being less than a block.
        if ((2.0f * float(padding) >= slackX && 2.0f * float(padding) >= slackY) || (align4 && slackX < 4 && slackY < 4))
        {
            node->used = true;
            return node;
        }
        int ew = int(float(w + padding)), eh = int(float(h + padding));
        if (align4)
        {
            // A width of 30 becomes (30 + 3) / 4 * 4 = 32, where the second child starts. The
            // first child keeps its 30, and the 2 pixels between them stay unused.
            ew = (ew + 3) / 4 * 4;
            eh = (eh + 3) / 4 * 4;
        }
        node->first = std::make_unique<AtlasNode>();
        node->second = std::make_unique<AtlasNode>();
        AtlasNode& a = *node->first;
        AtlasNode& b = *node->second;
        // The cut goes across the side with more room. An item of 30 x 14 with padding 2 in a 64 x
        // 64 leaf leaves 34 and 50, so the first cut is at y = 16, and the next pass cuts that 64
        // x 16 strip at x = 32.
        if (slackX > slackY)
        {
            a.x = node->x, a.y = node->y, a.width = float(w + padding), a.height = node->height;
            b.x = node->x + float(ew), b.y = node->y, b.width = node->x + node->width - (node->x + float(ew)), b.height = node->height;
        }
        else
        {
            a.x = node->x, a.y = node->y, a.width = node->width, a.height = float(h + padding);
            b.x = node->x, b.y = node->y + float(eh), b.width = node->width, b.height = node->y + node->height - (node->y + float(eh));
        }
        node = node->first.get();
    }
    return nullptr;
}

namespace
{
// The values equal those of the texture formats, because PackDistinct casts the kind to
// TextureFormat when it creates the atlas.
enum AtlasKind
{
    kAtlasDXT1 = kTexFormatDXT1,
    kAtlasDXT5 = kTexFormatDXT5,
    kAtlasUncompressed = kTexFormatARGB32
};

// Width and height are the packed size, which can be smaller than the texture's own. The node must
// not be read once its attempt's tree is gone, while the rectangle is the result that outlives it.
struct PackItem
{
    Texture2D* texture;
    int width, height;
    AtlasNode* node;
    Rectf rect;
};

// Halves a side that exceeds the maximum; true when it was halved.
bool HalveToFit(int& side, int maximum)
{
    if (side <= maximum || side < 5)
        return false;
    // With a maximum of 256, a side of 1000 goes to 500 and then to 250.
    for (;;)
    {
        const int before = side;
        side /= 2;
        if (!(side > maximum && before > 9))
            break;
    }
    return true;
}

// Moves whole 4 x 4 blocks and cannot scale, so it runs only when no item was resized; resizing
// turns the atlas uncompressed.
void CopyCompressed(Texture2D& atlas, const PackItem& item, int atlasMipCount, AtlasKind kind)
{
    Texture2D& texture = *item.texture;
    const int levels = std::min(texture.HasMipMap() ? texture.GetMipmapCount() : 1, atlasMipCount);
    if (texture.GetRawImageData() == nullptr)
    {
        ErrorString(FormatString("Could not read texture data for texture '%s'. Make sure that Read/Write access is enabled in the texture "
                                 "importer advanced settings\n",
                                 texture.GetName()));
        return;
    }
    int x = int(item.node->x), y = int(item.node->y);
    int nodeWidth = int(item.node->width), nodeHeight = int(item.node->height);
    int textureWidth = texture.GetDataWidth(), textureHeight = texture.GetDataHeight();
    int atlasWidth = atlas.GetDataWidth(), atlasHeight = atlas.GetDataHeight();
    const int blockBytes = kind == kAtlasDXT1 ? 8 : 16;
    for (int level = 0; level < levels; ++level)
    {
        const uint8_t* source = texture.GetRawImageData() + texture.GetLevelOffset(level);
        // Offsets count blocks, not pixels: at x = 32, y = 16 in a DXT1 atlas 256 wide, the block
        // index is 4 * 64 + 8 = 264, which is 2112 bytes in.
        uint8_t* destination = atlas.GetRawImageData() + atlas.GetLevelOffset(level) +
                               (size_t(y / 4) * size_t((atlasWidth + 3) / 4) + size_t(x / 4)) * size_t(blockBytes);
        // The formats differ just for a DXT1 texture in a DXT5 atlas, since a single DXT5 input
        // already raises the kind to DXT5.
        if (texture.GetTextureFormat() == atlas.GetTextureFormat())
            CopyCompressedBlocks(atlas.GetTextureFormat(), source, textureWidth, textureHeight, destination, atlasWidth, atlasHeight - y,
                                 false);
        else
            ExpandDXT1BlocksToDXT5(source, textureWidth, textureHeight, destination, atlasWidth);
        // Tested before halving, because a node under 8 pixels would be smaller than a block in
        // the next level. The position matters too: x = 8 becomes 4 and then 2, which lies inside
        // a block, so that node gets levels 0 and 1 only.
        const bool stop = nodeWidth < 8 || nodeHeight < 8;
        x /= 2, y /= 2, nodeWidth /= 2, nodeHeight /= 2;
        textureWidth = std::max(4, textureWidth / 2), textureHeight = std::max(4, textureHeight / 2);
        atlasWidth = std::max(4, atlasWidth / 2), atlasHeight = std::max(4, atlasHeight / 2);
        if (stop || x % 4 != 0 || y % 4 != 0)
            break;
    }
}

void CopyUncompressed(Texture2D& atlas, const PackItem& item, int atlasMipCount, int padding, ImageBuffer& scratch)
{
    Texture2D& texture = *item.texture;
    const int levels = std::min(texture.HasMipMap() ? texture.GetMipmapCount() : 1, atlasMipCount);
    for (int level = 0; level < levels; ++level)
    {
        PixelImageRef atlasLevel;
        if (!atlas.GetImageView(atlasLevel, 0, level))
            return;
        const int x = int(item.node->x) >> level, y = int(item.node->y) >> level;
        // The node's side less the padding is capped by the item's: 32 - 2 = 30 against 28 gives
        // 28, then 14 at level 1.
        const int width = std::max(1, std::min(std::max(1, int(item.node->width) - padding), item.width) >> level);
        const int height = std::max(1, std::min(std::max(1, int(item.node->height) - padding), item.height) >> level);
        const PixelImageRef destination = PixelImageRef::SubImage(atlasLevel, x, y, width, height);
        PixelImageRef source;
        // When the texture offers no direct view of a level, it is extracted into the scratch
        // image at that level's size. A failed extraction skips this level and goes on with the
        // next.
        if (!texture.GetImageView(source, 0, level))
        {
            scratch.SetDimensions(std::max(1, item.width >> level), std::max(1, item.height >> level), kTexFormatRGBA32, false);
            if (!texture.ExtractImage(scratch, 0))
                continue;
            source = scratch;
        }
        const bool sameSize = source.GetWidth() == destination.GetWidth() && source.GetHeight() == destination.GetHeight();
        destination.BlitFrom(source, sameSize ? kBlitCopy : kBlitBilinear);
    }
}

// The packer over distinct textures; fills each item's rectangle.
bool PackDistinct(Texture2D& atlas, std::vector<PackItem>& items, int maximum, int padding, int creationFlags)
{
    maximum = std::max(maximum, 8);
    AtlasKind kind = kAtlasDXT1;
    bool anyMips = false, allMips = true;
    int64_t area = 0;
    for (PackItem& item : items)
    {
        item.width = item.texture->GetDataWidth();
        item.height = item.texture->GetDataHeight();
        const bool halvedX = HalveToFit(item.width, maximum);
        const bool halvedY = HalveToFit(item.height, maximum);
        const TextureFormat format = item.texture->GetTextureFormat();
        // The kind only climbs, from DXT1 to DXT5 to uncompressed, so one resized or differently
        // encoded item decides for the whole atlas.
        if (halvedX || halvedY || (format != kTexFormatDXT1 && format != kTexFormatDXT5))
            kind = kAtlasUncompressed;
        else if (format == kTexFormatDXT5 && kind == kAtlasDXT1)
            kind = kAtlasDXT5;
        anyMips = anyMips || item.texture->HasMipMap();
        allMips = allMips && item.texture->HasMipMap();
        area += int64_t(item.width) * item.height;
    }
    if (anyMips && !allMips)
        kind = kAtlasUncompressed;
    // Every input without an area would give an atlas width of 0.
    if (area <= 0)
        return false;

    std::vector<PackItem*> order;
    for (PackItem& item : items)
        order.push_back(&item);
    // Large items go first, while big areas are still free, and equal areas keep their input
    // order. Only the pointers are sorted, since PackTextures finds its results by index in items.
    std::stable_sort(order.begin(), order.end(),
                     [](const PackItem* a, const PackItem* b) { return int64_t(a->width) * a->height > int64_t(b->width) * b->height; });

    // The first guess is close to square: four 100 x 100 items cover 40000 pixels, whose root 200
    // rounds up to 256, and 40000 / 256 = 156 also gives 256, if the maximum allows it.
    int width = std::min<int64_t>(maximum, NextPowerOfTwo(uint32_t(std::sqrt(double(area)))));
    int height = int(std::min<int64_t>(maximum, NextPowerOfTwo(uint32_t(std::min<int64_t>(area / width, INT32_MAX)))));
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        AtlasNode root;
        root.width = float(width);
        root.height = float(height);
        bool placedAll = true;
        for (PackItem* item : order)
        {
            item->node = AtlasNode::Insert(&root, item->width, item->height, padding, kind != kAtlasUncompressed);
            if (item->node == nullptr)
            {
                placedAll = false;
                break;
            }
        }
        if (placedAll)
        {
            const float W = float(width), H = float(height);
            for (PackItem& item : items)
            {
                const float x = item.node->x, y = item.node->y;
                // Fractions of the atlas, without the padding: an item 64 wide at x = 128 in an
                // atlas 256 wide gets x 0.5 and width 0.25.
                item.rect = Rectf(x / W, y / H, (float(item.width) + x) / W - x / W, (float(item.height) + y) / H - y / H);
            }
            const int flags = (anyMips ? Texture2D::kInitMipMaps : 0) | creationFlags;
            if (!atlas.InitTexture(width, height, TextureFormat(kind), flags, 1, 0))
                return false;
            std::memset(atlas.GetRawImageData(), 0, size_t(atlas.GetImageSize()));
            const int atlasMips = atlas.HasMipMap() ? atlas.GetMipmapCount() : 1;
            ImageBuffer scratch;
            for (PackItem& item : items)
            {
                if (kind == kAtlasUncompressed)
                    CopyUncompressed(atlas, item, atlasMips, padding, scratch);
                else
                    CopyCompressed(atlas, item, atlasMips, kind);
            }
            return true;
        }
        // At full size the items shrink instead. A lone 256 x 256 texture with maximum 256 and
        // padding 2 does not fit, becomes 192 x 192 and is placed on the next attempt, now
        // uncompressed because its pixels must be scaled. Below the maximum, the shorter side is
        // doubled.
        if (width == maximum && height == maximum)
        {
            for (PackItem& item : items)
                if (item.width > 4 && item.height > 4)
                {
                    item.width = item.width * 3 / 4;
                    item.height = item.height * 3 / 4;
                }
            kind = kAtlasUncompressed;
        }
        else if (width == maximum)
            height = std::min(maximum, height * 2);
        else if (height == maximum)
            width = std::min(maximum, width * 2);
        else if (width >= height)
            height = std::min(maximum, height * 2);
        else
            width = std::min(maximum, width * 2);
    }
    return false;
}
} // namespace

bool Texture2D::PackTextures(int maximumAtlasSize, Texture2D* const* textures, int count, Rectf* rects, int padding, bool upload,
                             bool makeNoLongerReadable)
{
    const int maximum = std::min(maximumAtlasSize, g_GraphicsCaps.maxTextureSize);
    std::vector<PackItem> distinct;
    // An index into distinct, or -1 for an input that was skipped.
    std::vector<int> slot(size_t(std::max(count, 0)), -1);
    for (int i = 0; i < count; ++i)
    {
        Texture2D* texture = textures[i];
        if (texture == nullptr)
            continue;
        // Pixels scripts may not read do not reach an atlas that they can read.
        if (!texture->GetReadAllowed())
        {
            LogTextureNotReadable(*texture);
            continue;
        }
        // Repeated textures share one item: inputs A, B, A get slots 0, 1, 0, so both uses of A
        // receive the same rectangle.
        int found = -1;
        for (size_t k = 0; k < distinct.size(); ++k)
            if (distinct[k].texture == texture)
                found = int(k);
        if (found < 0)
        {
            found = int(distinct.size());
            distinct.push_back(PackItem{texture, 0, 0, nullptr, Rectf()});
        }
        slot[size_t(i)] = found;
    }
    // With no usable input the atlas is not recreated, yet the call still succeeds and the
    // rectangles are all zero. When packing fails, rects is left unwritten.
    if (!distinct.empty())
    {
        if (!PackDistinct(*this, distinct, maximum, padding, upload ? 0 : kInitKeepPrevious))
            return false;
    }
    for (int i = 0; i < count; ++i)
        rects[i] = slot[size_t(i)] >= 0 ? distinct[size_t(slot[size_t(i)])].rect : Rectf(0, 0, 0, 0);
    if (upload)
    {
        // A compressed atlas keeps the levels copied block by block; an uncompressed one has them
        // rebuilt from its packed pixels.
        if (!IsCompressedTextureFormat(m_TextureFormat))
            RebuildMipMap();
        if (makeNoLongerReadable)
            MakeNoLongerReadable();
        AwakeAfterLoad(0);
    }
    return true;
}

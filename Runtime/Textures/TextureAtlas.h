#pragma once
// The packing tree of Texture2D::PackTextures: every inner node splits its area in two, a used
// leaf holds one texture. Positions and sizes are in atlas pixels.

#include <memory>

struct AtlasNode
{
    std::unique_ptr<AtlasNode> first;
    std::unique_ptr<AtlasNode> second;
    float x = 0, y = 0, width = 0, height = 0;
    bool used = false;

    // The leaf the w x h rectangle (plus padding) went to, or null when it fits nowhere. With
    // align4 the splits fall on multiples of 4 pixels, as compressed blocks need.
    static AtlasNode* Insert(AtlasNode* node, int w, int h, int padding, bool align4);
};

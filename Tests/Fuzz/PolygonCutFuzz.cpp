// libFuzzer target over the 2D polygon collider's cutting of its outline into convex pieces
// (DecomposePolygon): the outline arrives in scenes and bundles, and a script can set any points.
// The input is a path count, then for each path a point count and that many pairs of floats, and
// a 2D scale and turn for the body's matrix; every bit pattern a float can take is allowed.
//
// Seeds: run once with VARAV_FUZZ_SEED_DIR=<folder> set to write a square, a star, a comb and a
// polygon with a hole there.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/Polygon2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"

namespace
{
void Quiet(const char*, const char*, LogType) {}

struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    template <class T>
    T Take(T fallback)
    {
        if (at + sizeof(T) > size)
            return fallback;
        T value;
        std::memcpy(&value, data + at, sizeof(T));
        at += sizeof(T);
        return value;
    }
};

void Put(std::vector<uint8_t>& out, const void* value, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(value);
    out.insert(out.end(), bytes, bytes + size);
}

std::vector<uint8_t> Encode(const std::vector<std::vector<float>>& paths, float scale, float turn)
{
    std::vector<uint8_t> out;
    const uint8_t count = uint8_t(paths.size());
    Put(out, &count, 1);
    for (const std::vector<float>& path : paths)
    {
        const uint16_t points = uint16_t(path.size() / 2);
        Put(out, &points, 2);
        Put(out, path.data(), path.size() * sizeof(float));
    }
    Put(out, &scale, 4);
    Put(out, &turn, 4);
    return out;
}

void WriteSeed(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes)
{
    if (FILE* file = std::fopen((folder + "/" + name).c_str(), "wb"))
    {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

void WriteSeeds(const std::string& folder)
{
    WriteSeed(folder, "square", Encode({{-1, -1, -1, 1, 1, 1, 1, -1}}, 1, 0));
    std::vector<float> star, comb;
    for (int i = 0; i < 10; ++i)
    {
        const float r = i % 2 == 0 ? 2.0f : 0.7f;
        star.push_back(r * std::cos(float(i) * 0.6283f));
        star.push_back(r * std::sin(float(i) * 0.6283f));
    }
    for (int i = 0; i < 12; ++i)
    {
        comb.push_back(float(i) * 0.5f);
        comb.push_back(i % 2 == 0 ? 0.0f : 3.0f);
    }
    comb.insert(comb.end(), {6.0f, -1.0f, 0.0f, -1.0f});
    WriteSeed(folder, "star", Encode({star}, 1.5f, 0.3f));
    WriteSeed(folder, "comb", Encode({comb}, 0.01f, 1.0f));
    WriteSeed(folder, "hole", Encode({{-4, -4, -4, 4, 4, 4, 4, -4}, {-1, -1, 1, -1, 1, 1, -1, 1}}, 1, 0));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetLogMessageCallback(&Quiet);
    if (const char* folder = std::getenv("VARAV_FUZZ_SEED_DIR"))
        WriteSeeds(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in{data, size};
    Polygon2D polygon;
    const int paths = in.Take<uint8_t>(0) % 5;
    polygon.SetPathCount(paths);
    for (int p = 0; p < paths; ++p)
    {
        // Up to 512 points a path: more only costs time.
        const size_t count = in.Take<uint16_t>(0) % 513;
        Polygon2D::TPath& path = polygon.GetWritablePath(p);
        for (size_t i = 0; i < count && in.at + 8 <= size; ++i)
        {
            const float x = in.Take<float>(0.0f), y = in.Take<float>(0.0f);
            path.push_back(Vector2f(x, y));
        }
    }
    const float scale = in.Take<float>(1.0f), turn = in.Take<float>(0.0f);
    Matrix4x4f matrix;
    matrix.SetIdentity();
    matrix.Get(0, 0) = scale * std::cos(turn);
    matrix.Get(0, 1) = -scale * std::sin(turn);
    matrix.Get(1, 0) = scale * std::sin(turn);
    matrix.Get(1, 1) = scale * std::cos(turn);
    std::vector<const b2Shape*> shapes;
    b2PolygonShape* storage = PolygonColliderBase2D::DecomposePolygon(polygon, matrix, shapes);
    PolygonColliderBase2D::FreeShapes(storage);
    return 0;
}

// VaravEngine.TerrainData: the heightmap, the detail, splat and tree databases of a terrain asset.
// Every call first resolves the managed terrain data (a null, destroyed or foreign object raises
// System.NullReferenceException with an empty message). Rectangles that would reach outside an
// array raise System.ArgumentException before anything is read or written.

#include <cstdint>
#include <cstring>
#include <vector>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedArrays.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Terrain/Scripting/TerrainBindings.h"
#include "Runtime/Terrain/Scripting/TerrainScriptingSupport.h"
#include "Runtime/Terrain/Scripting/TreePrototypeConversion.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
using namespace TerrainScripting;

// Class ID that set_physicMaterial asks for when it looks up the engine object behind a script's
// material. The heightmap keeps the result as a plain Object reference, so this ID is the type
// test made on this side.
const int kPhysicMaterialClassID = 134;
// One message for GetHeights and both height setters, since CheckHeightRectangle raises for all
// three.
const char kOutOfBoundsHeights[] = "Trying to access out-of-bounds terrain height information.";

// The way from a script's terrain data to the native one. It raises instead of answering null, so
// callers use the reference at once. A call that needs other arguments checked as well resolves
// this one first, which decides the exception a script sees when both are bad.
VARAV_RAISES_MANAGED_EXCEPTION TerrainData& Self(MonoObject* self)
{
    return ResolveManagedObjectWrapperOrRaise<TerrainData>(self);
}

// Uses the resolver without the raising form, so the user object is not held to the rule Self
// applies to the terrain data. The three user calls hand on whatever it answers.
Varav::GameObject* UserOf(MonoObject* user)
{
    return ResolveManagedObjectWrapper<Varav::GameObject>(user);
}

// The rule GetHeights and both height setters apply, in 64 bits so that no sum wraps; a negative
// size would give no array to fill.
VARAV_RAISES_MANAGED_EXCEPTION void CheckHeightRectangle(const Heightmap& map, int x, int y, int width, int height)
{
    // Right and top are one past the last sample. On a map 513 wide, x 500 with width 13 gives 513
    // and passes, while width 14 gives 514 and raises. With x 2147483647 and width 1 a 32-bit sum
    // would turn negative; here it is 2147483648 and fails the upper limit.
    const int64_t right = int64_t(x) + width, top = int64_t(y) + height;
    // Zero sizes pass, even at x equal to the map's width, so callers must handle an empty
    // rectangle themselves. Negative sizes have to stop here because the callers cast them to
    // unsigned array lengths.
    if (x < 0 || y < 0 || width < 0 || height < 0 || right < 0 || top < 0 || right > map.GetWidth() ||
        top > map.GetHeight())
        RaiseArgumentException("%s", kOutOfBoundsHeights);
}

// DetailPrototype as the engine assembly lays it out.
struct DetailPrototypeLayout
{
    // The class the offsets were read from, and the key that tells DetailLayout whether they still
    // hold.
    MonoClass* klass = nullptr;
    // Byte offsets into the managed object; a negative one means the field was not found.
    int prototype = -1, prototypeTexture = -1, healthyColor = -1, dryColor = -1;
    int minWidth = -1, maxWidth = -1, minHeight = -1, maxHeight = -1, noiseSpread = -1, bendFactor = -1;
    int renderMode = -1, usePrototypeMesh = -1;
    // True only when each field was found. The record converters test this once and then use the
    // offsets unchecked.
    bool valid = false;
};

// Looks up the field offsets once per managed class and keeps them in a function static. The class
// pointer is compared on each call, so when the class table answers another class the offsets are
// read again. The reference returned is to that one static, which a later call may refill.
const DetailPrototypeLayout& DetailLayout()
{
    static DetailPrototypeLayout layout;
    MonoClass* klass = GetMonoManager().GetClassTable().GetClass(kManagedDetailPrototypeIndex);
    // Also covers a class that was never there: the fresh layout has a null class too, so null
    // equals null and the layout comes back with valid still false.
    if (klass == layout.klass)
        return layout;
    // Clears the offsets of the former class before anything can return. Without it, a class that
    // has gone away would leave valid true over stale offsets.
    layout = DetailPrototypeLayout();
    layout.klass = klass;
    if (klass == nullptr)
        return layout;
    // Paired with the names below by position. A new field needs an entry at the same place in
    // both arrays, a member in the layout, and a line in both DetailToManaged and
    // DetailFromManaged.
    int* fields[] = {&layout.prototype, &layout.prototypeTexture, &layout.healthyColor, &layout.dryColor,
                     &layout.minWidth, &layout.maxWidth, &layout.minHeight, &layout.maxHeight,
                     &layout.noiseSpread, &layout.bendFactor, &layout.renderMode, &layout.usePrototypeMesh};
    const char* names[] = {"m_Prototype", "m_PrototypeTexture", "m_HealthyColor", "m_DryColor", "m_MinWidth",
                           "m_MaxWidth", "m_MinHeight", "m_MaxHeight", "m_NoiseSpread", "m_BendFactor",
                           "m_RenderMode", "m_UsePrototypeMesh"};
    // Starts true and is lowered by the first missing field; the loop still runs on to the end.
    // Offsets 16, 24, -1, 40 would leave valid false although three fields were found.
    layout.valid = true;
    for (size_t i = 0; i < sizeof(names) / sizeof(names[0]); ++i)
    {
        *fields[i] = ManagedFieldOffset(klass, names[i]);
        layout.valid = layout.valid && *fields[i] >= 0;
    }
    return layout;
}

// The same scheme as DetailPrototypeLayout for the splat prototype: offsets, the class they belong
// to, and one flag for all of them.
struct SplatPrototypeLayout
{
    MonoClass* klass = nullptr;
    int texture = -1, normalMap = -1, tileSize = -1, tileOffset = -1;
    bool valid = false;
};

// Caches like DetailLayout, keyed by the class pointer. With four fields the offsets are read one
// by one, so a new field must also be added to the test that sets valid, or a missing one would go
// unnoticed.
const SplatPrototypeLayout& SplatLayout()
{
    static SplatPrototypeLayout layout;
    MonoClass* klass = GetMonoManager().GetClassTable().GetClass(kManagedSplatPrototypeIndex);
    if (klass == layout.klass)
        return layout;
    // Back to negative offsets and valid false, so that the return for a null class below cannot
    // hand out the former class's offsets.
    layout = SplatPrototypeLayout();
    layout.klass = klass;
    if (klass == nullptr)
        return layout;
    layout.texture = ManagedFieldOffset(klass, "m_Texture");
    layout.normalMap = ManagedFieldOffset(klass, "m_NormalMap");
    layout.tileSize = ManagedFieldOffset(klass, "m_TileSize");
    layout.tileOffset = ManagedFieldOffset(klass, "m_TileOffset");
    layout.valid = layout.texture >= 0 && layout.normalMap >= 0 && layout.tileSize >= 0 && layout.tileOffset >= 0;
    return layout;
}

// Reads an object field of a managed record as a native reference. The class ID asked for is T's
// own, and the static_cast rests on that: asking for another class here would make the cast wrong.
// No engine object gives a null reference.
template <class T>
PPtr<T> ReferenceIn(MonoObject* managed, int offset)
{
    Object* object = GetEngineObjectOfManagedObject(ReadManagedReference(managed, offset), T::GetClassIDStatic());
    return PPtr<T>(object != nullptr ? static_cast<T*>(object) : nullptr);
}

// Fills one managed detail prototype. The caller must have seen valid true, since a negative
// offset would write outside the object. The width of each write follows the type of the record's
// member, so changing a member's type in DetailPrototype also changes the bytes written into the
// managed object.
void DetailToManaged(const DetailPrototypeLayout& l, const DetailPrototype& p, MonoObject* m)
{
    WriteManagedReference(m, l.prototype, ManagedWrapperOf(p.prototype));
    WriteManagedReference(m, l.prototypeTexture, ManagedWrapperOf(p.prototypeTexture));
    WriteManagedValue(m, l.healthyColor, p.healthyColor);
    WriteManagedValue(m, l.dryColor, p.dryColor);
    WriteManagedValue(m, l.minWidth, p.minWidth);
    WriteManagedValue(m, l.maxWidth, p.maxWidth);
    WriteManagedValue(m, l.minHeight, p.minHeight);
    WriteManagedValue(m, l.maxHeight, p.maxHeight);
    WriteManagedValue(m, l.noiseSpread, p.noiseSpread);
    WriteManagedValue(m, l.bendFactor, p.bendFactor);
    WriteManagedValue(m, l.renderMode, p.renderMode);
    WriteManagedValue(m, l.usePrototypeMesh, p.usePrototypeMesh);
}

// The lightmap factor is not carried: a prototype from a script keeps the default.
void DetailFromManaged(const DetailPrototypeLayout& l, MonoObject* m, DetailPrototype& p)
{
    // The two references are looked up by class, the game object for the mesh and the texture for
    // the grass; each may end up null. The value reads below name their types, which must agree
    // both with the managed field and with what DetailToManaged writes, or a prototype would not
    // survive a trip to a script and back.
    p.prototype = ReferenceIn<Varav::GameObject>(m, l.prototype);
    p.prototypeTexture = ReferenceIn<Texture2D>(m, l.prototypeTexture);
    p.healthyColor = ReadManagedValue<ColorRGBAf>(m, l.healthyColor);
    p.dryColor = ReadManagedValue<ColorRGBAf>(m, l.dryColor);
    p.minWidth = ReadManagedValue<float>(m, l.minWidth);
    p.maxWidth = ReadManagedValue<float>(m, l.maxWidth);
    p.minHeight = ReadManagedValue<float>(m, l.minHeight);
    p.maxHeight = ReadManagedValue<float>(m, l.maxHeight);
    p.noiseSpread = ReadManagedValue<float>(m, l.noiseSpread);
    p.bendFactor = ReadManagedValue<float>(m, l.bendFactor);
    p.renderMode = ReadManagedValue<int>(m, l.renderMode);
    p.usePrototypeMesh = ReadManagedValue<int>(m, l.usePrototypeMesh);
}

// The splat counterpart of DetailToManaged, with the same need for a valid layout. Textures go out
// as their managed wrappers, the tile size and offset as raw two-float values.
void SplatToManaged(const SplatPrototypeLayout& l, const SplatPrototype& p, MonoObject* m)
{
    WriteManagedReference(m, l.texture, ManagedWrapperOf(p.texture));
    WriteManagedReference(m, l.normalMap, ManagedWrapperOf(p.normalMap));
    WriteManagedValue(m, l.tileSize, p.tileSize);
    WriteManagedValue(m, l.tileOffset, p.tileOffset);
}

// Assigns just these four fields. RecordsFromManaged passes in a freshly defaulted record, so any
// other member of SplatPrototype keeps its default instead of the value the terrain had before.
void SplatFromManaged(const SplatPrototypeLayout& l, MonoObject* m, SplatPrototype& p)
{
    p.texture = ReferenceIn<Texture2D>(m, l.texture);
    p.normalMap = ReferenceIn<Texture2D>(m, l.normalMap);
    p.tileSize = ReadManagedValue<Vector2f>(m, l.tileSize);
    p.tileOffset = ReadManagedValue<Vector2f>(m, l.tileOffset);
}

// A new array with a new, filled object per record; null without the managed class.
template <class Record, class Layout>
MonoArray* RecordsToManaged(const Layout& layout, const std::vector<Record>& records,
                            void (*convert)(const Layout&, const Record&, MonoObject*))
{
    // Without a usable layout a script gets null; a terrain that merely has no prototypes gets an
    // array of length zero.
    if (!layout.valid)
        return nullptr;
    MonoArray* array = NewManagedArray(layout.klass, records.size());
    for (size_t i = 0; i < records.size(); ++i)
    {
        // mono_object_new only allocates. The init call after it runs the parameterless
        // constructor, and it has to come before the conversion, or the constructor's own field
        // values would overwrite the ones just written.
        MonoObject* element = mono_object_new(mono_domain_get(), layout.klass);
        mono_runtime_object_init(element);
        convert(layout, records[i], element);
        ManagedArraySetObject(array, i, element);
    }
    return array;
}

// Emptied, then one default record per element converted in place; null elements stay default.
template <class Record, class Layout>
void RecordsFromManaged(const Layout& layout, MonoArray* array, std::vector<Record>& records,
                        void (*convert)(const Layout&, MonoObject*, Record&))
{
    // Clearing first makes the resize below build each record anew. A resize alone would keep the
    // old contents of the records that were already there.
    records.clear();
    // A null array counts as length zero, so it yields an empty list.
    const uintptr_t count = ManagedArrayLengthOrZero(array);
    records.resize(size_t(count));
    // Leaves the list at the length of the array with default records, so the count is right even
    // when no field can be read.
    if (!layout.valid)
        return;
    for (uintptr_t i = 0; i < count; ++i)
        if (MonoObject* element = ManagedArrayGetObject(array, i))
            convert(layout, element, records[size_t(i)]);
}

// VaravEngine.TerrainData

void TerrainData_Internal_Create(MonoObject* self)
{
    // Self is not used here: the managed object has no native side yet, and this call makes it.
    // The instance ID, the empty heightmap and the wrapper link are all in place before
    // AwakeAfterLoad runs last, so the awake step sees a complete object.
    TerrainData* data = ProduceObject<TerrainData>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(data);
    data->GetHeightmap().SetResolution(0);
    AttachManagedWrapper(ToManagedWrapper(self), data);
    data->AwakeAfterLoad(4);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean TerrainData_HasUser(MonoObject* self, MonoObject* user)
{
    // A native bool is turned into Mono's own boolean type on the way out, as in the other calls
    // that answer yes or no.
    return BoolToManaged(Self(self).HasUser(UserOf(user)));
}
VARAV_RAISES_MANAGED_EXCEPTION void TerrainData_AddUser(MonoObject* self, MonoObject* user)
{
    Self(self).AddUser(UserOf(user));
}
VARAV_RAISES_MANAGED_EXCEPTION void TerrainData_RemoveUser(MonoObject* self, MonoObject* user)
{
    Self(self).RemoveUser(UserOf(user));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* TerrainData_get_physicMaterial(MonoObject* self)
{
    // The heightmap holds a reference, not a pointer. It is resolved on each read, and the script
    // receives the managed wrapper of what it finds.
    return ManagedWrapperOf(Self(self).GetHeightmap().GetDefaultPhysicMaterial().Deref());
}
VARAV_RAISES_MANAGED_EXCEPTION void TerrainData_set_physicMaterial(MonoObject* self, MonoObject* material)
{
    TerrainData& data = Self(self);
    // The lookup takes the class ID by number because the material is handled here only as an
    // Object; no native physic material type is needed.
    data.GetHeightmap().SetDefaultPhysicMaterial(PPtr<Object>(GetEngineObjectOfManagedObject(material, kPhysicMaterialClassID)));
}

VARAV_RAISES_MANAGED_EXCEPTION int TerrainData_get_heightmapWidth(MonoObject* self) { return Self(self).GetHeightmap().GetWidth(); }
VARAV_RAISES_MANAGED_EXCEPTION int TerrainData_get_heightmapHeight(MonoObject* self) { return Self(self).GetHeightmap().GetHeight(); }
// The resolution is the heightmap's width, so this and get_heightmapWidth give the same number.
VARAV_RAISES_MANAGED_EXCEPTION int TerrainData_get_heightmapResolution(MonoObject* self) { return Self(self).GetHeightmap().GetWidth(); }
VARAV_RAISES_MANAGED_EXCEPTION void TerrainData_set_heightmapResolution(MonoObject* self, int value)
{
    Self(self).GetHeightmap().SetResolution(value);
}
// Returned by value, while the size below goes through a pointer. Each form has to match how the
// managed method is declared, so the two cannot be swapped on this side alone.
VARAV_RAISES_MANAGED_EXCEPTION Vector3f TerrainData_get_heightmapScale(MonoObject* self) { return Self(self).GetHeightmap().GetScale(); }
VARAV_RAISES_MANAGED_EXCEPTION void TerrainData_INTERNAL_get_size(MonoObject* self, Vector3f* value)
{
    *value = Self(self).GetHeightmap().GetSize();
}
VARAV_RAISES_MANAGED_EXCEPTION void TerrainData_INTERNAL_set_size(MonoObject* self, const Vector3f* value)
{
    Self(self).GetHeightmap().SetSize(*value);
}

VARAV_RAISES_MANAGED_EXCEPTION float TerrainData_GetHeight(MonoObject* self, int x, int y) { return Self(self).GetHeightmap().GetHeight(x, y); }
VARAV_RAISES_MANAGED_EXCEPTION float TerrainData_GetInterpolatedHeight(MonoObject* self, float x, float y)
{
    return Self(self).GetHeightmap().GetInterpolatedHeight(x, y);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* TerrainData_GetHeights(MonoObject* self, int x, int y, int width, int height)
{
    // The rectangle is checked before the array is made, so a bad request allocates nothing.
    Heightmap& map = Self(self).GetHeightmap();
    CheckHeightRectangle(map, x, y, width, height);
    // Rows come first. Managed arrays are row-major, so for width 3 and height 2 the element [1,
    // 2] is float number 1 * 3 + 2 = 5, the last of six. The casts rely on the check above: a
    // width of -1 would become a huge length.
    const uintptr_t lengths[2] = {uintptr_t(height), uintptr_t(width)};
    MonoArray* heights = NewManaged2DArray(lengths, mono_get_single_class());
    // An empty rectangle still gives an array of the requested shape, but there is no first
    // element whose address could be taken.
    if (width > 0 && height > 0)
        map.GetHeights(x, y, width, height, reinterpret_cast<float*>(ManagedArrayElementAddress(heights, 0, sizeof(float))));
    return heights;
}

// The heights are [height, width]; anything else would be read past its end or misplaced.
VARAV_RAISES_MANAGED_EXCEPTION void SetHeightsChecked(MonoObject* self, int x, int y, int width, int height, MonoArray* heights,
                                                      bool delayed)
{
    // Shared by both height setters. Terrain data, rectangle and array shape are all checked
    // before the first write, so a call that raises there leaves the heightmap as it was.
    TerrainData& data = Self(self);
    Heightmap& map = data.GetHeightmap();
    CheckHeightRectangle(map, x, y, width, height);
    // A rectangle of width 3 and height 2 needs [2, 3]. An array of [3, 2] also holds six floats
    // but would put them in the wrong places, so the shape is tested and not just the length.
    const int64_t shape[2] = {height, width};
    RequireManagedArrayShape(heights, 2, shape, "The heights array must be [height, width] of the rectangle.");
    // Comes after the shape test, so an empty rectangle still needs a matching array. It then
    // changes nothing and leaves the trees alone too.
    if (width == 0 || height == 0)
        return;
    map.SetHeights(x, y, width, height, reinterpret_cast<const float*>(ManagedArrayElementAddress(heights, 0, sizeof(float))),
                   delayed);
    // Tree positions depend on the heights, so they are recalculated after the write, never
    // before. The delayed form skips this: trees keep their positions until a script calls
    // RecalculateTreePositions or sets heights without delay.
    if (!delayed)
        data.GetTreeDatabase().RecalculateTreePositions();
}
VARAV_RAISES_MANAGED_EXCEPTION void TerrainData_Internal_SetHeights(MonoObject* self, int x, int y, int width, int height,
                                                                    MonoArray* heights)
{
    SetHeightsChecked(self, x, y, width, height, heights, false);
}
VARAV_RAISES_MANAGED_EXCEPTION void TerrainData_Internal_SetHeightsDelayLOD(MonoObject* self, int x, int y, int width, int height,
                                                                            MonoArray* heights)
{
    SetHeightsChecked(self, x, y, width, height, heights, true);
}

VARAV_RAISES_MANAGED_EXCEPTION float TerrainData_GetSteepness(MonoObject* self, float x, float y)
{
    return Self(self).GetHeightmap().GetSteepness(x, y);
}
VARAV_RAISES_MANAGED_EXCEPTION Vector3f TerrainData_GetInterpolatedNormal(MonoObject* self, float x, float y)
{
    return Self(self).GetHeightmap().GetInterpolatedNormal(x, y);
}
VARAV_RAISES_MANAGED_EXCEPTION int TerrainData_GetAdjustedSize(MonoObject* self, int size)
{
    // Called only for its exception. The adjusted size comes from a static function and depends on
    // the argument alone, yet a destroyed terrain data must raise here as in the other calls.
    Self(self);
    return Heightmap::GetAdjustedSize(size);
}

VARAV_RAISES_MANAGED_EXCEPTION float TerrainData_get_wavingGrassStrength(MonoObject* self) { return Self(self).GetDetailDatabase().GetWavingGrassStrength(); }
VARAV_RAISES_MANAGED_EXCEPTION void TerrainData_set_wavingGrassStrength(MonoObject* self, float value) { Self(self).GetDetailDatabase().SetWavingGrassStrength(value); }
VARAV_RAISES_MANAGED_EXCEPTION float TerrainData_get_wavingGrassAmount(MonoObject* self) { return Self(self).GetDetailDatabase().GetWavingGrassAmount(); }
VARAV_RAISES_MANAGED_EXCEPTION void TerrainData_set_wavingGrassAmount(MonoObject* self, float value) { Self(self).GetDetailDatabase().SetWavingGrassAmount(value); }
VARAV_RAISES_MANAGED_EXCEPTION float TerrainData_get_wavingGrassSpeed(MonoObject* self) { return Self(self).GetDetailDatabase().GetWavingGrassSpeed(); }
VARAV_RAISES_MANAGED_EXCEPTION void TerrainData_set_wavingGrassSpeed(MonoObject* self, float value) { Self(self).GetDetailDatabase().SetWavingGrassSpeed(value); }
VARAV_RAISES_MANAGED_EXCEPTION void TerrainData_INTERNAL_get_wavingGrassTint(MonoObject* self, ColorRGBAf* value)
{
    *value = Self(self).GetDetailDatabase().GetWavingGrassTint();
}
VARAV_RAISES_MANAGED_EXCEPTION void TerrainData_INTERNAL_set_wavingGrassTint(MonoObject* self, const ColorRGBAf* value)
{
    // The colour arrives by pointer, as the INTERNAL_ accessors pass their structs, and is read
    // through it as a native colour. The managed colour must therefore have the same field order.
    Self(self).GetDetailDatabase().SetWavingGrassTint(*value);
}

VARAV_RAISES_MANAGED_EXCEPTION int TerrainData_get_detailWidth(MonoObject* self) { return Self(self).GetDetailDatabase().GetWidth(); }
VARAV_RAISES_MANAGED_EXCEPTION int TerrainData_get_detailHeight(MonoObject* self) { return Self(self).GetDetailDatabase().GetHeight(); }
VARAV_RAISES_MANAGED_EXCEPTION void TerrainData_SetDetailResolution(MonoObject* self, int resolution, int resolutionPerPatch)
{
    Self(self).GetDetailDatabase().SetDetailResolution(resolution, resolutionPerPatch);
}
VARAV_RAISES_MANAGED_EXCEPTION int TerrainData_get_detailResolution(MonoObject* self) { return Self(self).GetDetailDatabase().GetResolution(); }
VARAV_RAISES_MANAGED_EXCEPTION int TerrainData_get_detailResolutionPerPatch(MonoObject* self)
{
    return Self(self).GetDetailDatabase().GetResolutionPerPatch();
}
VARAV_RAISES_MANAGED_EXCEPTION void TerrainData_ResetDirtyDetails(MonoObject* self) { Self(self).GetDetailDatabase().ResetDirtyDetails(); }
VARAV_RAISES_MANAGED_EXCEPTION void TerrainData_RefreshPrototypes(MonoObject* self)
{
    // One call from the script refreshes two databases, details first and then trees. The splat
    // database is not part of it.
    TerrainData& data = Self(self);
    data.GetDetailDatabase().RefreshPrototypes();
    data.GetTreeDatabase().RefreshPrototypes();
}
VARAV_RAISES_MANAGED_EXCEPTION MonoArray* TerrainData_get_detailPrototypes(MonoObject* self)
{
    // The array holds copies. A script that changes a field of an element changes nothing on the
    // terrain until it assigns the array back through set_detailPrototypes.
    return RecordsToManaged(DetailLayout(), Self(self).GetDetailDatabase().GetDetailPrototypes(), &DetailToManaged);
}
// Scripts get the message of a null record read field by field; the list is left as it was.
VARAV_RAISES_MANAGED_EXCEPTION void RequireNoNullPrototype(MonoArray* prototypes)
{
    // A null array is let through: it has no null element, and RecordsFromManaged later turns it
    // into an empty list.
    if (prototypes == nullptr)
        return;
    for (uintptr_t i = 0; i < mono_array_length(prototypes); ++i)
        if (mono_array_get(prototypes, MonoObject*, i) == nullptr)
            RaiseNullReferenceException("(null)");
}

VARAV_RAISES_MANAGED_EXCEPTION void TerrainData_set_detailPrototypes(MonoObject* self, MonoArray* prototypes)
{
    TerrainData& data = Self(self);
    RequireNoNullPrototype(prototypes);
    // The whole list is built on the side and handed over in one call, so the database never sees
    // it half converted.
    std::vector<DetailPrototype> records;
    RecordsFromManaged(DetailLayout(), prototypes, records, &DetailFromManaged);
    data.GetDetailDatabase().SetDetailPrototypes(records);
}

// A negative size would give no array to fill.
VARAV_RAISES_MANAGED_EXCEPTION void CheckDetailSize(int width, int height, const char* call)
{
    // Zero passes and leads to an empty array. The call's name goes into the message, for example
    // "Invalid argument for GetDetailLayer".
    if (width < 0 || height < 0)
        RaiseArgumentException("Invalid argument for %s", call);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* TerrainData_GetSupportedLayers(MonoObject* self, int x, int y, int width, int height)
{
    const DetailDatabase& details = Self(self).GetDetailDatabase();
    // Once to count and once to fill; each reports on its own.
    const int count = details.GetSupportedLayers(x, y, width, height, nullptr);
    // The first pass, with no buffer, only gives the number of layers; a count below zero is taken
    // as none.
    std::vector<int> layers(size_t(count > 0 ? count : 0));
    // Must ask for the same rectangle as the first pass, since the buffer has exactly the room
    // that pass counted. An empty vector's data pointer need not be null, so null is passed
    // explicitly.
    details.GetSupportedLayers(x, y, width, height, layers.empty() ? nullptr : layers.data());
    return NewManagedInt32Array(layers);
}
VARAV_RAISES_MANAGED_EXCEPTION MonoArray* TerrainData_GetDetailLayer(MonoObject* self, int x, int y, int width, int height, int layer)
{
    const DetailDatabase& details = Self(self).GetDetailDatabase();
    CheckDetailSize(width, height, "GetDetailLayer");
    // The same [height, width] order as GetHeights, here with 32-bit integers. SetDetailLayer
    // requires this shape as well, so a script can write back the array it read.
    const uintptr_t lengths[2] = {uintptr_t(height), uintptr_t(width)};
    MonoArray* counts = NewManaged2DArray(lengths, mono_get_int32_class());
    if (width > 0 && height > 0)
        details.GetLayer(x, y, width, height, layer, reinterpret_cast<int*>(ManagedArrayElementAddress(counts, 0, sizeof(int))));
    return counts;
}
VARAV_RAISES_MANAGED_EXCEPTION void TerrainData_Internal_SetDetailLayer(MonoObject* self, int x, int y, int width, int height,
                                                                        int detailIndex, MonoArray* data)
{
    DetailDatabase& details = Self(self).GetDetailDatabase();
    CheckDetailSize(width, height, "SetDetailLayer");
    const int64_t shape[2] = {height, width};
    RequireManagedArrayShape(data, 2, shape, "The detail layer array must be [height, width] of the rectangle.");
    // After the shape test, as in SetHeightsChecked: nothing to write, and no first element to
    // point at.
    if (width == 0 || height == 0)
        return;
    details.SetLayers(x, y, width, height, detailIndex, reinterpret_cast<const int*>(ManagedArrayElementAddress(data, 0, sizeof(int))));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* TerrainData_get_treeInstances(MonoObject* self)
{
    // The trees go out as one block of bytes, not field by field. TreeInstance must therefore
    // match the managed struct in size and field order; a member added on one side alone would
    // shift the rest of the array.
    const std::vector<TreeInstance>& trees = Self(self).GetTreeDatabase().GetInstances();
    MonoClass* klass = GetMonoManager().GetClassTable().GetClass(kManagedTreeInstanceIndex);
    MonoArray* array = NewManagedArray(klass, trees.size());
    // With no trees the script gets an array of length zero, and neither side has a first element
    // to copy.
    if (!trees.empty())
        std::memcpy(ManagedArrayElementAddress(array, 0, sizeof(TreeInstance)), trees.data(), trees.size() * sizeof(TreeInstance));
    return array;
}
VARAV_RAISES_MANAGED_EXCEPTION void TerrainData_set_treeInstances(MonoObject* self, MonoArray* instances)
{
    TreeDatabase& trees = Self(self).GetTreeDatabase();
    // Raised before the list is touched, so assigning null does not clear the trees. An empty
    // array does.
    RaiseIfNull(instances);
    const uintptr_t count = ManagedArrayLength(instances);
    // This is the database's own list, overwritten in place. From the resize on, the database
    // holds trees it has not yet processed.
    std::vector<TreeInstance>& list = trees.GetInstances();
    list.resize(size_t(count));
    if (count != 0)
        std::memcpy(list.data(), ManagedArrayElementAddress(instances, 0, sizeof(TreeInstance)), size_t(count) * sizeof(TreeInstance));
    // Must follow the copy, because the list was changed behind the database's back. It also runs
    // for an empty array, so removing all trees is noticed too.
    trees.UpdateTreeInstances();
}
VARAV_RAISES_MANAGED_EXCEPTION MonoArray* TerrainData_get_treePrototypes(MonoObject* self)
{
    return TreePrototypesToManaged(Self(self).GetTreeDatabase().GetTreePrototypes());
}
VARAV_RAISES_MANAGED_EXCEPTION void TerrainData_set_treePrototypes(MonoObject* self, MonoArray* prototypes)
{
    TreeDatabase& trees = Self(self).GetTreeDatabase();
    // Before the conversion, so a null element raises while the database still has its former
    // prototypes.
    RequireNoNullPrototype(prototypes);
    std::vector<TreePrototype> records;
    TreePrototypesFromManaged(prototypes, records);
    trees.SetTreePrototypes(records);
}
VARAV_RAISES_MANAGED_EXCEPTION void TerrainData_RemoveTreePrototype(MonoObject* self, int index)
{
    Self(self).GetTreeDatabase().RemoveTreePrototype(index);
}
VARAV_RAISES_MANAGED_EXCEPTION void TerrainData_RecalculateTreePositions(MonoObject* self)
{
    Self(self).GetTreeDatabase().RecalculateTreePositions();
}
VARAV_RAISES_MANAGED_EXCEPTION void TerrainData_RemoveDetailPrototype(MonoObject* self, int index)
{
    Self(self).GetDetailDatabase().RemoveDetailPrototype(index);
}

// One alphamap layer per splat prototype; this is also the third length of the arrays that
// GetAlphamaps returns and SetAlphamaps requires.
VARAV_RAISES_MANAGED_EXCEPTION int TerrainData_get_alphamapLayers(MonoObject* self) { return Self(self).GetSplatDatabase().GetSplatCount(); }
VARAV_RAISES_MANAGED_EXCEPTION MonoArray* TerrainData_GetAlphamaps(MonoObject* self, int x, int y, int width, int height)
{
    SplatDatabase& splats = Self(self).GetSplatDatabase();
    // A region past the map would read beyond the alpha textures.
    if (x < 0 || y < 0 || width < 0 || height < 0 || int64_t(x) + width > splats.GetAlphamapResolution() ||
        int64_t(y) + height > splats.GetAlphamapResolution())
        RaiseArgumentException("Invalid argument for GetAlphaMaps");
    // The weights of one cell lie side by side. With height 2, width 3 and four splats there are
    // 24 floats, and [1, 2, 3] is number (1 * 3 + 2) * 4 + 3 = 23, the last one.
    const uintptr_t lengths[3] = {uintptr_t(height), uintptr_t(width), uintptr_t(splats.GetSplatCount())};
    MonoArray* maps = NewManaged3DArray(lengths, mono_get_single_class());
    // Without splats the array is [height, width, 0], so the layer count is tested along with the
    // two sizes.
    if (width > 0 && height > 0 && splats.GetSplatCount() > 0)
        splats.GetAlphamaps(x, y, width, height, reinterpret_cast<float*>(ManagedArrayElementAddress(maps, 0, sizeof(float))));
    return maps;
}
VARAV_RAISES_MANAGED_EXCEPTION int TerrainData_get_alphamapResolution(MonoObject* self) { return Self(self).GetSplatDatabase().GetAlphamapResolution(); }
VARAV_RAISES_MANAGED_EXCEPTION void TerrainData_set_alphamapResolution(MonoObject* self, int value)
{
    Self(self).GetSplatDatabase().SetAlphamapResolution(value);
}
// The alphamap is square: width, height and resolution all answer the same value.
VARAV_RAISES_MANAGED_EXCEPTION int TerrainData_get_alphamapWidth(MonoObject* self) { return Self(self).GetSplatDatabase().GetAlphamapResolution(); }
VARAV_RAISES_MANAGED_EXCEPTION int TerrainData_get_alphamapHeight(MonoObject* self) { return Self(self).GetSplatDatabase().GetAlphamapResolution(); }
VARAV_RAISES_MANAGED_EXCEPTION int TerrainData_get_baseMapResolution(MonoObject* self) { return Self(self).GetSplatDatabase().GetBaseMapResolution(); }
VARAV_RAISES_MANAGED_EXCEPTION void TerrainData_set_baseMapResolution(MonoObject* self, int value)
{
    Self(self).GetSplatDatabase().SetBaseMapResolution(value);
}
VARAV_RAISES_MANAGED_EXCEPTION void TerrainData_Internal_SetAlphamaps(MonoObject* self, int x, int y, int width, int height, MonoArray* map)
{
    SplatDatabase& splats = Self(self).GetSplatDatabase();
    if (x < 0 || y < 0 || width < 0 || height < 0)
        RaiseArgumentException("Invalid argument for SetAlphaMaps");
    // The third length is the splat count at the time of the call. An array read before prototypes
    // were added or removed no longer fits and is refused.
    const int64_t shape[3] = {height, width, splats.GetSplatCount()};
    RequireManagedArrayShape(map, 3, shape, "The alphamap array must be [height, width, alphamapLayers] of the rectangle.");
    if (width == 0 || height == 0 || splats.GetSplatCount() == 0)
        return;
    splats.SetAlphamaps(x, y, width, height, reinterpret_cast<const float*>(ManagedArrayElementAddress(map, 0, sizeof(float))));
}
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean TerrainData_RecalculateBasemapIfDirty(MonoObject* self)
{
    return BoolToManaged(Self(self).GetSplatDatabase().RecalculateBasemapIfDirty());
}
VARAV_RAISES_MANAGED_EXCEPTION void TerrainData_SetBasemapDirty(MonoObject* self, MonoBoolean dirty)
{
    // Any nonzero byte from the managed side counts as true.
    Self(self).GetSplatDatabase().SetBasemapDirty(dirty != 0);
}
// Outside 0 .. count - 1 there is no texture.
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* TerrainData_GetAlphamapTexture(MonoObject* self, int index)
{
    SplatDatabase& splats = Self(self).GetSplatDatabase();
    // Answers null where the rectangle calls would raise. With two textures, 0 and 1 give a
    // texture, while -1 and 2 give null.
    if (index < 0 || index >= splats.GetAlphamapTextureCount())
        return nullptr;
    return ManagedWrapperOf(splats.GetAlphamapTexture(index));
}
VARAV_RAISES_MANAGED_EXCEPTION int TerrainData_get_alphamapTextureCount(MonoObject* self)
{
    return Self(self).GetSplatDatabase().GetAlphamapTextureCount();
}
VARAV_RAISES_MANAGED_EXCEPTION MonoArray* TerrainData_get_splatPrototypes(MonoObject* self)
{
    // Copies again, as for the detail prototypes: edits count only once the array is assigned
    // back.
    return RecordsToManaged(SplatLayout(), Self(self).GetSplatDatabase().GetSplatPrototypes(), &SplatToManaged);
}
VARAV_RAISES_MANAGED_EXCEPTION void TerrainData_set_splatPrototypes(MonoObject* self, MonoArray* prototypes)
{
    SplatDatabase& splats = Self(self).GetSplatDatabase();
    RequireNoNullPrototype(prototypes);
    std::vector<SplatPrototype> records;
    RecordsFromManaged(SplatLayout(), prototypes, records, &SplatFromManaged);
    splats.SetSplatPrototypes(records);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean TerrainData_HasTreeInstances(MonoObject* self)
{
    // Looks at the placed trees only; a terrain with tree prototypes but no trees answers false.
    return BoolToManaged(!Self(self).GetTreeDatabase().GetInstances().empty());
}
VARAV_RAISES_MANAGED_EXCEPTION void TerrainData_AddTree(MonoObject* self, const TreeInstance* tree)
{
    // The managed struct is read directly through the pointer, so it relies on the same matching
    // layout as the block copies of the tree list.
    Self(self).GetTreeDatabase().AddTree(*tree);
}
VARAV_RAISES_MANAGED_EXCEPTION int TerrainData_INTERNAL_CALL_RemoveTrees(MonoObject* self, const Vector2f* position, float radius,
                                                                         int prototypeIndex)
{
    // The position comes as a pointer to a two-float struct and is split into its parts; the
    // database's integer result goes straight back to the script.
    return Self(self).GetTreeDatabase().RemoveTrees(position->x, position->y, radius, prototypeIndex);
}
} // namespace

// Ties each managed method to its function by the full name. Mono finds an internal call by that
// string, so renaming a method on the managed side needs the same change here. The parameters must
// match too: for an instance method the object itself comes first, then the declared arguments in
// order.
void RegisterTerrainDataBindings()
{
    using BindingHelpers::Register;
    // A new terrain data needs this call before the others, because it attaches the native object
    // that Self looks for.
    Register("VaravEngine.TerrainData::Internal_Create", &TerrainData_Internal_Create);
    Register("VaravEngine.TerrainData::HasUser", &TerrainData_HasUser);
    Register("VaravEngine.TerrainData::AddUser", &TerrainData_AddUser);
    Register("VaravEngine.TerrainData::RemoveUser", &TerrainData_RemoveUser);
    Register("VaravEngine.TerrainData::get_physicMaterial", &TerrainData_get_physicMaterial);
    Register("VaravEngine.TerrainData::set_physicMaterial", &TerrainData_set_physicMaterial);
    Register("VaravEngine.TerrainData::get_heightmapWidth", &TerrainData_get_heightmapWidth);
    Register("VaravEngine.TerrainData::get_heightmapHeight", &TerrainData_get_heightmapHeight);
    Register("VaravEngine.TerrainData::get_heightmapResolution", &TerrainData_get_heightmapResolution);
    Register("VaravEngine.TerrainData::set_heightmapResolution", &TerrainData_set_heightmapResolution);
    Register("VaravEngine.TerrainData::get_heightmapScale", &TerrainData_get_heightmapScale);
    // The prefix is part of the name the managed side declares, so it has to stay in the string.
    Register("VaravEngine.TerrainData::INTERNAL_get_size", &TerrainData_INTERNAL_get_size);
    Register("VaravEngine.TerrainData::INTERNAL_set_size", &TerrainData_INTERNAL_set_size);
    Register("VaravEngine.TerrainData::GetHeight", &TerrainData_GetHeight);
    Register("VaravEngine.TerrainData::GetInterpolatedHeight", &TerrainData_GetInterpolatedHeight);
    Register("VaravEngine.TerrainData::GetHeights", &TerrainData_GetHeights);
    Register("VaravEngine.TerrainData::Internal_SetHeights", &TerrainData_Internal_SetHeights);
    Register("VaravEngine.TerrainData::Internal_SetHeightsDelayLOD", &TerrainData_Internal_SetHeightsDelayLOD);
    Register("VaravEngine.TerrainData::GetSteepness", &TerrainData_GetSteepness);
    Register("VaravEngine.TerrainData::GetInterpolatedNormal", &TerrainData_GetInterpolatedNormal);
    Register("VaravEngine.TerrainData::GetAdjustedSize", &TerrainData_GetAdjustedSize);
    Register("VaravEngine.TerrainData::get_wavingGrassStrength", &TerrainData_get_wavingGrassStrength);
    Register("VaravEngine.TerrainData::set_wavingGrassStrength", &TerrainData_set_wavingGrassStrength);
    Register("VaravEngine.TerrainData::get_wavingGrassAmount", &TerrainData_get_wavingGrassAmount);
    Register("VaravEngine.TerrainData::set_wavingGrassAmount", &TerrainData_set_wavingGrassAmount);
    Register("VaravEngine.TerrainData::get_wavingGrassSpeed", &TerrainData_get_wavingGrassSpeed);
    Register("VaravEngine.TerrainData::set_wavingGrassSpeed", &TerrainData_set_wavingGrassSpeed);
    Register("VaravEngine.TerrainData::INTERNAL_get_wavingGrassTint", &TerrainData_INTERNAL_get_wavingGrassTint);
    Register("VaravEngine.TerrainData::INTERNAL_set_wavingGrassTint", &TerrainData_INTERNAL_set_wavingGrassTint);
    Register("VaravEngine.TerrainData::get_detailWidth", &TerrainData_get_detailWidth);
    Register("VaravEngine.TerrainData::get_detailHeight", &TerrainData_get_detailHeight);
    Register("VaravEngine.TerrainData::SetDetailResolution", &TerrainData_SetDetailResolution);
    Register("VaravEngine.TerrainData::get_detailResolution", &TerrainData_get_detailResolution);
    Register("VaravEngine.TerrainData::get_detailResolutionPerPatch", &TerrainData_get_detailResolutionPerPatch);
    Register("VaravEngine.TerrainData::ResetDirtyDetails", &TerrainData_ResetDirtyDetails);
    Register("VaravEngine.TerrainData::RefreshPrototypes", &TerrainData_RefreshPrototypes);
    Register("VaravEngine.TerrainData::get_detailPrototypes", &TerrainData_get_detailPrototypes);
    Register("VaravEngine.TerrainData::set_detailPrototypes", &TerrainData_set_detailPrototypes);
    Register("VaravEngine.TerrainData::GetSupportedLayers", &TerrainData_GetSupportedLayers);
    Register("VaravEngine.TerrainData::GetDetailLayer", &TerrainData_GetDetailLayer);
    Register("VaravEngine.TerrainData::Internal_SetDetailLayer", &TerrainData_Internal_SetDetailLayer);
    Register("VaravEngine.TerrainData::get_treeInstances", &TerrainData_get_treeInstances);
    Register("VaravEngine.TerrainData::set_treeInstances", &TerrainData_set_treeInstances);
    Register("VaravEngine.TerrainData::get_treePrototypes", &TerrainData_get_treePrototypes);
    Register("VaravEngine.TerrainData::set_treePrototypes", &TerrainData_set_treePrototypes);
    Register("VaravEngine.TerrainData::RemoveTreePrototype", &TerrainData_RemoveTreePrototype);
    Register("VaravEngine.TerrainData::RecalculateTreePositions", &TerrainData_RecalculateTreePositions);
    Register("VaravEngine.TerrainData::RemoveDetailPrototype", &TerrainData_RemoveDetailPrototype);
    Register("VaravEngine.TerrainData::get_alphamapLayers", &TerrainData_get_alphamapLayers);
    Register("VaravEngine.TerrainData::GetAlphamaps", &TerrainData_GetAlphamaps);
    Register("VaravEngine.TerrainData::get_alphamapResolution", &TerrainData_get_alphamapResolution);
    Register("VaravEngine.TerrainData::set_alphamapResolution", &TerrainData_set_alphamapResolution);
    Register("VaravEngine.TerrainData::get_alphamapWidth", &TerrainData_get_alphamapWidth);
    Register("VaravEngine.TerrainData::get_alphamapHeight", &TerrainData_get_alphamapHeight);
    Register("VaravEngine.TerrainData::get_baseMapResolution", &TerrainData_get_baseMapResolution);
    Register("VaravEngine.TerrainData::set_baseMapResolution", &TerrainData_set_baseMapResolution);
    Register("VaravEngine.TerrainData::Internal_SetAlphamaps", &TerrainData_Internal_SetAlphamaps);
    Register("VaravEngine.TerrainData::RecalculateBasemapIfDirty", &TerrainData_RecalculateBasemapIfDirty);
    Register("VaravEngine.TerrainData::SetBasemapDirty", &TerrainData_SetBasemapDirty);
    Register("VaravEngine.TerrainData::GetAlphamapTexture", &TerrainData_GetAlphamapTexture);
    Register("VaravEngine.TerrainData::get_alphamapTextureCount", &TerrainData_get_alphamapTextureCount);
    Register("VaravEngine.TerrainData::get_splatPrototypes", &TerrainData_get_splatPrototypes);
    Register("VaravEngine.TerrainData::set_splatPrototypes", &TerrainData_set_splatPrototypes);
    Register("VaravEngine.TerrainData::HasTreeInstances", &TerrainData_HasTreeInstances);
    Register("VaravEngine.TerrainData::AddTree", &TerrainData_AddTree);
    Register("VaravEngine.TerrainData::INTERNAL_CALL_RemoveTrees", &TerrainData_INTERNAL_CALL_RemoveTrees);
}

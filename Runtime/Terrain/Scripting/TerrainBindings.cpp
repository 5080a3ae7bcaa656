// VaravEngine.Tree, and the one registration of all the terrain's internal calls.

#include "Runtime/Terrain/Scripting/TerrainBindings.h"

#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Terrain/Tree.h"

namespace
{
// A tree keeps no data: what a script reads is always null, what it writes is dropped.
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Tree_get_data(MonoObject* self)
{
    ResolveManagedObjectWrapperOrRaise<Tree>(self);
    return nullptr;
}

VARAV_RAISES_MANAGED_EXCEPTION void Tree_set_data(MonoObject* self, MonoObject* data)
{
    ResolveManagedObjectWrapperOrRaise<Tree>(self);
    (void)GetEngineObjectOfManagedObject(data, Object::GetClassIDStatic());
}
} // namespace

void RegisterTreeBindings()
{
    BindingHelpers::Register("VaravEngine.Tree::get_data", &Tree_get_data);
    BindingHelpers::Register("VaravEngine.Tree::set_data", &Tree_set_data);
}

void RegisterTerrainBindings()
{
    RegisterTerrainInstanceBindings();
    RegisterTreeBindings();
    RegisterTerrainDataBindings();
}

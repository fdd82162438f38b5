#include "effects/change_sorting_order.h"

#include "platform/log.h"
#include "platform/mesh.h"
#include "platform/text.h"
#include "platform/world.h"

namespace velmor {

void ChangeSortingOrder::onStart() {
    // Text in the world is a mesh of its own here: it is lifted the same way.
    auto* mesh = object().get<MeshRenderer>();
    auto* text = object().get<TextMesh>();
    if (mesh) mesh->sortingOrder = kSortingOrder;
    if (text) text->sortingOrder = kSortingOrder;
    if (!mesh && !text) log::warning("ChangeSortingOrder on '", object().name(), "' has no mesh renderer");
}

}  // namespace velmor

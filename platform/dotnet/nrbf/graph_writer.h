#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/dotnet/nrbf/object_graph.h"

namespace System::Nrbf {

// Writes an object graph as an MS-NRBF stream the way the .NET runtime's BinaryFormatter does,
// so that the runtime reads it back into classes of the same names: the root first, then every
// other object in the order of its first reference; layouts with member types on the first
// object of each class and ClassWithId after that; strings in place; the user library announced
// once under the given full name; object ids numbered as the runtime numbers them.
std::vector<uint8_t> WriteObjectGraph(const ObjectGraph& graph, std::string_view userLibrary);

}  // namespace System::Nrbf

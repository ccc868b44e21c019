#pragma once

#include <cstdint>
#include <span>

#include "platform/dotnet/nrbf/object_graph.h"
#include "platform/dotnet/nrbf/type_catalog.h"

namespace System::Nrbf {

// Reads one MS-NRBF stream into an object graph, building only the classes of the catalog with
// exactly their members and member types. The input is untrusted: every count, length and id is
// checked against the bytes that remain, nested records are handled with an explicit stack
// rather than recursion, null runs are kept sparse, and truncation, unknown types, dangling or
// repeated ids, wrong member types and cycles are refused with an NrbfError.
ObjectGraph ReadObjectGraph(std::span<const uint8_t> bytes, const TypeCatalog& catalog);

}  // namespace System::Nrbf

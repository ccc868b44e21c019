#include <gtest/gtest.h>

#include <string>

#include "model/stored_types.h"
#include "platform/dotnet/base64.h"
#include "platform/dotnet/nrbf/graph_reader.h"
#include "platform/dotnet/nrbf/graph_writer.h"
#include "tests/support/fixtures.h"

namespace {

// Rewriting the graph read from a stream of the .NET runtime must give its very bytes: the same
// record kinds, layouts, object numbering, null runs and library record.
TEST(StoredGraphRoundTrip, RewritingAFixtureGraphGivesTheRuntimeBytes) {
    struct Case {
        const char* name;
        const char* library;
    };
    const Case cases[] = {
        {"empty", "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"},
        {"classic-4p", "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"},
        {"classic-4p-other-library",
         "MarlixModel, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null"},
        {"shared-card", "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"},
        {"list-capacity", "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"},
        {"random-phases-2p",
         "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"},
        {"not-a-gamestate",
         "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = System::Convert::FromBase64String(
            vorra::test::ReadFixtureText(std::string("saves/") + c.name + ".b64"));
        const System::Nrbf::ObjectGraph graph =
            System::Nrbf::ReadObjectGraph(bytes, Marlix::StoredTypes::Get().catalog);
        EXPECT_EQ(System::Nrbf::WriteObjectGraph(graph, c.library), bytes);
    }
}

}  // namespace

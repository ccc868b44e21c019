/*
 * Tests reading and writing object graphs in the .NET binary format against a small type catalog.
 * Graphs are built in memory, written with WriteObjectGraph and read back with ReadObjectGraph,
 * which needs a catalog that declares the same classes and members. The refusal tests start from a
 * valid written stream, alter a few bytes found by pattern and look for part of the reader's
 * message. The deep chain is put together byte by byte instead, to get a nesting that does not
 * depend on how the writer arranges its records.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/dotnet/nrbf/graph_reader.h"
#include "platform/dotnet/nrbf/graph_writer.h"
#include "platform/dotnet/nrbf/nrbf_error.h"

namespace {

using namespace System::Nrbf;

constexpr std::string_view kLibrary =
    "Test.Library, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// A small catalog with a class that may refer to its own kind, which the stored game's
// classes never do, to reach the cycle check.
struct NodeCatalog {
    // The objects built in these tests are given the two pointers below, so the catalog has to
    // outlive the graphs that use them.
    TypeCatalog catalog;
    ClassType* node;
    ClassType* list;
    NodeCatalog() {
        // Both classes are added before any members are set: next refers to the node class itself
        // and _items to arrays of it. The address of the first class is kept while the second is
        // added, so adding a class must not move the earlier ones.
        node = &catalog.AddClass("Test.Node");
        list = &catalog.AddGenericClass("System.Collections.Generic.List`1", {"Test.Node", false});
        node->members = {{"value", MemberType::Of(PrimitiveType::Int32)},
                         {"label", MemberType::Text()},
                         {"next", MemberType::Reference(*node)}};
        list->members = {{"_items", MemberType::ArrayOf(*node)},
                         {"_size", MemberType::Of(PrimitiveType::Int32)},
                         {"_version", MemberType::Of(PrimitiveType::Int32)}};
    }
};

// Builds the chain back to front: each new node takes the previous one as its next, so the root is
// the node made last. Length 3 puts the labels at objects 0, 2 and 4 and the nodes at 1, 3 and 5,
// with the root at 5. The length must be at least 1, because the root is taken from a node.
ObjectGraph Chain(const NodeCatalog& types, int length) {
    ObjectGraph graph;
    Value next;
    for (int i = 0; i < length; i++) {
        const ObjectRef label = graph.Add(StringObject{std::string("n").append(std::to_string(i))});
        next = graph.Add(ClassObject{types.node, {i, label, next}});
    }
    graph.root = std::get<ObjectRef>(next);
    return graph;
}

// Gives the reader's message, or an empty text when the stream is accepted. A search for a message
// in the empty text finds nothing, so a stream wrongly accepted fails the caller's check.
// Exceptions of other types pass through and fail the test.
std::string ErrorOf(const std::vector<uint8_t>& bytes, const TypeCatalog& catalog) {
    try {
        ReadObjectGraph(bytes, catalog);
    } catch (const NrbfError& error) {
        return error.what();
    }
    return "";
}

TEST(Nrbf, AWrittenGraphReadsBackWithItsSharing) {
    const NodeCatalog types;
    ObjectGraph graph;
    const ObjectRef shared =
        graph.Add(ClassObject{types.node, {7, std::monostate{}, std::monostate{}}});
    // Slots 2 to 598 are left out and count as null: a run of 597, more than a one-byte count can
    // hold. The same node stands in three slots, to show that it is not copied for each.
    ObjectArray items{types.node, 600, {{0, shared}, {1, shared}, {599, shared}}};
    const ObjectRef array = graph.Add(std::move(items));
    graph.root = graph.Add(ClassObject{types.list, {array, 3, 9}});
    const ObjectGraph read = ReadObjectGraph(WriteObjectGraph(graph, kLibrary), types.catalog);
    const auto& list = std::get<ClassObject>(read.At(*read.root));
    EXPECT_EQ(std::get<int32_t>(list.members[1]), 3);
    EXPECT_EQ(std::get<int32_t>(list.members[2]), 9);
    const auto& readItems = std::get<ObjectArray>(read.At(std::get<ObjectRef>(list.members[0])));
    ASSERT_EQ(readItems.length, 600);
    // Only the filled slots come back as items, each with its index, while the length still says
    // 600.
    ASSERT_EQ(readItems.items.size(), 3u);
    EXPECT_EQ(readItems.items[2].index, 599);
    // Equal references mean that both slots lead to one object in the graph read.
    EXPECT_EQ(readItems.items[0].object, readItems.items[2].object);
}

// A chain of a hundred thousand objects each written in place inside the previous one: read
// with the frame stack, not the call stack.
TEST(Nrbf, ADeepChainOfNestedRecordsIsReadWithoutRecursion) {
    const NodeCatalog types;
    constexpr int kDepth = 100000;
    std::vector<uint8_t> bytes = {0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0, 0, 0, 0, 0};
    // Appends the low byte first: 1000000 is 0x000f4240 and becomes 40 42 0f 00. The cast to
    // unsigned keeps the shift free of sign bits.
    const auto int32 = [&](int32_t value) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
        }
    };
    // The length goes into a single byte, which is enough for texts below 128 bytes; the longest
    // one here, the library name, has 67.
    const auto text = [&](std::string_view s) {
        bytes.push_back(static_cast<uint8_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
    };
    bytes.push_back(12);
    // Libraries and objects are both known by number, so the library's number is kept clear of the
    // object ids 1 to 100000.
    int32(1000000);
    text(kLibrary);
    for (int i = 1; i <= kDepth; i++) {
        // The first node spells out the class: its name, the three member names, their types and
        // the library. The later ones give just their own id and the id 1, whose layout they
        // share.
        if (i == 1) {
            bytes.push_back(5);
            int32(i);
            text("Test.Node");
            int32(3);
            text("value");
            text("label");
            text("next");
            bytes.insert(bytes.end(), {0, 1, 4, 8});
            text("Test.Node");
            int32(1000000);
            int32(1000000);
        } else {
            // This record stands where the previous node's next is expected, so each node opens
            // inside the one before it and none is finished until the last next has been read.
            bytes.push_back(1);
            int32(i);
            int32(1);
        }
        int32(i);             // value
        bytes.push_back(10);  // label null
    }
    bytes.push_back(10);  // the last next
    bytes.push_back(11);
    const ObjectGraph graph = ReadObjectGraph(bytes, types.catalog);
    // The labels are null and add no objects, so the nodes are all there is to count.
    EXPECT_EQ(graph.objects.size(), static_cast<size_t>(kDepth));
}

TEST(Nrbf, MalformedStreamsAreRefusedWithAReason) {
    const NodeCatalog types;
    const std::vector<uint8_t> good = WriteObjectGraph(Chain(types, 3), kLibrary);
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> change;
        const char* message;
    };
    // Changes the byte at the given position of the first occurrence of a pattern.
    const auto patch = [](std::vector<uint8_t> pattern, size_t position, uint8_t value) {
        // Captures by copy, because the pattern and the numbers are gone once patch has returned.
        // If the pattern is absent, the assertion leaves just this inner function; the bytes then
        // stay valid and the message check fails as well.
        return [=](std::vector<uint8_t>& b) {
            const auto found = std::search(b.begin(), b.end(), pattern.begin(), pattern.end());
            ASSERT_NE(found, b.end());
            found[static_cast<std::ptrdiff_t>(position)] = value;
        };
    };
    const auto textBytes = [](std::string_view text) {
        return std::vector<uint8_t>(text.begin(), text.end());
    };
    // The patches replace single bytes and so keep all lengths right, which lets the reader get as
    // far as the altered place. The 12 in the version pattern is the start of the next record and
    // pins the match to the end of the header. In the last pattern, e ends Test.Node; the first 2
    // is the library of the member's class, and position 5 is the library of the class itself.
    const Case cases[] = {
        {"empty", [](std::vector<uint8_t>& b) { b.clear(); }, "empty stream"},
        {"no header", patch({0, 1, 0, 0, 0}, 0, 5), "does not start with a SerializedStreamHeader"},
        {"other version", patch({1, 0, 0, 0, 0, 0, 0, 0, 12}, 0, 2), "unsupported format version"},
        {"unknown class", patch(textBytes("Test.Node"), 0, 'X'), "unknown type 'Xest.Node'"},
        {"missing message end", [](std::vector<uint8_t>& b) { b.pop_back(); },
         "stream ends before the message end"},
        {"data after the end", [](std::vector<uint8_t>& b) { b.push_back(0); },
         "data after the message end"},
        {"member renamed", patch(textBytes("value"), 0, 'V'),
         "member 'Value' of Test.Node where 'value' is expected"},
        {"Int64 for Int32", patch({0, 1, 4, 8}, 3, 9),
         "member 'value' of Test.Node has the wrong type"},
        {"unsupported record", patch({12, 2, 0, 0, 0}, 0, 8),
         "unsupported MemberPrimitiveTyped (8)"},
        {"unknown library", patch({'e', 2, 0, 0, 0, 2, 0, 0, 0}, 5, 9), "unknown library id 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy, so one change does not carry over into the next.
        std::vector<uint8_t> bytes = good;
        c.change(bytes);
        EXPECT_NE(ErrorOf(bytes, types.catalog).find(c.message), std::string::npos)
            << ErrorOf(bytes, types.catalog);
    }
}

TEST(Nrbf, IdsMustBeDefinedOnceAndReferencesMustResolve) {
    const NodeCatalog types;
    ObjectGraph graph = Chain(types, 2);
    std::vector<uint8_t> bytes = WriteObjectGraph(graph, kLibrary);
    // The root's "next" is a MemberReference to the object queued after it.
    const std::vector<uint8_t> reference = {9, 4, 0, 0, 0};
    const auto where = std::search(bytes.begin(), bytes.end(), reference.begin(), reference.end());
    ASSERT_NE(where, bytes.end());
    std::vector<uint8_t> dangling = bytes;
    // The position was found in bytes and is turned into an offset for use in the copy. One
    // further is the low byte of the id, so the reference to 4 becomes one to 42, which no object
    // has.
    dangling[static_cast<size_t>(where - bytes.begin()) + 1] = 42;
    EXPECT_NE(ErrorOf(dangling, types.catalog).find("reference to missing object id 42"),
              std::string::npos);
    std::vector<uint8_t> repeated = bytes;
    // The second node's own id becomes the root's.
    const std::vector<uint8_t> classWithId = {1, 4, 0, 0, 0};
    const auto second =
        std::search(repeated.begin(), repeated.end(), classWithId.begin(), classWithId.end());
    ASSERT_NE(second, repeated.end());
    // The reference to 4 now leads nowhere too, but the repeated id is what must be reported.
    second[1] = 1;
    EXPECT_NE(ErrorOf(repeated, types.catalog).find("repeated object id 1"), std::string::npos);
}

TEST(Nrbf, ACycleIsRefused) {
    const NodeCatalog types;
    ObjectGraph graph = Chain(types, 3);
    // Object 1 is the first node made and the end of the chain. Its empty next is pointed at the
    // root, which closes the loop 5, 3, 1, 5.
    auto& last = std::get<ClassObject>(graph.objects[1]);
    last.members[2] = *graph.root;
    // The graph is written outside the helper's try block, so the refusal has to come from the
    // reader; the writer must be able to write a loop.
    EXPECT_NE(ErrorOf(WriteObjectGraph(graph, kLibrary), types.catalog).find("cycle"),
              std::string::npos);
}

// Claimed counts are checked against the bytes that remain before anything is reserved, and
// null runs are kept sparse, so a short stream cannot make the reader allocate much.
TEST(Nrbf, HugeClaimedCountsCostNothing) {
    const NodeCatalog types;
    ObjectGraph graph;
    const ObjectRef array = graph.Add(ObjectArray{types.node, INT32_MAX, {}});
    graph.root = graph.Add(ClassObject{types.list, {array, 0, 0}});
    const std::vector<uint8_t> bytes = WriteObjectGraph(graph, kLibrary);
    // Over two thousand million nulls have to fit into a few bytes, so the writer must store them
    // as a run.
    EXPECT_LT(bytes.size(), 400u);
    const ObjectGraph read = ReadObjectGraph(bytes, types.catalog);
    const auto& list = std::get<ClassObject>(read.At(*read.root));
    EXPECT_EQ(std::get<ObjectArray>(read.At(std::get<ObjectRef>(list.members[0]))).length,
              INT32_MAX);

    TypeCatalog ints;
    ClassType& holder = ints.AddClass("Test.Table", true);
    holder.members = {{"values", MemberType::ArrayOf(PrimitiveType::Int32)}};
    ObjectGraph table;
    const ObjectRef values = table.Add(Int32Array{{1, 2, 3}});
    table.root = table.Add(ClassObject{&holder, {values}});
    std::vector<uint8_t> claimed = WriteObjectGraph(table, kLibrary);
    // The length of the Int32 array, after its record type and id.
    const std::vector<uint8_t> arrayHead = {15, 2, 0, 0, 0, 3, 0, 0, 0};
    const auto head =
        std::search(claimed.begin(), claimed.end(), arrayHead.begin(), arrayHead.end());
    ASSERT_NE(head, claimed.end());
    // The length is stored low byte first, so ff ff ff 7f reads as 2147483647. That claims more
    // than 8 GB of values where the stream holds three.
    head[5] = 0xff;
    head[6] = 0xff;
    head[7] = 0xff;
    head[8] = 0x7f;
    EXPECT_NE(ErrorOf(claimed, ints).find("stream ends inside a record"), std::string::npos);
}

}  // namespace

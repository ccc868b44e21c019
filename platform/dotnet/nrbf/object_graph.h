#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/dotnet/nrbf/type_catalog.h"

namespace System::Nrbf {

// The position of an object in its graph.
struct ObjectRef {
    uint32_t index = 0;
    bool operator==(const ObjectRef&) const = default;
};

// A member value: null (monostate), one of the primitives the catalog allows, or a reference.
using Value = std::variant<std::monostate, bool, int32_t, float, ObjectRef>;

struct ClassObject {
    const ClassType* type = nullptr;
    std::vector<Value> members;  // in the order of type->members
};

// A string's text: its own, as a reader makes it, or one that a writer's caller keeps alive
// while the graph is written, so that writing copies no text.
struct StringObject {
    std::string text;
    const std::string* borrowed = nullptr;

    std::string_view Text() const { return borrowed != nullptr ? *borrowed : text; }
};

// An element of an object array that is not null.
struct ArrayItem {
    int32_t index = 0;
    ObjectRef object;
};

// A one-dimensional array of class objects. Only the slots that are not null are kept, in
// ascending order, so a long run of nulls costs nothing (the stream writes it in a few bytes).
struct ObjectArray {
    const ClassType* elementType = nullptr;
    int32_t length = 0;
    std::vector<ArrayItem> items;
};

struct Int32Array {
    std::vector<int32_t> values;
};

using Object = std::variant<ClassObject, StringObject, ObjectArray, Int32Array>;

// An object graph in the terms of the stream format: every object once, shared by reference.
// Identity is the index, so two strings with equal text may still be two objects.
struct ObjectGraph {
    std::vector<Object> objects;
    std::optional<ObjectRef> root;  // empty for a null root

    template <typename T>
    ObjectRef Add(T object) {
        objects.emplace_back(std::in_place_type<T>, std::move(object));
        return ObjectRef{static_cast<uint32_t>(objects.size() - 1)};
    }
    const Object& At(ObjectRef ref) const { return objects.at(ref.index); }
    Object& At(ObjectRef ref) { return objects.at(ref.index); }
};

}  // namespace System::Nrbf

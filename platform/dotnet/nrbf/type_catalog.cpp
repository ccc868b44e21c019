/*
 * Holds the classes a stream may carry and translates between the two spellings of their names.
 * Registration files each class under a name whose generic argument has no library;
 * CanonicalTypeName reduces a wire name to that form, and WireName adds the library back.
 * IsAssignableTo compares addresses, so a copy of a catalog type matches nothing.
 */
#include "platform/dotnet/nrbf/type_catalog.h"

#include <stdexcept>

namespace System::Nrbf {

bool ClassType::IsAssignableTo(const ClassType& declared) const {
    for (const ClassType* type = this; type != nullptr; type = type->base) {
        if (type == &declared) {
            return true;
        }
    }
    return false;
}

std::string ClassType::WireName(std::string_view userLibrary) const {
    if (!genericArgument) {
        return name;
    }
    const std::string_view library = genericArgument->system ? kSystemLibraryName : userLibrary;
    return genericDefinition + "[[" + genericArgument->name + ", " + std::string(library) + "]]";
}

std::string CanonicalTypeName(std::string_view wireName) {
    const size_t open = wireName.find("[[");
    if (open == std::string_view::npos || !wireName.ends_with("]]")) {
        return std::string(wireName);
    }
    // The 4 counts both bracket pairs: in "L[[A, B]]" open is 1 and the size 9, which leaves the 4
    // characters "A, B".
    const std::string_view argument = wireName.substr(open + 2, wireName.size() - open - 4);
    if (argument.find_first_of("[]") != std::string_view::npos) {
        return std::string(wireName);
    }
    // Without a comma find gives npos and the whole argument is kept, so a name already in
    // canonical form comes back unchanged.
    std::string_view typeName = argument.substr(0, argument.find(','));
    while (!typeName.empty() && typeName.back() == ' ') {
        typeName.remove_suffix(1);
    }
    return std::string(wireName.substr(0, open)) + "[[" + std::string(typeName) + "]]";
}

ClassType& TypeCatalog::AddClass(std::string name, bool system) {
    ClassType type;
    type.name = std::move(name);
    type.system = system;
    return Register(std::move(type));
}

ClassType& TypeCatalog::AddGenericClass(std::string definition, TypeArgument argument) {
    ClassType type;
    // Must come before the two moves below, which empty definition and argument.
    type.name = definition + "[[" + argument.name + "]]";
    type.system = true;
    type.genericDefinition = std::move(definition);
    type.genericArgument = std::move(argument);
    return Register(std::move(type));
}

const ClassType* TypeCatalog::Find(std::string_view canonicalName) const {
    const auto found = byName_.find(std::string(canonicalName));
    return found == byName_.end() ? nullptr : found->second;
}

ClassType& TypeCatalog::Register(ClassType type) {
    if (byName_.contains(type.name)) {
        throw std::logic_error("type " + type.name + " is already in the catalog");
    }
    // A deque leaves its elements in place when it grows at the end, which keeps the pointers in
    // byName_ valid.
    ClassType& added = types_.emplace_back(std::move(type));
    byName_.emplace(added.name, &added);
    return added;
}

}  // namespace System::Nrbf

#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/dotnet/nrbf/enums.h"

namespace System::Nrbf {

struct ClassType;

// What a member of a class holds, as far as the stream format distinguishes it.
enum class MemberKind {
    Primitive,       // a value written inline (Boolean, Int32, Single)
    String,          // a string object
    Object,          // a reference to an object of a class (or one derived from it)
    ObjectArray,     // a reference to a one-dimensional array of class objects
    PrimitiveArray,  // a reference to a one-dimensional array of primitives
};

struct MemberType {
    MemberKind kind = MemberKind::Primitive;
    PrimitiveType primitive = PrimitiveType::Int32;  // Primitive and PrimitiveArray
    const ClassType* classType = nullptr;            // Object: declared class; ObjectArray: element

    static MemberType Of(PrimitiveType primitive) { return {MemberKind::Primitive, primitive}; }
    static MemberType Text() { return {MemberKind::String}; }
    static MemberType Reference(const ClassType& type) {
        return {MemberKind::Object, PrimitiveType::Int32, &type};
    }
    static MemberType ArrayOf(const ClassType& element) {
        return {MemberKind::ObjectArray, PrimitiveType::Int32, &element};
    }
    static MemberType ArrayOf(PrimitiveType primitive) {
        return {MemberKind::PrimitiveArray, primitive};
    }
};

struct Member {
    std::string name;
    MemberType type;
};

// A generic argument of a system class: its type name and whether it lives in the system
// library or in the program's own library.
struct TypeArgument {
    std::string name;
    bool system = false;
};

// One class the stream may carry. Its name is the canonical one: the wire name with the library
// qualification of generic arguments removed ("System.Collections.Generic.List`1[[Marlix.Card]]"),
// so that a stream written from any library name matches it.
struct ClassType {
    std::string name;
    bool system = false;      // written as a system class, with no library record
    bool isAbstract = false;  // only ever a declared member type, never an object
    const ClassType* base = nullptr;
    std::string genericDefinition;  // "System.Collections.Generic.List`1" for a generic class
    std::optional<TypeArgument> genericArgument;
    std::vector<Member> members;

    bool IsAssignableTo(const ClassType& declared) const;
    // The name as written into a stream whose own library is userLibrary.
    std::string WireName(std::string_view userLibrary) const;
};

// The full name of the system library, as generic arguments of system types name it.
inline constexpr std::string_view kSystemLibraryName =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

// Removes the library qualification from the generic argument of a type name:
// "List`1[[Marlix.Card, Lib, Version=1.0.0.0]]" becomes "List`1[[Marlix.Card]]". Names with more
// than one or with nested generic arguments are returned unchanged and so match no catalog type.
std::string CanonicalTypeName(std::string_view wireName);

// The closed set of classes a reader may build and a writer may write. Types are added once and
// keep their address, so members refer to them by pointer.
class TypeCatalog {
  public:
    TypeCatalog() = default;
    TypeCatalog(const TypeCatalog&) = delete;
    TypeCatalog& operator=(const TypeCatalog&) = delete;

    ClassType& AddClass(std::string name, bool system = false);
    ClassType& AddGenericClass(std::string definition, TypeArgument argument);

    const ClassType* Find(std::string_view canonicalName) const;

  private:
    ClassType& Register(ClassType type);

    std::deque<ClassType> types_;
    std::unordered_map<std::string, const ClassType*> byName_;
};

}  // namespace System::Nrbf

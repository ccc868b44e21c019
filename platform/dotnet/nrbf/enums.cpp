/*
 * Turns the type bytes of an NRBF stream into readable text for error messages. Records are looked
 * up in a table whose position is the record number, and primitive types go through a switch. Both
 * functions also accept values they have no name for and then fall back to the bare number, so a
 * caller can pass on a byte straight from the stream.
 */
#include "platform/dotnet/nrbf/enums.h"

namespace System::Nrbf {

std::string RecordTypeName(uint8_t type) {
    // The order is the mapping: an entry's position must equal its record number, so a new name
    // can only go at the end or in its numeric place. Type 9 gives "MemberReference (9)".
    static constexpr const char* kNames[] = {
        "SerializedStreamHeader",
        "ClassWithId",
        "SystemClassWithMembers",
        "ClassWithMembers",
        "SystemClassWithMembersAndTypes",
        "ClassWithMembersAndTypes",
        "BinaryObjectString",
        "BinaryArray",
        "MemberPrimitiveTyped",
        "MemberReference",
        "ObjectNull",
        "MessageEnd",
        "BinaryLibrary",
        "ObjectNullMultiple256",
        "ObjectNullMultiple",
        "ArraySinglePrimitive",
        "ArraySingleObject",
        "ArraySingleString",
    };
    // Appended piece by piece: GCC 12 misreports a prefix concatenation here at -O3.
    std::string number = "(";
    number += std::to_string(type);
    number += ')';
    // Numbers past the table, such as 40, skip the lookup and come out as "record type (40)".
    if (type < std::size(kNames)) {
        return std::string(kNames[type]) + " " + number;
    }
    return "record type " + number;
}

std::string PrimitiveTypeName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
            return "Boolean";
        case PrimitiveType::Byte:
            return "Byte";
        case PrimitiveType::Char:
            return "Char";
        case PrimitiveType::Decimal:
            return "Decimal";
        case PrimitiveType::Double:
            return "Double";
        case PrimitiveType::Int16:
            return "Int16";
        case PrimitiveType::Int32:
            return "Int32";
        case PrimitiveType::Int64:
            return "Int64";
        case PrimitiveType::SByte:
            return "SByte";
        case PrimitiveType::Single:
            return "Single";
        case PrimitiveType::TimeSpan:
            return "TimeSpan";
        case PrimitiveType::DateTime:
            return "DateTime";
        case PrimitiveType::UInt16:
            return "UInt16";
        case PrimitiveType::UInt32:
            return "UInt32";
        case PrimitiveType::UInt64:
            return "UInt64";
        case PrimitiveType::Null:
            return "Null";
        case PrimitiveType::String:
            return "String";
    }
    // Reached by values cast from a stream byte that match no case, for example 200, which gives
    // "primitive type (200)".
    return "primitive type (" + std::to_string(static_cast<int>(type)) + ")";
}

}  // namespace System::Nrbf

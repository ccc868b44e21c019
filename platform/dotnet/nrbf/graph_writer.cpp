/*
 * Serializes an object graph into an NRBF byte stream with a header, the objects and a message
 * end. The root is written first; the other objects it leads to are queued when first referred to
 * and written one after another, while strings are written in place. Ids come from a single
 * counter as references are made, so the order of the calls shapes the bytes as much as the data
 * does. The first object of a class carries the full layout, and later ones name that object's id
 * instead.
 */
#include "platform/dotnet/nrbf/graph_writer.h"

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/dotnet/nrbf/enums.h"

namespace System::Nrbf {
namespace {

class ByteWriter {
  public:
    void Byte(uint8_t value) { bytes_.push_back(value); }
    void Record(RecordType type) { Byte(static_cast<uint8_t>(type)); }
    void Int32(int32_t value) {
        // Shifts on the unsigned value give the same little-endian bytes on any host: 0x01020304
        // becomes 04 03 02 01, and -1 becomes four FF bytes.
        const auto bits = static_cast<uint32_t>(value);
        const uint8_t little[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                                   static_cast<uint8_t>(bits >> 16),
                                   static_cast<uint8_t>(bits >> 24)};
        bytes_.insert(bytes_.end(), little, little + 4);
    }
    // Writes the float's bit pattern unchanged, so negative zero and NaN payloads are kept.
    void Single(float value) { Int32(std::bit_cast<int32_t>(value)); }
    void String(std::string_view text) {
        auto length = static_cast<uint32_t>(text.size());
        // The length goes out seven bits at a time, lowest first, with the high bit set while more
        // follow. A length of 300 becomes AC 02, and anything below 128 takes one byte.
        while (length >= 0x80) {
            bytes_.push_back(static_cast<uint8_t>(length | 0x80));
            length >>= 7;
        }
        bytes_.push_back(static_cast<uint8_t>(length));
        bytes_.insert(bytes_.end(), text.begin(), text.end());
    }
    void Reserve(size_t size) { bytes_.reserve(size); }
    // Moves the buffer out, so this must be the last call.
    std::vector<uint8_t> Take() { return std::move(bytes_); }

  private:
    std::vector<uint8_t> bytes_;
};

// Serves a single Write call, since ids, queue and layouts are not reset. The graph is held by
// reference and must stay alive and unchanged until then.
class StreamWriter {
  public:
    StreamWriter(const ObjectGraph& graph, std::string_view userLibrary)
        : graph_(graph), userLibrary_(userLibrary), ids_(graph.objects.size(), 0) {
        // A game's objects take a dozen bytes each on average; growing the buffer costs copies.
        out_.Reserve(graph.objects.size() * 16 + 256);
        queue_.reserve(graph.objects.size());
    }

    std::vector<uint8_t> Write() {
        int32_t rootId = 0;
        if (graph_.root) {
            // The header comes first and contains the root's id, so the id has to be taken before
            // anything is written.
            rootId = AskId(graph_.root->index).id;
        }
        out_.Record(RecordType::SerializedStreamHeader);
        out_.Int32(rootId);
        // The header id, which StreamReader skips, followed by version 1.0, the one version it
        // accepts.
        out_.Int32(-1);
        out_.Int32(1);
        out_.Int32(0);
        if (graph_.root) {
            WriteObject(graph_.root->index);
            // Goes by index because WriteObject appends to the queue while this loop runs, which
            // would invalidate iterators.
            while (next_ < queue_.size()) {
                WriteObject(queue_[next_++]);
            }
        }
        out_.Record(RecordType::MessageEnd);
        return out_.Take();
    }

  private:
    struct AskedId {
        int32_t id;
        bool isNew;
    };

    // The runtime's numbering: every request takes the next number, even for an object that
    // already has an id (the number is then skipped), unless the same object is asked for twice
    // in a row. Library ids come from the same counter.
    AskedId AskId(uint32_t index) {
        // Asking for objects A, A, B, A, C in turn yields 1, 1, 2, 1, 4: the repeated A at once
        // costs nothing, but the later one uses up number 3.
        if (lastAsked_ == static_cast<int64_t>(index)) {
            return {ids_[index], false};
        }
        lastAsked_ = index;
        const int32_t number = ++counter_;
        if (ids_[index] != 0) {
            return {ids_[index], false};
        }
        ids_[index] = number;
        return {number, true};
    }

    // Writes the library record on first use, so it has to be called before the caller begins its
    // own record; otherwise the library would land in the middle of that record.
    int32_t UserLibraryId() {
        if (libraryId_ == 0) {
            // The library's number breaks a run of requests for one object, so asking for that
            // object again uses up a number. No object index equals -1.
            lastAsked_ = -1;
            libraryId_ = ++counter_;
            out_.Record(RecordType::BinaryLibrary);
            out_.Int32(libraryId_);
            out_.String(userLibrary_);
        }
        return libraryId_;
    }

    void WriteObject(uint32_t index) {
        // Already assigned: the root got its id in Write, and queued objects got theirs in
        // WriteReference.
        const int32_t id = ids_[index];
        std::visit(
            [&](const auto& object) {
                using T = std::decay_t<decltype(object)>;
                if constexpr (std::is_same_v<T, ClassObject>) {
                    WriteClass(id, object);
                } else if constexpr (std::is_same_v<T, ObjectArray>) {
                    WriteObjectArray(id, object);
                } else if constexpr (std::is_same_v<T, Int32Array>) {
                    WriteInt32Array(id, object);
                } else {
                    // Reached when the root itself is a string, because WriteReference never
                    // queues strings.
                    out_.Record(RecordType::BinaryObjectString);
                    out_.Int32(id);
                    out_.String(object.Text());
                }
            },
            graph_.objects[index]);
    }

    // The class a member is typed with in a layout: the class of its value in the first object
    // written, or the declared class when that value is null.
    const ClassType& LayoutClass(const Member& member, const Value& value) const {
        // References to something other than a class object, such as an array, also fall through
        // to the declared class.
        if (const auto* ref = std::get_if<ObjectRef>(&value)) {
            if (const auto* object = std::get_if<ClassObject>(&graph_.At(*ref))) {
                return *object->type;
            }
        }
        return *member.type.classType;
    }

    // Tells in advance whether the layout will contain a library id. A system class needs one too
    // if a member is typed with a non-system class, so the test has to follow the same class
    // choice as WriteLayout.
    bool NeedsUserLibrary(const ClassObject& object) const {
        if (!object.type->system) {
            return true;
        }
        for (size_t i = 0; i < object.members.size(); i++) {
            const Member& member = object.type->members[i];
            if ((member.type.kind == MemberKind::Object ||
                 member.type.kind == MemberKind::ObjectArray) &&
                !LayoutClass(member, object.members[i]).system) {
                return true;
            }
        }
        return false;
    }

    void WriteClass(int32_t id, const ClassObject& object) {
        const ClassType& type = *object.type;
        // Members are paired with the class by position below, so the counts must agree before
        // anything is written.
        if (object.members.size() != type.members.size()) {
            throw std::logic_error("object of " + type.name + " with the wrong member count");
        }
        const auto layout = std::find_if(layoutIds_.begin(), layoutIds_.end(),
                                         [&](const auto& known) { return known.first == &type; });
        if (layout != layoutIds_.end()) {
            out_.Record(RecordType::ClassWithId);
            out_.Int32(id);
            out_.Int32(layout->second);
        } else {
            WriteLayout(id, object);
            // Recorded under this object's id, which later objects of the class give as their
            // metadata id.
            layoutIds_.emplace_back(&type, id);
        }
        // The values follow either kind of record directly and in catalog order, without names.
        for (size_t i = 0; i < object.members.size(); i++) {
            WriteMemberValue(type.members[i], object.members[i]);
        }
    }

    void WriteLayout(int32_t id, const ClassObject& object) {
        const ClassType& type = *object.type;
        // Settled before the record starts, because this call may write a library record. The 0 is
        // never written, as only non-system classes output the id.
        const int32_t libraryId = NeedsUserLibrary(object) ? UserLibraryId() : 0;
        out_.Record(type.system ? RecordType::SystemClassWithMembersAndTypes
                                : RecordType::ClassWithMembersAndTypes);
        out_.Int32(id);
        out_.String(type.WireName(userLibrary_));
        out_.Int32(static_cast<int32_t>(type.members.size()));
        for (const Member& member : type.members) {
            out_.String(member.name);
        }
        // All type bytes go first and the extra information follows in a second loop, the order in
        // which ReadLayout takes them.
        for (size_t i = 0; i < type.members.size(); i++) {
            out_.Byte(static_cast<uint8_t>(WireKind(type.members[i], object.members[i])));
        }
        for (size_t i = 0; i < type.members.size(); i++) {
            const Member& member = type.members[i];
            switch (member.type.kind) {
                case MemberKind::Primitive:
                case MemberKind::PrimitiveArray:
                    out_.Byte(static_cast<uint8_t>(member.type.primitive));
                    break;
                case MemberKind::String:
                    break;
                case MemberKind::Object:
                    // Must use the same class as WireKind did, since the type byte already tells
                    // the reader whether a library id follows the name.
                    WriteClassInfo(LayoutClass(member, object.members[i]), "", libraryId);
                    break;
                case MemberKind::ObjectArray:
                    WriteClassInfo(*member.type.classType, "[]", libraryId);
                    break;
            }
        }
        if (!type.system) {
            out_.Int32(libraryId);
        }
    }

    BinaryType WireKind(const Member& member, const Value& value) const {
        switch (member.type.kind) {
            case MemberKind::Primitive:
                return BinaryType::Primitive;
            case MemberKind::PrimitiveArray:
                return BinaryType::PrimitiveArray;
            case MemberKind::String:
                return BinaryType::String;
            case MemberKind::Object:
                return LayoutClass(member, value).system ? BinaryType::SystemClass
                                                         : BinaryType::Class;
            case MemberKind::ObjectArray:
                return member.type.classType->system ? BinaryType::SystemClass : BinaryType::Class;
        }
        throw std::logic_error("unknown member kind");
    }

    void WriteClassInfo(const ClassType& type, std::string_view suffix, int32_t libraryId) {
        out_.String(type.WireName(userLibrary_) + std::string(suffix));
        if (!type.system) {
            out_.Int32(libraryId);
        }
    }

    void WriteMemberValue(const Member& member, const Value& value) {
        if (member.type.kind == MemberKind::Primitive) {
            WritePrimitive(member.type.primitive, value);
            return;
        }
        // Null has its own record. Any other value here must be a reference, or std::get throws.
        if (std::holds_alternative<std::monostate>(value)) {
            out_.Record(RecordType::ObjectNull);
            return;
        }
        WriteReference(std::get<ObjectRef>(value));
    }

    // Writes the bare value without a record type byte. A value whose stored type differs from the
    // declared one makes std::get throw std::bad_variant_access.
    void WritePrimitive(PrimitiveType primitive, const Value& value) {
        switch (primitive) {
            case PrimitiveType::Boolean:
                out_.Byte(std::get<bool>(value) ? 1 : 0);
                return;
            case PrimitiveType::Int32:
                out_.Int32(std::get<int32_t>(value));
                return;
            case PrimitiveType::Single:
                out_.Single(std::get<float>(value));
                return;
            default:
                throw std::logic_error("unsupported primitive type " +
                                       PrimitiveTypeName(primitive));
        }
    }

    // A string is written in place when first met; any other object is queued and referred to.
    void WriteReference(ObjectRef ref) {
        // A new id means the object has not been written or queued yet. Testing this flag keeps
        // shared objects from being queued twice.
        const AskedId asked = AskId(ref.index);
        if (asked.isNew) {
            if (const auto* text = std::get_if<StringObject>(&graph_.At(ref))) {
                out_.Record(RecordType::BinaryObjectString);
                out_.Int32(asked.id);
                out_.String(text->Text());
                return;
            }
            queue_.push_back(ref.index);
        }
        out_.Record(RecordType::MemberReference);
        out_.Int32(asked.id);
    }

    void WriteObjectArray(int32_t id, const ObjectArray& array) {
        const ClassType& element = *array.elementType;
        // Has to precede the array record, because the first use writes the library record.
        const int32_t libraryId = element.system ? 0 : UserLibraryId();
        out_.Record(RecordType::BinaryArray);
        out_.Int32(id);
        out_.Byte(static_cast<uint8_t>(BinaryArrayType::Single));
        out_.Int32(1);
        out_.Int32(array.length);
        out_.Byte(
            static_cast<uint8_t>(element.system ? BinaryType::SystemClass : BinaryType::Class));
        WriteClassInfo(element, "", libraryId);
        // The first position not yet covered. With length 300 and items at 5 and 6, this gives a
        // run of 5 nulls, two references with nothing between them, and a final run of 293. Items
        // must be in ascending index order for the gaps to come out right.
        int32_t next = 0;
        for (const ArrayItem& item : array.items) {
            WriteNulls(item.index - next);
            WriteReference(item.object);
            next = item.index + 1;
        }
        WriteNulls(array.length - next);
    }

    void WriteNulls(int32_t count) {
        // Takes the shortest record for the run: a lone null needs no count, 2 to 255 fit in a
        // count byte, and longer runs use four bytes. A count of zero writes nothing, which is the
        // case between neighbouring items.
        if (count == 1) {
            out_.Record(RecordType::ObjectNull);
        } else if (count >= 2 && count <= 255) {
            out_.Record(RecordType::ObjectNullMultiple256);
            out_.Byte(static_cast<uint8_t>(count));
        } else if (count > 255) {
            out_.Record(RecordType::ObjectNullMultiple);
            out_.Int32(count);
        }
    }

    void WriteInt32Array(int32_t id, const Int32Array& array) {
        out_.Record(RecordType::ArraySinglePrimitive);
        out_.Int32(id);
        out_.Int32(static_cast<int32_t>(array.values.size()));
        out_.Byte(static_cast<uint8_t>(PrimitiveType::Int32));
        for (const int32_t value : array.values) {
            out_.Int32(value);
        }
    }

    const ObjectGraph& graph_;
    std::string userLibrary_;
    ByteWriter out_;
    // The id of each object by graph position; 0 means none has been assigned, which works because
    // the counter starts handing out numbers at 1.
    std::vector<int32_t> ids_;
    int32_t counter_ = 0;
    // Wider than an object index, so that -1 can stand for "no object".
    int64_t lastAsked_ = -1;
    int32_t libraryId_ = 0;
    // Objects to write, in order; the ones before `next_` are written.
    std::vector<uint32_t> queue_;
    size_t next_ = 0;
    // The layout written for each class: a game has a dozen classes, fewer than a map is worth.
    std::vector<std::pair<const ClassType*, int32_t>> layoutIds_;
};

}  // namespace

// Objects that cannot be reached from the root are not written, and a graph without a root gives
// just a header and a message end.
std::vector<uint8_t> WriteObjectGraph(const ObjectGraph& graph, std::string_view userLibrary) {
    return StreamWriter(graph, userLibrary).Write();
}

}  // namespace System::Nrbf

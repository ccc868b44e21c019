/*
 * Parses an NRBF byte stream into a graph of objects that refer to each other by position. One
 * loop reads records: at the top level it takes whole objects, and while an object is open it
 * takes that object's next member or element, with open objects kept on a frame stack. References
 * are stored as placeholders plus a fixup, because their target may come later in the stream.
 * After the message end the fixups are resolved, then the root is set, then the graph is searched
 * for cycles, and each of these steps relies on the one before. All class information comes from
 * the catalog; the layouts in the stream are merely compared with it.
 */
#include "platform/dotnet/nrbf/graph_reader.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/dotnet/nrbf/byte_reader.h"
#include "platform/dotnet/nrbf/utf8.h"

namespace System::Nrbf {
namespace {

// A reference met before its target was read; resolved once the whole stream is in.
struct Fixup {
    uint32_t holder = 0;  // the object that holds the reference
    uint32_t slot = 0;    // member index of a class object, item position of an array
    int32_t targetId = 0;
    // The declared type has to be kept, since the target's own type is unknown until every record
    // has been read.
    MemberType expected;
    // Where the reference record starts, so that a failure found after the whole read still points
    // at the reference.
    size_t offset = 0;
};

// An object whose member values or array elements are still being read.
struct Frame {
    // Position in the graph's object list, not a stream id and not a pointer, because that list
    // can move while nested objects are added.
    uint32_t object = 0;
    // The member or array position to read next. Runs of nulls move it by more than one, and the
    // frame is finished once it reaches count.
    uint32_t next = 0;
    uint32_t count = 0;
};

std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '\'';
    quoted += text;
    quoted += '\'';
    return quoted;
}

// Reads one stream. Records are consumed strictly in order, each byte once; an object's member
// values follow its record, and a value may itself be a record that starts a new object, which
// is pushed on the frame stack instead of being read by a nested call.
// Object positions by stream id. The ids a writer gives are small numbers counted from 1,
// which a table indexes directly; any other id (the input is untrusted) goes to a map.
class IdIndex {
  public:
    // Slot 0 stays unused so that an id is its own index. A stream of 100 bytes asks for 20 dense
    // ids and gets 21 slots: ids 1 to 20 use the table, while 21 or -5 go to the map. The cap
    // keeps the table near four megabytes however long the stream is.
    explicit IdIndex(size_t denseIds) : dense_(std::min(denseIds, kMostDense) + 1, kNone) {}
    // False when the id is taken.
    bool Insert(int32_t id, uint32_t index) {
        if (id > 0 && static_cast<size_t>(id) < dense_.size()) {
            if (dense_[static_cast<size_t>(id)] != kNone) {
                return false;
            }
            dense_[static_cast<size_t>(id)] = index;
            return true;
        }
        return sparse_.emplace(id, index).second;
    }
    // The range test must be the same as in Insert, or an id stored in one container would be
    // looked up in the other.
    std::optional<uint32_t> Find(int32_t id) const {
        if (id > 0 && static_cast<size_t>(id) < dense_.size()) {
            const uint32_t index = dense_[static_cast<size_t>(id)];
            return index != kNone ? std::optional<uint32_t>(index) : std::nullopt;
        }
        const auto found = sparse_.find(id);
        return found != sparse_.end() ? std::optional<uint32_t>(found->second) : std::nullopt;
    }

  private:
    // Marks a free table slot, which works as long as no object sits at this position.
    static constexpr uint32_t kNone = UINT32_MAX;
    static constexpr size_t kMostDense = size_t{1} << 20;
    std::vector<uint32_t> dense_;
    std::unordered_map<int32_t, uint32_t> sparse_;
};

// Good for one Read call, which moves the finished graph out and leaves the id, layout and library
// tables filled.
class StreamReader {
  public:
    StreamReader(std::span<const uint8_t> bytes, const TypeCatalog& catalog)
        // A record takes at least five bytes, so a stream this long holds at most this many
        // objects.
        : in_(bytes), catalog_(catalog), objectsById_(bytes.size() / 5) {
        // A guess at the object count that saves regrowth. The list may still outgrow it and move,
        // so references into it must not be held while records are being read.
        graph_.objects.reserve(bytes.size() / 16);
    }

    // Reads depth first without recursion: a nested object pushes a frame on top, the loop
    // completes that frame, and then the holder below continues with its next member.
    ObjectGraph Read() {
        const int32_t rootId = ReadHeader();
        for (;;) {
            // The message end is recognised only with no frame open, so a stream cannot end in the
            // middle of an object's members or elements.
            if (frames_.empty()) {
                if (ReadTopLevelRecord()) {
                    break;
                }
                continue;
            }
            // This reference dies as soon as a nested record pushes a frame. The readers below
            // therefore advance the frame before they read a nested object and do not touch it
            // afterwards.
            Frame& frame = frames_.back();
            // Also covers a class without members, whose frame is already complete when it is
            // pushed.
            if (frame.next >= frame.count) {
                frames_.pop_back();
                continue;
            }
            if (std::holds_alternative<ClassObject>(graph_.objects[frame.object])) {
                ReadNextMember(frame);
            } else {
                ReadNextElement(frame);
            }
        }
        if (!in_.AtEnd()) {
            // Moves the record start past the message end, so that the failure concerns the first
            // surplus byte.
            in_.SetRecordStart(in_.Offset());
            in_.Fail("data after the message end");
        }
        // The order matters: until the fixups are resolved, references hold placeholder positions,
        // and the cycle search would follow those instead of the real targets.
        ResolveFixups();
        SetRoot(rootId);
        RefuseCycles();
        return std::move(graph_);
    }

  private:
    int32_t ReadHeader() {
        in_.SetRecordStart(0);
        if (in_.AtEnd()) {
            in_.Fail("empty stream");
        }
        const uint8_t type = in_.ReadByte();
        if (type != static_cast<uint8_t>(RecordType::SerializedStreamHeader)) {
            in_.Fail("the stream does not start with a SerializedStreamHeader record");
        }
        const int32_t rootId = in_.ReadInt32();
        // Read only to move past its four bytes.
        in_.ReadInt32();  // header id, unused
        const int32_t major = in_.ReadInt32();
        const int32_t minor = in_.ReadInt32();
        if (major != 1 || minor != 0) {
            in_.Fail("unsupported format version " + std::to_string(major) + "." +
                     std::to_string(minor));
        }
        return rootId;
    }

    uint8_t ReadRecordType() {
        // Set before the type byte is consumed, so that the record start covers the whole record.
        // Fixups copy this position.
        in_.SetRecordStart(in_.Offset());
        if (in_.AtEnd()) {
            in_.Fail("stream ends before the message end");
        }
        return in_.ReadByte();
    }

    // The record type of the next value; library records may stand before any record.
    uint8_t ReadValueRecordType() {
        // Libraries are consumed here in a loop, so several in a row are accepted, and the record
        // start ends up at the value's own record.
        for (;;) {
            const uint8_t type = ReadRecordType();
            if (type != static_cast<uint8_t>(RecordType::BinaryLibrary)) {
                return type;
            }
            ReadLibrary();
        }
    }

    // Answers true at the message end.
    bool ReadTopLevelRecord() {
        const uint8_t type = ReadRecordType();
        switch (static_cast<RecordType>(type)) {
            case RecordType::BinaryLibrary:
                ReadLibrary();
                return false;
            case RecordType::MessageEnd:
                return true;
            case RecordType::ClassWithId:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes:
                // No declared type is passed, because nothing holds a top-level object yet. If a
                // reference names it later, ResolveFixups checks its type then.
                ReadClassRecord(type, nullptr);
                return false;
            case RecordType::BinaryObjectString:
                ReadStringObject();
                return false;
            case RecordType::BinaryArray:
                ReadBinaryArray(nullptr);
                return false;
            case RecordType::ArraySinglePrimitive:
                ReadPrimitiveArray(nullptr);
                return false;
            // Includes records that mean something only inside an object, such as ObjectNull and
            // MemberReference.
            default:
                in_.Fail("unsupported " + RecordTypeName(type));
        }
    }

    void ReadLibrary() {
        const int32_t id = in_.ReadInt32();
        in_.ReadString();  // the library name: any library may carry the catalog's classes
        // The set keeps the ids alone, which is all that RequireLibrary needs.
        if (!libraries_.insert(id).second) {
            in_.Fail("repeated library id " + std::to_string(id));
        }
    }

    void RequireLibrary(int32_t id) const {
        if (!libraries_.contains(id)) {
            in_.Fail("unknown library id " + std::to_string(id));
        }
    }

    // Ties a stream id to a position in the object list. Zero is refused because SetRoot reads a
    // root id of 0 as "no root", and a repeated id would make references ambiguous.
    void RegisterId(int32_t id, uint32_t index) {
        if (id == 0) {
            in_.Fail("object id 0");
        }
        if (!objectsById_.Insert(id, index)) {
            in_.Fail("repeated object id " + std::to_string(id));
        }
    }

    const ClassType& FindClass(const std::string& wireName) const {
        // The lookup uses the canonical form of the name, while the error quotes the name as it
        // stood in the stream.
        const ClassType* type = catalog_.Find(CanonicalTypeName(wireName));
        if (type == nullptr) {
            in_.Fail("unknown type " + Quoted(wireName));
        }
        return *type;
    }

    void ReadNextMember(Frame& frame) {
        const uint32_t holder = frame.object;
        // Advanced before the value is read, because a nested record may push a frame and
        // invalidate the reference.
        const uint32_t slot = frame.next++;
        const ClassType& type = *std::get<ClassObject>(graph_.objects[holder]).type;
        const Member& member = type.members[slot];
        const Value value = ReadMemberValue(type, member, holder, slot);
        // Reading the value may have added objects, so the holder is looked up again.
        std::get<ClassObject>(graph_.objects[holder]).members[slot] = value;
    }

    // Primitive members have no record type byte in front; the layout already fixed their type, so
    // the raw value follows directly.
    Value ReadPrimitive(PrimitiveType primitive) {
        switch (primitive) {
            case PrimitiveType::Boolean:
                // Any non-zero byte counts as true.
                return in_.ReadByte() != 0;
            case PrimitiveType::Int32:
                return in_.ReadInt32();
            case PrimitiveType::Single:
                return in_.ReadSingle();
            default:
                in_.Fail("unsupported primitive type " + PrimitiveTypeName(primitive));
        }
    }

    // Picks the reader by record type and lets it run only if the member's declared kind allows
    // that record. A mismatch leaves the switch and ends in the shared failure at the bottom. A
    // nested class or object array is merely started here: its position is returned at once and
    // its contents are read later through its frame.
    Value ReadMemberValue(const ClassType& owner, const Member& member, uint32_t holder,
                          uint32_t slot) {
        if (member.type.kind == MemberKind::Primitive) {
            return ReadPrimitive(member.type.primitive);
        }
        const uint8_t type = ReadValueRecordType();
        const MemberKind kind = member.type.kind;
        switch (static_cast<RecordType>(type)) {
            case RecordType::ObjectNull:
                return std::monostate{};
            case RecordType::MemberReference:
                fixups_.push_back(
                    {holder, slot, ReadReferenceId(), member.type, in_.RecordStart()});
                // A placeholder; ResolveFixups writes the real position into this slot.
                return ObjectRef{};
            case RecordType::BinaryObjectString:
                if (kind == MemberKind::String) {
                    return ReadStringObject();
                }
                break;
            case RecordType::ClassWithId:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes:
                if (kind == MemberKind::Object) {
                    // Passes the declared class along, so a nested object is checked at once
                    // rather than through a fixup.
                    return ReadClassRecord(type, member.type.classType);
                }
                break;
            case RecordType::BinaryArray:
                if (kind == MemberKind::ObjectArray) {
                    return ReadBinaryArray(member.type.classType);
                }
                break;
            case RecordType::ArraySinglePrimitive:
                if (kind == MemberKind::PrimitiveArray) {
                    return ReadPrimitiveArray(&member.type.primitive);
                }
                break;
            default:
                break;
        }
        in_.Fail("unexpected " + RecordTypeName(type) + " for member " + Quoted(member.name) +
                 " of " + owner.name);
    }

    int32_t ReadReferenceId() {
        const int32_t id = in_.ReadInt32();
        if (id == 0) {
            in_.Fail("reference to object id 0");
        }
        return id;
    }

    // Reads one record of an object array, which fills one position or, for a run of nulls,
    // several. Nulls add no item and only move the position on. With length 10 and next at 3, a
    // run of 5 sets next to 8 and leaves two positions to fill.
    void ReadNextElement(Frame& frame) {
        const uint32_t holder = frame.object;
        const auto index = static_cast<int32_t>(frame.next);
        const uint32_t left = frame.count - frame.next;
        // Refers to the catalog's class through the array's pointer, so it remains usable when the
        // object list moves.
        const ClassType& element = *std::get<ObjectArray>(graph_.objects[holder]).elementType;
        const uint8_t type = ReadValueRecordType();
        switch (static_cast<RecordType>(type)) {
            case RecordType::ObjectNull:
                frame.next++;
                return;
            case RecordType::ObjectNullMultiple256:
                frame.next += NullRun(in_.ReadByte(), left);
                return;
            case RecordType::ObjectNullMultiple:
                frame.next += NullRun(in_.ReadInt32(), left);
                return;
            case RecordType::MemberReference: {
                frame.next++;
                const int32_t id = ReadReferenceId();
                std::vector<ArrayItem>& items = std::get<ObjectArray>(graph_.objects[holder]).items;
                items.push_back({index, ObjectRef{}});
                // The slot counts stored items, not array positions. If positions 0 to 6 are null
                // and 7 is the first reference, the item has index 7 but slot 0.
                fixups_.push_back({holder, static_cast<uint32_t>(items.size() - 1), id,
                                   MemberType::Reference(element), in_.RecordStart()});
                return;
            }
            case RecordType::ClassWithId:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes: {
                frame.next++;
                const ObjectRef object = ReadClassRecord(type, &element);
                // The array is looked up again because ReadClassRecord has just added to the
                // object list and may have moved it.
                std::get<ObjectArray>(graph_.objects[holder]).items.push_back({index, object});
                return;
            }
            default:
                in_.Fail("unexpected " + RecordTypeName(type) + " in an array of " + element.name);
        }
    }

    // Accepts 1 up to the number of open positions, so next cannot pass count. The 64-bit
    // parameter holds both the byte and the signed 32-bit count, and negative counts are still
    // seen as negative.
    uint32_t NullRun(int64_t count, uint32_t left) const {
        if (count < 1 || count > left) {
            in_.Fail("a run of " + std::to_string(count) + " nulls where " + std::to_string(left) +
                     " array slots are left");
        }
        return static_cast<uint32_t>(count);
    }

    // A string is complete within its record, so it needs no frame.
    ObjectRef ReadStringObject() {
        const int32_t id = in_.ReadInt32();
        std::string text = in_.ReadString();
        if (!IsValidUtf8(text)) {
            in_.Fail("string that is not valid UTF-8");
        }
        const ObjectRef ref = graph_.Add(StringObject{std::move(text)});
        RegisterId(id, ref.index);
        return ref;
    }

    // Starts a class object: finds its class, adds it with empty member slots, and pushes a frame
    // through which the main loop fills them. A declared class of null means that any catalog
    // class will do.
    ObjectRef ReadClassRecord(uint8_t recordType, const ClassType* declared) {
        const int32_t id = in_.ReadInt32();
        const ClassType* type = nullptr;
        if (recordType == static_cast<uint8_t>(RecordType::ClassWithId)) {
            const int32_t metadataId = in_.ReadInt32();
            // ClassWithId carries no layout of its own but names an earlier object whose record
            // had one. The layout must already have been read, since this lookup is not deferred
            // like a reference.
            const auto layout = layouts_.find(metadataId);
            if (layout == layouts_.end()) {
                in_.Fail("ClassWithId refers to unknown metadata id " + std::to_string(metadataId));
            }
            type = layout->second;
        } else {
            type = &ReadLayout(recordType);
            // Stored under the id of the object that brought the layout. If that id was used
            // before, emplace changes nothing and RegisterId below ends the read.
            layouts_.emplace(id, type);
        }
        if (declared != nullptr && !type->IsAssignableTo(*declared)) {
            in_.Fail(type->name + " where a " + declared->name + " is expected");
        }
        ClassObject object{type, std::vector<Value>(type->members.size())};
        const ObjectRef ref = graph_.Add(std::move(object));
        RegisterId(id, ref.index);
        // Pushed after the object has its position and before any member is read. The next pass of
        // the main loop starts with this object's first member, ahead of whatever its holder still
        // lacks.
        frames_.push_back({ref.index, 0, static_cast<uint32_t>(type->members.size())});
        return ref;
    }

    // The class name, members and member types of a record with a full layout, which must be
    // exactly those of the catalog's class.
    const ClassType& ReadLayout(uint8_t recordType) {
        const std::string name = in_.ReadString();
        const ClassType& type = FindClass(name);
        if (type.isAbstract) {
            in_.Fail("abstract type " + type.name + " as an object");
        }
        const bool systemRecord =
            recordType == static_cast<uint8_t>(RecordType::SystemClassWithMembersAndTypes);
        if (systemRecord != type.system) {
            in_.Fail(type.name + (type.system ? " must be" : " must not be") +
                     " written as a system class");
        }
        const int32_t count = in_.ReadInt32();
        // The sign is tested before the cast, which would turn a negative count into a huge one.
        if (count < 0 || static_cast<size_t>(count) != type.members.size()) {
            in_.Fail(type.name + " with " + std::to_string(count) + " members instead of " +
                     std::to_string(type.members.size()));
        }
        // Names must come in catalog order, because a member's slot is its position in that list.
        for (const Member& member : type.members) {
            const std::string memberName = in_.ReadString();
            if (memberName != member.name) {
                in_.Fail("member " + Quoted(memberName) + " of " + type.name + " where " +
                         Quoted(member.name) + " is expected");
            }
        }
        std::vector<uint8_t> binaryTypes;
        // Two passes are needed: the type bytes of all members stand together, and only after them
        // comes the extra information, again member by member.
        for (size_t i = 0; i < type.members.size(); i++) {
            binaryTypes.push_back(in_.ReadByte());
        }
        for (size_t i = 0; i < type.members.size(); i++) {
            CheckMemberType(type, type.members[i], binaryTypes[i]);
        }
        // The class's own library id closes the layout and exists only in the non-system record.
        if (!systemRecord) {
            RequireLibrary(in_.ReadInt32());
        }
        return type;
    }

    // Reads the additional type information of one member and checks it against the catalog.
    void CheckMemberType(const ClassType& owner, const Member& member, uint8_t binaryType) {
        std::string className;
        PrimitiveType primitive = PrimitiveType::Null;
        // How many extra bytes follow depends on the type byte, so each case must consume exactly
        // its own share or every later read would be out of step.
        switch (static_cast<BinaryType>(binaryType)) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                primitive = static_cast<PrimitiveType>(in_.ReadByte());
                break;
            case BinaryType::SystemClass:
                className = CanonicalTypeName(in_.ReadString());
                break;
            case BinaryType::Class:
                className = CanonicalTypeName(in_.ReadString());
                RequireLibrary(in_.ReadInt32());
                break;
            // These carry no extra information. Object, ObjectArray and StringArray are recognised
            // here, but MemberTypeMatches then refuses them because no catalog kind maps to them.
            case BinaryType::String:
            case BinaryType::Object:
            case BinaryType::ObjectArray:
            case BinaryType::StringArray:
                break;
            default:
                in_.Fail("unknown member type " + std::to_string(binaryType) + " of " +
                         Quoted(member.name));
        }
        if (!MemberTypeMatches(member.type, static_cast<BinaryType>(binaryType), className,
                               primitive)) {
            in_.Fail("member " + Quoted(member.name) + " of " + owner.name + " has the wrong type");
        }
    }

    bool MemberTypeMatches(const MemberType& expected, BinaryType binaryType,
                           const std::string& className, PrimitiveType primitive) const {
        switch (expected.kind) {
            case MemberKind::Primitive:
                return binaryType == BinaryType::Primitive && primitive == expected.primitive;
            case MemberKind::PrimitiveArray:
                return binaryType == BinaryType::PrimitiveArray && primitive == expected.primitive;
            case MemberKind::String:
                return binaryType == BinaryType::String;
            case MemberKind::Object: {
                if (binaryType != BinaryType::Class && binaryType != BinaryType::SystemClass) {
                    return false;
                }
                // The layout may name a subclass of the declared class, which is what StreamWriter
                // does when the first object's value has one. The system flag must agree with how
                // the name was written.
                const ClassType* actual = catalog_.Find(className);
                return actual != nullptr &&
                       actual->system == (binaryType == BinaryType::SystemClass) &&
                       actual->IsAssignableTo(*expected.classType);
            }
            // Arrays allow no subclass: the name must be the declared element class followed by
            // "[]".
            case MemberKind::ObjectArray: {
                const ClassType& element = *expected.classType;
                const BinaryType wanted =
                    element.system ? BinaryType::SystemClass : BinaryType::Class;
                return binaryType == wanted && className == element.name + "[]";
            }
        }
        return false;
    }

    // Reads the array's header and leaves its elements to the frame pushed at the end. The
    // declared element class is null at the top level, where any catalog class is accepted.
    ObjectRef ReadBinaryArray(const ClassType* declaredElement) {
        const int32_t id = in_.ReadInt32();
        if (in_.ReadByte() != static_cast<uint8_t>(BinaryArrayType::Single)) {
            in_.Fail("only single-dimensional arrays are supported");
        }
        const int32_t rank = in_.ReadInt32();
        if (rank != 1) {
            in_.Fail("array of rank " + std::to_string(rank));
        }
        const int32_t length = in_.ReadInt32();
        if (length < 0) {
            in_.Fail("array of negative length " + std::to_string(length));
        }
        const auto elementKind = static_cast<BinaryType>(in_.ReadByte());
        if (elementKind != BinaryType::Class && elementKind != BinaryType::SystemClass) {
            in_.Fail("unsupported array element type " +
                     std::to_string(static_cast<int>(elementKind)));
        }
        const ClassType& element = FindClass(in_.ReadString());
        if (elementKind == BinaryType::Class) {
            RequireLibrary(in_.ReadInt32());
        }
        if (element.system != (elementKind == BinaryType::SystemClass)) {
            in_.Fail("array element type " + element.name + " with the wrong library");
        }
        // Compares addresses, since both sides point at catalog entries; an array of a subclass is
        // therefore refused.
        if (declaredElement != nullptr && &element != declaredElement) {
            in_.Fail("array of " + element.name + " where an array of " + declaredElement->name +
                     " is expected");
        }
        // The length is recorded without reserving room for items, so a huge claimed length costs
        // no memory by itself.
        const ObjectRef ref = graph_.Add(ObjectArray{&element, length, {}});
        RegisterId(id, ref.index);
        if (length > 0) {
            frames_.push_back({ref.index, 0, static_cast<uint32_t>(length)});
        }
        return ref;
    }

    ObjectRef ReadPrimitiveArray(const PrimitiveType* expected) {
        const int32_t id = in_.ReadInt32();
        const int32_t length = in_.ReadInt32();
        if (length < 0) {
            in_.Fail("array of negative length " + std::to_string(length));
        }
        const auto primitive = static_cast<PrimitiveType>(in_.ReadByte());
        // Int32 is the one element type read here, which is why the length check below multiplies
        // by four.
        if (primitive != PrimitiveType::Int32 || (expected != nullptr && *expected != primitive)) {
            in_.Fail("unsupported array of " + PrimitiveTypeName(primitive));
        }
        // Must come before the reserve, so that memory is requested only for elements whose bytes
        // are present. A length of 1000 needs 4000 bytes.
        in_.Require(static_cast<size_t>(length) * 4);
        Int32Array array;
        array.values.reserve(static_cast<size_t>(length));
        for (int32_t i = 0; i < length; i++) {
            array.values.push_back(in_.ReadInt32());
        }
        const ObjectRef ref = graph_.Add(std::move(array));
        RegisterId(id, ref.index);
        return ref;
    }

    // Does for resolved references what ReadMemberValue does for nested records. Objects may be of
    // a subclass, while object arrays need the very same element class.
    bool TargetMatches(const Object& target, const MemberType& expected) const {
        switch (expected.kind) {
            case MemberKind::String:
                return std::holds_alternative<StringObject>(target);
            case MemberKind::Object: {
                const auto* object = std::get_if<ClassObject>(&target);
                return object != nullptr && object->type->IsAssignableTo(*expected.classType);
            }
            case MemberKind::ObjectArray: {
                const auto* array = std::get_if<ObjectArray>(&target);
                return array != nullptr && array->elementType == expected.classType;
            }
            // Sufficient without looking at the element type, because ReadPrimitiveArray builds
            // nothing but Int32 arrays.
            case MemberKind::PrimitiveArray:
                return std::holds_alternative<Int32Array>(target);
            case MemberKind::Primitive:
                break;
        }
        return false;
    }

    // Replaces each placeholder with the position of its target. It runs after the last record, so
    // an id not found now does not exist in the stream. Errors use the offset saved in the fixup,
    // since the reader itself already stands at the end.
    void ResolveFixups() {
        for (const Fixup& fixup : fixups_) {
            const std::optional<uint32_t> target = objectsById_.Find(fixup.targetId);
            if (!target) {
                throw NrbfError("reference to missing object id " + std::to_string(fixup.targetId),
                                fixup.offset);
            }
            if (!TargetMatches(graph_.objects[*target], fixup.expected)) {
                throw NrbfError("reference to object id " + std::to_string(fixup.targetId) +
                                    " of the wrong type",
                                fixup.offset);
            }
            const ObjectRef ref{*target};
            Object& holder = graph_.objects[fixup.holder];
            // The slot means a member index in a class and an item position in an array, matching
            // how the two element readers filled it.
            if (auto* object = std::get_if<ClassObject>(&holder)) {
                object->members[fixup.slot] = ref;
            } else {
                std::get<ObjectArray>(holder).items[fixup.slot].object = ref;
            }
        }
    }

    void SetRoot(int32_t rootId) {
        // Zero leaves the graph without a root, which is also how StreamWriter writes a graph that
        // has none.
        if (rootId == 0) {
            return;
        }
        const std::optional<uint32_t> root = objectsById_.Find(rootId);
        if (!root) {
            throw NrbfError("the root object id " + std::to_string(rootId) + " is missing", 0);
        }
        graph_.root = ObjectRef{*root};
    }

    // Depth-first search with an explicit stack; a reference back to an object still on the
    // stack closes a cycle.
    void RefuseCycles() const {
        enum class Mark : uint8_t { Unvisited, OnStack, Done };
        std::vector<Mark> marks(graph_.objects.size(), Mark::Unvisited);
        struct Visit {
            uint32_t object;
            size_t next;
        };
        std::vector<Visit> stack;
        // Starts from every object rather than from the root alone, so loops that the root does
        // not reach are found too.
        for (uint32_t start = 0; start < graph_.objects.size(); start++) {
            if (marks[start] != Mark::Unvisited) {
                continue;
            }
            marks[start] = Mark::OnStack;
            stack.push_back({start, 0});
            while (!stack.empty()) {
                Visit& visit = stack.back();
                // NextChild advances the position stored in the stack entry, so a parent resumes
                // after the child just visited. The entry's reference is not used after the push
                // below, which may move the stack.
                const std::optional<uint32_t> child = NextChild(visit.object, visit.next);
                if (!child) {
                    marks[visit.object] = Mark::Done;
                    stack.pop_back();
                } else if (marks[*child] == Mark::OnStack) {
                    throw NrbfError("the object graph has a cycle", 0);
                } else if (marks[*child] == Mark::Unvisited) {
                    marks[*child] = Mark::OnStack;
                    stack.push_back({*child, 0});
                }
            }
        }
    }

    // The next outgoing reference of an object from the given position on, which it advances.
    std::optional<uint32_t> NextChild(uint32_t index, size_t& position) const {
        const Object& object = graph_.objects[index];
        if (const auto* cls = std::get_if<ClassObject>(&object)) {
            while (position < cls->members.size()) {
                if (const auto* ref = std::get_if<ObjectRef>(&cls->members[position++])) {
                    return ref->index;
                }
            }
        } else if (const auto* array = std::get_if<ObjectArray>(&object)) {
            if (position < array->items.size()) {
                return array->items[position++].object.index;
            }
        }
        return std::nullopt;
    }

    ByteReader in_;
    // The graph's objects keep pointers to classes found here, so the catalog must outlive the
    // graph that Read returns.
    const TypeCatalog& catalog_;
    ObjectGraph graph_;
    IdIndex objectsById_;
    // Layouts by the id of the object that introduced them, for later ClassWithId records.
    std::unordered_map<int32_t, const ClassType*> layouts_;
    std::unordered_set<int32_t> libraries_;
    std::vector<Fixup> fixups_;
    // Open objects, innermost last. It must be empty before a top-level record or the message end
    // is accepted.
    std::vector<Frame> frames_;
};

}  // namespace

ObjectGraph ReadObjectGraph(std::span<const uint8_t> bytes, const TypeCatalog& catalog) {
    return StreamReader(bytes, catalog).Read();
}

}  // namespace System::Nrbf

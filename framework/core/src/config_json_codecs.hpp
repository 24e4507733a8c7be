/*
 * Converts configuration values between JSON and C++ through Codec specialisations picked at
 * compile time. A read yields a value or an error, and the codecs for optionals, sequences and
 * records delegate to the codec of the inner type. Sequences and records put the index or field
 * name in front of an inner error, so a nested failure tells where it happened. Records are driven
 * by arrays of FieldDescriptor built with field, and a type joins in by specialising enum_names or
 * record_fields.
 */
#pragma once
// JSON reading and writing of the configuration's value types, and records
// described by a table of field descriptors.

#include <algorithm>
#include <array>
#include <string>
#include <type_traits>
#include <utility>

#include "fw/config.hpp"

namespace fw::config_json {

using nlohmann::json;

inline Error type_error(std::string_view expected, const json& value) {
    return err("expected " + std::string(expected) + ", got " + value.type_name());
}

// Declared without a body, so a type that has no specialisation fails to compile instead of being
// converted in some default way.
template <class T>
struct Codec;

template <>
struct Codec<std::string> {
    static Result<std::string> read(const json& value) {
        if (!value.is_string()) return type_error("text", value);
        return value.get<std::string>();
    }
    static json write(const std::string& value) { return value; }
};

template <>
struct Codec<bool> {
    static Result<bool> read(const json& value) {
        if (!value.is_boolean()) return type_error("a boolean", value);
        return value.get<bool>();
    }
    static json write(bool value) { return value; }
};

template <>
struct Codec<double> {
    static Result<double> read(const json& value) {
        // Integers count as numbers, so 3 is read as 3.0.
        if (!value.is_number()) return type_error("a number", value);
        return value.get<double>();
    }
    static json write(double value) { return value; }
};

template <>
struct Codec<std::uint8_t> {
    static Result<std::uint8_t> read(const json& value) {
        // The range is tested on the 64-bit value before narrowing, or 256 would become 0.
        // Unsigned numbers beyond the signed range turn negative in the conversion and are refused
        // too, as is 2.0, which is not an integer in JSON terms here.
        if (!value.is_number_integer() || value.get<std::int64_t>() < 0 || value.get<std::int64_t>() > 255) {
            return err("expected a byte (0 to 255), got " + value.dump());
        }
        return static_cast<std::uint8_t>(value.get<std::int64_t>());
    }
    static json write(std::uint8_t value) { return value; }
};

template <>
struct Codec<std::filesystem::path> {
    static Result<std::filesystem::path> read(const json& value) {
        auto text = Codec<std::string>::read(value);
        if (!text) return err(text.error());
        return std::filesystem::path(*text);
    }
    static json write(const std::filesystem::path& value) { return value.string(); }
};

template <>
struct Codec<Url> {
    static Result<Url> read(const json& value) {
        auto text = Codec<std::string>::read(value);
        if (!text) return err(text.error());
        return Url::parse(*text);
    }
    static json write(const Url& value) { return value.to_string(); }
};

template <>
struct Codec<PageAddress> {
    static Result<PageAddress> read(const json& value) {
        auto text = Codec<std::string>::read(value);
        if (!text) return err(text.error());
        return parse_page_address(*text);
    }
    static json write(const PageAddress& value) { return to_string(value); }
};

template <class T>
struct Codec<std::optional<T>> {
    static Result<std::optional<T>> read(const json& value) {
        // Null means no value. read_keyed relies on this when it passes null for an optional field
        // that is absent.
        if (value.is_null()) return std::optional<T>{};
        auto inner = Codec<T>::read(value);
        if (!inner) return err(inner.error());
        return std::optional<T>{std::move(*inner)};
    }
    static json write(const std::optional<T>& value) { return value ? Codec<T>::write(*value) : json(nullptr); }
};

// A JSON array of exactly N values, or of any number when N is 0.
template <class Sequence, class Element, std::size_t N>
struct SequenceCodec {
    static Result<Sequence> read(const json& value) {
        if (!value.is_array()) return type_error("an array", value);
        if (N != 0 && value.size() != N) {
            return err("expected " + std::to_string(N) + " values, got " + std::to_string(value.size()));
        }
        Sequence out{};
        // A vector starts empty and must be sized before elements are assigned by index. An array
        // already has its N slots, and the check above makes the counts equal.
        if constexpr (N == 0) out.resize(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            auto element = Codec<Element>::read(value[i]);
            // Indexes start at 0 and stack up when sequences nest, as in "value 1: value 0:
            // expected a number, got string".
            if (!element) return err("value " + std::to_string(i) + ": " + element.error());
            out[i] = std::move(*element);
        }
        return out;
    }
    static json write(const Sequence& value) {
        json out = json::array();
        for (const auto& element : value) out.push_back(Codec<Element>::write(element));
        return out;
    }
};

template <class T>
struct Codec<std::vector<T>> : SequenceCodec<std::vector<T>, T, 0> {};
template <class T, std::size_t N>
struct Codec<std::array<T, N>> : SequenceCodec<std::array<T, N>, T, N> {};

// Enumerations are written by name; each specialises `enum_names` with its
// (name, value) pairs.
template <class E>
inline constexpr int enum_names = 0;

template <class E>
requires std::is_enum_v<E>
struct Codec<E> {
    static Result<E> read(const json& value) {
        if (value.is_string()) {
            const auto text = value.get<std::string>();
            // Names must match exactly, including case. An enumeration without its own enum_names
            // would meet the int placeholder here, which cannot be iterated, and fail to compile.
            for (const auto& [name, item] : enum_names<E>) {
                if (name == text) return item;
            }
        }
        std::string expected = "one of";
        for (const auto& [name, item] : enum_names<E>) expected += " \"" + std::string(name) + "\"";
        return err("expected " + expected + ", got " + value.dump());
    }
    static json write(E value) {
        // The first pair with this value decides the name, so if two names share a value the
        // earlier one is written. A value in no pair becomes null.
        for (const auto& [name, item] : enum_names<E>) {
            if (item == value) return std::string(name);
        }
        return nullptr;
    }
};

// One member of a record: its JSON name and how to read and write it.
template <class Owner>
struct FieldDescriptor {
    std::string_view name;
    bool optional;
    // Plain function pointers, so a table of descriptors can be a compile-time constant. Which
    // member is meant is built into each function and not stored.
    Result<void> (*read)(Owner&, const json&);
    json (*write)(const Owner&);
};

// Splits a pointer-to-member type into its class and its member type, so field needs only the
// pointer: for an int member of A, owner is A and type is int.
template <class M>
struct member_pointer;
template <class O, class T>
struct member_pointer<T O::*> {
    using owner = O;
    using type = T;
};

template <class T>
inline constexpr bool is_optional = false;
template <class T>
inline constexpr bool is_optional<std::optional<T>> = true;

// Builds the descriptor of one member. Taking the member as a template argument lets both lambdas
// do without captures, which their conversion to function pointers requires. A field counts as
// optional exactly when its type is std::optional.
template <auto Member>
constexpr auto field(std::string_view name) {
    using Owner = typename member_pointer<decltype(Member)>::owner;
    using T = typename member_pointer<decltype(Member)>::type;
    return FieldDescriptor<Owner>{
        name,
        is_optional<T>,
        [](Owner& owner, const json& value) -> Result<void> {
            auto read = Codec<T>::read(value);
            if (!read) return err(read.error());
            // Reached only after a successful read, so a failed one leaves the member as it was.
            owner.*Member = std::move(*read);
            return {};
        },
        [](const Owner& owner) { return Codec<T>::write(owner.*Member); },
    };
}

inline Error field_error(std::string_view name, const std::string& message) {
    return err("field `" + std::string(name) + "`: " + message);
}

template <class Owner, std::size_t N>
Result<Owner> read_keyed(const json& object, const std::array<FieldDescriptor<Owner>, N>& fields) {
    // Unknown keys are looked for first, so a misspelt name is reported as unknown and not as a
    // missing field.
    for (const auto& item : object.items()) {
        const std::string& key = item.key();
        if (std::ranges::none_of(fields, [&](const auto& field) { return field.name == key; })) {
            return err("unknown field `" + key + "`");
        }
    }
    Owner owner{};
    // Fields are read in table order whatever the order in the JSON, so the first error reported
    // follows the table.
    for (const auto& field : fields) {
        const auto found = object.find(std::string(field.name));
        if (found == object.end() && !field.optional) return err("missing field `" + std::string(field.name) + "`");
        // Stands in for an absent optional field. Its codec reads null as empty, so a default that
        // Owner gives such a member is replaced by an empty optional.
        static const json null_value;
        const json& value = found == object.end() ? null_value : *found;
        if (auto read = field.read(owner, value); !read) return field_error(field.name, read.error());
    }
    return owner;
}

template <class Owner, std::size_t N>
Result<Owner> read_positional(const json& array, const std::array<FieldDescriptor<Owner>, N>& fields) {
    // Each field needs its place, even an optional one, where null marks it as absent. With three
    // fields and the last one optional, ["a", 1] is refused and ["a", 1, null] has the right
    // length.
    if (array.size() != N) {
        return err("expected " + std::to_string(N) + " values in field order, got " + std::to_string(array.size()));
    }
    Owner owner{};
    for (std::size_t i = 0; i < N; ++i) {
        if (auto read = fields[i].read(owner, array[i]); !read) return field_error(fields[i].name, read.error());
    }
    return owner;
}

// Accepts both the keyed and the positional form. A record nested through Codec accepts only the
// keyed one.
template <class Owner, std::size_t N>
Result<Owner> read_record(const json& value, const std::array<FieldDescriptor<Owner>, N>& fields) {
    if (value.is_object()) return read_keyed(value, fields);
    if (value.is_array()) return read_positional(value, fields);
    return type_error("an object or an array", value);
}

template <class Owner, std::size_t N>
json write_keyed(const Owner& owner, const std::array<FieldDescriptor<Owner>, N>& fields) {
    json out = json::object();
    // Empty optionals are written as null members, not left out; read_keyed takes such a null back
    // as empty.
    for (const auto& field : fields) out[std::string(field.name)] = field.write(owner);
    return out;
}

// Nested records are keyed objects; each specialises `record_fields`.
template <class T>
inline constexpr int record_fields = 0;

// Chosen only for types whose record_fields is a class, such as an array of descriptors. The int
// placeholder fails the constraint, so other types do not land here.
template <class T>
requires std::is_class_v<std::remove_cvref_t<decltype(record_fields<T>)>>
struct Codec<T> {
    static Result<T> read(const json& value) {
        if (!value.is_object()) return type_error("an object", value);
        return read_keyed(value, record_fields<T>);
    }
    static json write(const T& value) { return write_keyed(value, record_fields<T>); }
};

}  // namespace fw::config_json

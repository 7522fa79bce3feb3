#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vortello {

// A stored date and time: the device's local time at the moment of a write, to the millisecond.
using Timestamp = std::chrono::local_time<std::chrono::milliseconds>;

// A field value of a cloud document: text, a 32-bit integer, a boolean or a timestamp.
using DocumentValue = std::variant<std::string, std::int32_t, bool, Timestamp>;

// A document's fields by name, each name once, kept in name order in one flat list. Read as a map
// is; a stored document is read with its names already in order, so each field goes on the end and
// a document costs one list instead of a tree node per field.
class DocumentFields {
public:
    using value_type = std::pair<std::string, DocumentValue>;
    using List = std::vector<value_type>;
    using iterator = List::iterator;
    using const_iterator = List::const_iterator;

    DocumentFields() = default;
    // A name given twice keeps its first value.
    DocumentFields(std::initializer_list<value_type> fields);

    iterator begin() { return fields_.begin(); }
    iterator end() { return fields_.end(); }
    const_iterator begin() const { return fields_.begin(); }
    const_iterator end() const { return fields_.end(); }
    std::size_t size() const { return fields_.size(); }
    bool empty() const { return fields_.empty(); }
    void clear() { fields_.clear(); }
    void reserve(std::size_t fields) { fields_.reserve(fields); }
    void swap(DocumentFields& other) noexcept { fields_.swap(other.fields_); }

    iterator find(std::string_view name);
    const_iterator find(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name) != end(); }
    std::size_t count(std::string_view name) const { return contains(name) ? 1 : 0; }
    // Throws std::out_of_range when there is no such field.
    const DocumentValue& at(std::string_view name) const;

    // Adds the field unless the name is there already; false, and the field as it was, if it is.
    std::pair<iterator, bool> emplace(std::string name, DocumentValue value);
    // Adds the name with an empty text as its value, for the caller to fill; false, and the field as
    // it was, when the name is there already.
    std::pair<iterator, bool> try_emplace(std::string_view name);
    std::pair<iterator, bool> insert(value_type field) { return emplace(std::move(field.first), std::move(field.second)); }
    // Each field unless its name is there already (as a map's insert of a range).
    template <class Input>
    void insert(Input first, Input last) {
        for (; first != last; ++first) emplace(first->first, first->second);
    }
    std::pair<iterator, bool> insert_or_assign(std::string name, DocumentValue value);
    DocumentValue& operator[](std::string_view name);
    std::size_t erase(std::string_view name);
    iterator erase(const_iterator at) { return fields_.erase(at); }

    bool operator==(const DocumentFields&) const = default;

private:
    // Where the field of that name is or would go.
    iterator Place(std::string_view name);
    const_iterator Place(std::string_view name) const;

    List fields_;
};

// Only the fields named in `wanted`, or all of them when it names none.
DocumentFields Projected(DocumentFields fields, const std::vector<std::string>& wanted);

}  // namespace vortello

/*
 * Keeps a document's fields in one sequence sorted by name, each name at most once, so that
 * look-ups can use binary search. Place finds where a name is or belongs; the look-ups and
 * insertions build on it, and inserting exactly there keeps the order. Adding or erasing a field
 * can invalidate iterators and references taken earlier.
 */
#include "documents/document_fields.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

namespace vortello {

namespace {

bool NameBefore(const DocumentFields::value_type& field, std::string_view name) {
    return std::string_view(field.first) < name;
}

}  // namespace

// When a name is listed twice the first value stays, because emplace leaves an existing field
// alone.
DocumentFields::DocumentFields(std::initializer_list<value_type> fields) {
    fields_.reserve(fields.size());
    for (const value_type& field : fields) emplace(field.first, field.second);
}

// The result may be the end or a field with another name, so callers check both before using it.
// With "coins" and "gems" held, "date" gives the place of "gems" and "user" the end.
DocumentFields::iterator DocumentFields::Place(std::string_view name) {
    // Fields are mostly added in name order: the end is the usual place.
    if (fields_.empty() || std::string_view(fields_.back().first) < name) return fields_.end();
    return std::lower_bound(fields_.begin(), fields_.end(), name, NameBefore);
}

DocumentFields::const_iterator DocumentFields::Place(std::string_view name) const {
    return std::lower_bound(fields_.begin(), fields_.end(), name, NameBefore);
}

DocumentFields::iterator DocumentFields::find(std::string_view name) {
    const iterator at = Place(name);
    return at != fields_.end() && at->first == name ? at : fields_.end();
}

DocumentFields::const_iterator DocumentFields::find(std::string_view name) const {
    const const_iterator at = Place(name);
    return at != fields_.end() && at->first == name ? at : fields_.end();
}

const DocumentValue& DocumentFields::at(std::string_view name) const {
    const const_iterator found = find(name);
    if (found == fields_.end()) throw std::out_of_range("no document field \"" + std::string(name) + "\"");
    return found->second;
}

std::pair<DocumentFields::iterator, bool> DocumentFields::emplace(std::string name, DocumentValue value) {
    const iterator at = Place(name);
    if (at != fields_.end() && at->first == name) return {at, false};
    return {fields_.emplace(at, std::move(name), std::move(value)), true};
}

// The name is turned into a string only when a field is really added, with a default value.
std::pair<DocumentFields::iterator, bool> DocumentFields::try_emplace(std::string_view name) {
    const iterator at = Place(name);
    if (at != fields_.end() && at->first == name) return {at, false};
    return {fields_.emplace(at, std::piecewise_construct, std::forward_as_tuple(name), std::forward_as_tuple()), true};
}

std::pair<DocumentFields::iterator, bool> DocumentFields::insert_or_assign(std::string name, DocumentValue value) {
    const iterator at = Place(name);
    if (at != fields_.end() && at->first == name) {
        at->second = std::move(value);
        return {at, false};
    }
    return {fields_.emplace(at, std::move(name), std::move(value)), true};
}

// Looking up a missing name adds it with a default value; use find or at to read without changing
// the document.
DocumentValue& DocumentFields::operator[](std::string_view name) {
    iterator at = Place(name);
    if (at == fields_.end() || at->first != name) at = fields_.emplace(at, std::string(name), DocumentValue());
    return at->second;
}

std::size_t DocumentFields::erase(std::string_view name) {
    const iterator found = find(name);
    if (found == fields_.end()) return 0;
    fields_.erase(found);
    return 1;
}

// An empty `wanted` means the whole document, not no fields.
DocumentFields Projected(DocumentFields fields, const std::vector<std::string>& wanted) {
    if (wanted.empty()) return fields;
    DocumentFields kept;
    for (const std::string& name : wanted) {
        // Names the document lacks are skipped. A name wanted twice finds a moved-from value the
        // second time, but emplace drops it and keeps the first.
        if (auto found = fields.find(name); found != fields.end()) kept.emplace(found->first, std::move(found->second));
    }
    return kept;
}

}  // namespace vortello

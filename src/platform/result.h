#pragma once

#include <string>
#include <utility>
#include <variant>

namespace vortello {

// Why an outside operation failed. Callers branch on the kind; the text is for the log.
enum class FailureKind {
    Offline,    // no connection, or the service is down
    Refused,    // the service answered no (rights, validation)
    Conflict,   // a condition on the stored data no longer held
    Corrupt,    // stored data could not be read
    Cancelled,  // the player or the caller called it off
};

struct Failure {
    FailureKind kind = FailureKind::Offline;
    std::string reason;
};

// The outcome of an asynchronous operation: a value, or a failure with its reason.
template <class T>
class Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

    bool Ok() const { return state_.index() == 0; }
    explicit operator bool() const { return Ok(); }
    // Only when Ok().
    const T& Value() const& { return std::get<0>(state_); }
    T& Value() & { return std::get<0>(state_); }
    T&& Value() && { return std::get<0>(std::move(state_)); }
    // Only when !Ok().
    const Failure& Error() const { return std::get<1>(state_); }

private:
    std::variant<T, Failure> state_;
};

// An outcome with no value: success, or a failure.
struct Done {};
using Status = Result<Done>;

inline Failure Fail(FailureKind kind, std::string reason) { return Failure{kind, std::move(reason)}; }

}  // namespace vortello

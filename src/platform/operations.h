// Named operations: a behaviour declares, once, a table from name to a
// callable taking nothing or one argument. Buttons, messages and scripts
// then invoke them by name.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/game_object.h"
#include "platform/routine.h"

namespace velmor {

using Value = std::variant<std::monostate, bool, int, float, std::string, GameObject>;

std::string describe(const Value& v);

// Converts a Value to the parameter type an operation takes; int and float
// convert into each other, everything else must match exactly.
template <class T>
std::optional<T> valueAs(const Value& v) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, float>) {
        if (auto* f = std::get_if<float>(&v)) return *f;
        if (auto* i = std::get_if<int>(&v)) return static_cast<float>(*i);
        return std::nullopt;
    } else if constexpr (std::is_same_v<U, int>) {
        if (auto* i = std::get_if<int>(&v)) return *i;
        if (auto* f = std::get_if<float>(&v)) return static_cast<int>(*f);
        return std::nullopt;
    } else if constexpr (std::is_same_v<U, std::string>) {
        if (auto* s = std::get_if<std::string>(&v)) return *s;
        return std::nullopt;
    } else {
        if (auto* x = std::get_if<U>(&v)) return *x;
        return std::nullopt;
    }
}

namespace detail {
template <class F>
struct CallTraits : CallTraits<decltype(&std::remove_cvref_t<F>::operator())> {};
template <class C, class R, class... A>
struct CallTraits<R (C::*)(A...) const> {
    using Result = R;
    using Args = std::tuple<A...>;
    static constexpr size_t arity = sizeof...(A);
};
template <class C, class R, class... A>
struct CallTraits<R (C::*)(A...)> : CallTraits<R (C::*)(A...) const> {};
}  // namespace detail

class Operations {
public:
    // Returns false when the argument does not fit the operation.
    using Call = std::function<bool(const Value&)>;
    using Start = std::function<std::optional<Routine>(const Value&)>;

    // f is a callable with zero or one parameter (void result).
    template <class F>
    void add(std::string name, F&& f) {
        calls_.push_back({std::move(name), wrapCall(std::forward<F>(f))});
    }
    // f returns a Routine; startRoutine(name) begins it.
    template <class F>
    void addRoutine(std::string name, F&& f) {
        starts_.push_back({std::move(name), wrapStart(std::forward<F>(f))});
    }

    const Call* find(std::string_view name) const {
        for (auto& [n, c] : calls_)
            if (n == name) return &c;
        return nullptr;
    }
    const Start* findRoutine(std::string_view name) const {
        for (auto& [n, s] : starts_)
            if (n == name) return &s;
        return nullptr;
    }
    size_t size() const { return calls_.size() + starts_.size(); }

private:
    template <class F>
    static Call wrapCall(F&& f) {
        using Traits = detail::CallTraits<F>;
        if constexpr (Traits::arity == 0) {
            return [f = std::forward<F>(f)](const Value&) mutable {
                f();
                return true;
            };
        } else {
            static_assert(Traits::arity == 1, "operations take zero or one argument");
            using Arg = std::tuple_element_t<0, typename Traits::Args>;
            return [f = std::forward<F>(f)](const Value& v) mutable {
                auto a = valueAs<Arg>(v);
                if (!a) return false;
                f(*a);
                return true;
            };
        }
    }
    template <class F>
    static Start wrapStart(F&& f) {
        using Traits = detail::CallTraits<F>;
        if constexpr (Traits::arity == 0) {
            return [f = std::forward<F>(f)](const Value&) mutable -> std::optional<Routine> { return f(); };
        } else {
            static_assert(Traits::arity == 1, "routines started by name take zero or one argument");
            using Arg = std::tuple_element_t<0, typename Traits::Args>;
            return [f = std::forward<F>(f)](const Value& v) mutable -> std::optional<Routine> {
                auto a = valueAs<Arg>(v);
                if (!a) return std::nullopt;
                return f(*a);
            };
        }
    }

    std::vector<std::pair<std::string, Call>> calls_;
    std::vector<std::pair<std::string, Start>> starts_;
};

}  // namespace velmor

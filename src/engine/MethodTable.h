// Per-class tables of the public methods that may be called by name: timed
// invocations and button bindings. Names are strings only at this edge; a name
// that a class does not list is refused when the binding is made.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <typeinfo>
#include <variant>
#include <vector>

namespace engine {

class Component;

// The one argument a method called by name may take.
using MethodArg = std::variant<std::monostate, int, float, std::string>;

struct MethodEntry {
  std::string name;
  // Which alternative of MethodArg the method takes (0: none).
  size_t arg_index = 0;
  std::function<void(Component&, const MethodArg&)> call;
  // The member function's identity (its bytes and class), so C++ can name the entry by member.
  std::string member;
};

// The identity of a member function as MethodEntry::member holds it.
template <class T, class F>
std::string member_key(F T::*fn) {
  return std::string(reinterpret_cast<const char*>(&fn), sizeof fn) + typeid(T).name();
}

class MethodTable {
 public:
  MethodTable(std::string class_name, std::initializer_list<MethodEntry> entries)
      : class_name_(std::move(class_name)), entries_(entries) {}

  // The entry of the member function `key` (member_key), or null.
  const MethodEntry* find_member(const std::string& key) const {
    for (const auto& e : entries_)
      if (e.member == key) return &e;
    return nullptr;
  }
  // The entry of that exact name (case included), or null.
  const MethodEntry* find(std::string_view name) const {
    for (const auto& e : entries_)
      if (e.name == name) return &e;
    return nullptr;
  }
  const std::string& class_name() const { return class_name_; }
  const std::vector<MethodEntry>& entries() const { return entries_; }

  // One table row for a member function of T taking nothing, an int, a float or a text.
  template <class T>
  static MethodEntry method(std::string name, void (T::*fn)()) {
    return {std::move(name), 0, [fn](Component& c, const MethodArg&) { (static_cast<T&>(c).*fn)(); }, member_key(fn)};
  }
  template <class T>
  static MethodEntry method(std::string name, void (T::*fn)(int)) {
    return {std::move(name), 1,
            [fn](Component& c, const MethodArg& a) { (static_cast<T&>(c).*fn)(std::get<int>(a)); }, member_key(fn)};
  }
  template <class T>
  static MethodEntry method(std::string name, void (T::*fn)(float)) {
    return {std::move(name), 2,
            [fn](Component& c, const MethodArg& a) { (static_cast<T&>(c).*fn)(std::get<float>(a)); }, member_key(fn)};
  }
  template <class T>
  static MethodEntry method(std::string name, void (T::*fn)(const std::string&)) {
    return {std::move(name), 3,
            [fn](Component& c, const MethodArg& a) { (static_cast<T&>(c).*fn)(std::get<std::string>(a)); },
            member_key(fn)};
  }

 private:
  std::string class_name_;
  std::vector<MethodEntry> entries_;
};

}  // namespace engine

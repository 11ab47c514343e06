/*
 * Keeps the process-wide class table, which finds one registered entry by name or by C++ type.
 * Both maps sit behind one mutex, and registerClass fills them together, so a class found one way
 * can be found the other.
 */
#include "platform/objc.h"

#include <mutex>

#include "platform/fatal.h"

namespace objc {
namespace {

// Entries are filled during static initialisation and only read afterwards, but registration
// from several translation units' initialisers still goes through one lock to be safe.
struct Table {
  std::mutex mutex;
  // Owns the entries; byType only points at them. Holding them by unique_ptr keeps a Class valid
  // while the map grows.
  std::map<std::string, std::unique_ptr<ClassEntry>, std::less<>> byName;
  std::map<std::type_index, Class> byType;
};

// Built on first use, so an initialiser in another translation unit can register before this one's
// globals are set up.
Table& table() {
  static Table instance;
  return instance;
}

}  // namespace

Class registerClass(ClassEntry entry) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  if (t.byName.count(entry.name) != 0 || t.byType.count(entry.type) != 0) {
    fatalError("class table: " + entry.name + " is entered twice");
  }
  auto owned = std::make_unique<ClassEntry>(std::move(entry));
  // Taken before owned is moved into the map; entry has been moved from by now, so the keys are
  // read through cls.
  Class cls = owned.get();
  t.byType.emplace(cls->type, cls);
  t.byName.emplace(cls->name, std::move(owned));
  return cls;
}

Class classForType(std::type_index type) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  auto found = t.byType.find(type);
  return found == t.byType.end() ? nullptr : found->second;
}

Class classNamed(std::string_view name) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  auto found = t.byName.find(name);
  return found == t.byName.end() ? nullptr : found->second.get();
}

std::vector<Class> allClasses() {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  std::vector<Class> all;
  all.reserve(t.byName.size());
  for (const auto& [name, entry] : t.byName) {
    all.push_back(entry.get());
  }
  return all;
}

}  // namespace objc

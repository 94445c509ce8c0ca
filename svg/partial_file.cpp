/*
 * Makes the name of a partial file and takes such a name apart again, so that leftovers can be
 * found by scanning a directory. PartialName and PartialOwner build on the same Prefix and Suffix,
 * so what one writes the other reads back. RemoveStalePartials puts the directory's entries
 * through PartialOwner and deletes only on its answer.
 */
#include "svg/partial_file.h"

#include <string>
#include <system_error>

namespace quelb::svg {
namespace {

using Native = std::filesystem::path::string_type;

// ".NAME.quelb-svg-" and ".partial", in the host's own characters.
Native Prefix(const std::filesystem::path& target) {
  // The parts are joined with +=, which adds no separator; /= would turn them into directories.
  std::filesystem::path prefix(".");
  prefix += target.filename();
  prefix += ".quelb-svg-";
  return prefix.native();
}
const Native& Suffix() {
  static const Native suffix = std::filesystem::path(".partial").native();
  return suffix;
}

std::filesystem::path DirectoryOf(const std::filesystem::path& target) {
  // A bare file name has an empty parent path, which cannot be opened as a directory; "." is the
  // same place.
  const std::filesystem::path directory = target.parent_path();
  return directory.empty() ? std::filesystem::path(".") : directory;
}

}  // namespace

std::filesystem::path PartialName(const std::filesystem::path& target, unsigned long pid) {
  std::filesystem::path name(Prefix(target));
  name += std::to_string(pid);
  name += Suffix();
  return DirectoryOf(target) / name;
}

std::optional<unsigned long> PartialOwner(const std::filesystem::path& entry,
                                          const std::filesystem::path& target) {
  const Native name = entry.filename().native();
  const Native prefix = Prefix(target);
  const Native& suffix = Suffix();
  // With <= at least one character must remain between prefix and suffix, so they cannot overlap
  // and name[begin] below exists.
  if (name.size() <= prefix.size() + suffix.size()) return std::nullopt;
  if (name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return std::nullopt;
  const std::size_t begin = prefix.size();
  const std::size_t end = name.size() - suffix.size();
  // Ten digits hold every process id of both hosts.
  if (name[begin] == '0' || end - begin > 10) return std::nullopt;
  // Ten digits reach 9999999999, more than a 32-bit unsigned long holds, so the sum is kept wider
  // and checked before it is narrowed.
  unsigned long long pid = 0;
  for (std::size_t i = begin; i < end; ++i) {
    if (name[i] < '0' || name[i] > '9') return std::nullopt;
    pid = pid * 10 + static_cast<unsigned>(name[i] - '0');
  }
  if (pid > static_cast<unsigned long long>(static_cast<unsigned long>(-1))) return std::nullopt;
  return static_cast<unsigned long>(pid);
}

void RemoveStalePartials(const std::filesystem::path& target, unsigned long self,
                         bool (*running)(unsigned long pid)) {
  std::error_code error;
  std::filesystem::directory_iterator entry(DirectoryOf(target), error);
  for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    const std::optional<unsigned long> owner = PartialOwner(entry->path(), target);
    // An own id counts as stale although its process runs, so call this before the process creates
    // its own partial file, which would be deleted too.
    if (!owner || (*owner != self && running(*owner))) continue;
    std::error_code ignored;
    // is_regular_file follows links, so links are ruled out separately.
    if (!entry->is_symlink(ignored) && entry->is_regular_file(ignored)) {
      std::filesystem::remove(entry->path(), ignored);
    }
  }
}

}  // namespace quelb::svg

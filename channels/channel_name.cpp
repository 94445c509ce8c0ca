// File names: the rules a name handed to OpenFile must pass, and FullName, the
// host's full path by which the same file opened twice is found. The rules look
// only at the name as given, never at the host's own directories, so the program
// works in any current directory.
#include <algorithm>
#include <vector>

#include "channels/channel_internal.h"

namespace quelb::channel {
namespace {

constexpr std::size_t kMaxFullName = 129;
constexpr std::string_view kForbidden = "\"+,:;<=>[]|";

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

bool IsForbidden(unsigned char c) {
  return c < 32 || kForbidden.find(static_cast<char>(c)) != std::string_view::npos;
}

// A component in the 8 + 3 form: the base name's ninth character onward becomes
// the extension when there is none, extension characters after the third are dropped.
std::string EightPlusThree(std::string_view component) {
  const std::size_t point = component.find('.');
  std::string_view base = component.substr(0, point);
  std::string_view extension = point == std::string_view::npos
                                   ? base.substr(std::min<std::size_t>(base.size(), 8))
                                   : component.substr(point + 1);
  base = base.substr(0, 8);
  extension = extension.substr(0, 3);
  std::string form(base);
  if (!extension.empty()) form.append(".").append(extension);
  return form;
}

// One component other than "." and "..": its characters and points.
void CheckComponent(std::string_view component, bool isFileName) {
  for (const char c : component) {
    if (IsForbidden(static_cast<unsigned char>(c))) RaiseRunTimeError(Error::BadFileName);
    if (isFileName && (c == '*' || c == '?')) RaiseRunTimeError(Error::BadFileName);
  }
  const std::size_t point = component.find('.');
  if (point == 0) RaiseRunTimeError(Error::BadFileName);
  if (point != std::string_view::npos && component.find('.', point + 1) != std::string_view::npos) {
    RaiseRunTimeError(Error::BadFileName);
  }
}

std::vector<std::string_view> SplitComponents(std::string_view path) {
  std::vector<std::string_view> components;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || IsSeparator(path[i])) {
      if (i > start) components.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return components;
}

}  // namespace

void CheckDiskFileName(std::string_view name) {
  // Drives are served on no host, so that every host answers alike (the program's
  // own names have none): a name that asks for a drive names one that does not exist.
  if (name.size() >= 2 && name[1] == ':') RaiseRunTimeError(Error::DeviceUnavailable);
  const bool absolute = IsSeparator(name[0]);
  const auto components = SplitComponents(name);
  const bool endsWithSeparator = IsSeparator(name.back());
  // The normalised form "C:\" + components; relative names are measured without the
  // current directory, which belongs to the host.
  std::vector<std::string> resolved;
  for (std::size_t i = 0; i < components.size(); ++i) {
    const std::string_view component = components[i];
    if (component == ".") continue;
    if (component == "..") {
      if (!resolved.empty() && resolved.back() != "..") {
        resolved.pop_back();
      } else if (absolute) {
        RaiseRunTimeError(Error::BadFileName);  // above the root
      } else {
        resolved.emplace_back("..");
      }
      continue;
    }
    CheckComponent(component, i + 1 == components.size() && !endsWithSeparator);
    resolved.push_back(EightPlusThree(component));
  }
  std::size_t length = 3;  // "C:\"
  for (const auto& component : resolved) length += component.size() + 1;
  if (length - 1 > kMaxFullName) RaiseRunTimeError(Error::BadFileName);
}

std::string FullName(std::string_view name) {
  std::string full;
  const OsStatus status = Repeating([&] { return Os().fullPath(name, full); });
  if (status != kOsDone) return {};
  return full;
}

}  // namespace quelb::channel

// The temporary file in which a picture is made before it replaces its target:
// ".NAME.quelb-svg-PID.partial" beside the target NAME, PID the id of the process
// that writes it. Each run has a name of its own; a run that is killed while it
// writes (so that it cannot remove the file) leaves that one file, which says
// what it is, and the next run that writes to the same target removes it.
#pragma once

#include <filesystem>
#include <optional>

namespace quelb::svg {

// The partial file of process pid for target, in target's directory.
std::filesystem::path PartialName(const std::filesystem::path& target, unsigned long pid);

// The process id in the file name entry when it is a partial file's name for
// target by exactly that scheme (a decimal id, no leading zero), else nothing.
std::optional<unsigned long> PartialOwner(const std::filesystem::path& entry,
                                          const std::filesystem::path& target);

// Removes the partial files of target left by processes that no longer run
// (running says which do), and one of this process's own id, which an earlier
// process of the same id left. Only regular files with such a name are removed;
// failures are ignored, as the files are left as they were.
void RemoveStalePartials(const std::filesystem::path& target, unsigned long self,
                         bool (*running)(unsigned long pid));

}  // namespace quelb::svg

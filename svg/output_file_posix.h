// The POSIX writer's one write call, replaceable so that tests can make it fail.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace quelb::svg {

// ::write unless a test has put another in its place.
extern ssize_t (*writeCall)(int fd, const void* bytes, std::size_t count);

}  // namespace quelb::svg

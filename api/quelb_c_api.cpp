// The C interface over the job runs: results copied into the opaque objects the
// caller frees, and no exception ever crossing into the caller (a result that cannot
// be allocated is NULL).
#include <cstring>
#include <string>
#include <vector>

#include "api/run_job.h"
#include "quelb/quelb.h"

// The caller holds only a pointer to this. The outcome is kept by value, so the pointers the
// accessors below return lead into it and die with quelb_result_free.
struct quelb_result {
  quelb::api::JobOutcome outcome;
};

struct quelb_check {
  quelb::api::CheckOutcome outcome;
};

namespace {

// C lets a caller pass a number outside the enumeration; the default case takes it like
// QUELB_ARITHMETIC_ENVIRONMENT.
quelb::api::JobArithmetic ArithmeticOf(quelb_arithmetic arithmetic) {
  switch (arithmetic) {
    case QUELB_ARITHMETIC_HARDWARE: return quelb::api::JobArithmetic::Hardware;
    case QUELB_ARITHMETIC_SOFTWARE: return quelb::api::JobArithmetic::Software;
    default: return quelb::api::JobArithmetic::Environment;
  }
}

// Null data is an empty input whatever size says, so null with a size of 5 reads nothing.
std::string_view BytesOf(const void* data, std::size_t size) {
  return data == nullptr ? std::string_view() : std::string_view(static_cast<const char*>(data), size);
}

// Segment is four floats in a row, so the pieces go out as the table's own array.
static_assert(sizeof(quelb::Segment) == 4 * sizeof(float));

}  // namespace

extern "C" {

const char* quelb_version(void) {
  return QUELB_VERSION;
}

int quelb_version_number(void) {
  return QUELB_VERSION_NUMBER;
}

// A null folder becomes the empty name, which RunFolderJob takes as the current folder. A drawing
// that fails still gives a result, with its status and report; NULL comes only from an exception.
quelb_result* quelb_run_folder(const char* folder, quelb_arithmetic arithmetic) {
  try {
    return new quelb_result{
        quelb::api::RunFolderJob(folder == nullptr ? "" : folder, ArithmeticOf(arithmetic))};
  } catch (...) {
    return nullptr;
  }
}

quelb_result* quelb_cut(const void* data, size_t size, quelb_arithmetic arithmetic) {
  try {
    return new quelb_result{
        quelb::api::RunMemoryJob(BytesOf(data, size), ArithmeticOf(arithmetic))};
  } catch (...) {
    return nullptr;
  }
}

int quelb_result_status(const quelb_result* result) {
  return result->outcome.status;
}

const char* quelb_result_output(const quelb_result* result, size_t* size) {
  const auto& output = result->outcome.output;
  if (size != nullptr) *size = output ? output->size() : 0;
  return output ? output->data() : nullptr;
}

const char* quelb_result_report(const quelb_result* result, size_t* size) {
  if (size != nullptr) *size = result->outcome.report.size();
  return result->outcome.report.c_str();
}

size_t quelb_result_piece_count(const quelb_result* result) {
  return result->outcome.cut ? result->outcome.pieces.size() : 0;
}

const float* quelb_result_pieces(const quelb_result* result) {
  const auto& pieces = result->outcome.pieces;
  // Piece i starts at float 4 * i, so 3 pieces are 12 floats. An empty table has no front() to
  // point at, hence the test.
  return result->outcome.cut && !pieces.empty() ? &pieces.front().x1 : nullptr;
}

void quelb_result_free(quelb_result* result) {
  delete result;
}

quelb_check* quelb_check_bytes(const void* data, size_t size, const char* name,
                               quelb_arithmetic arithmetic) {
  try {
    // With a null or empty name the finding lines show VKT_TEMP.TXT.
    return new quelb_check{quelb::api::RunCheckJob(
        BytesOf(data, size), name == nullptr ? "" : name, ArithmeticOf(arithmetic))};
  } catch (...) {
    return nullptr;
  }
}

int quelb_check_status(const quelb_check* check) {
  return check->outcome.status;
}

const char* quelb_check_report(const quelb_check* check) {
  return check->outcome.report.c_str();
}

size_t quelb_check_finding_count(const quelb_check* check) {
  return check->outcome.findings.size();
}

long long quelb_check_finding_line(const quelb_check* check, size_t index) {
  // Here and in the next two functions index runs from 0 to quelb_check_finding_count - 1.
  return check->outcome.findings[index].line;
}

quelb_severity quelb_check_finding_severity(const quelb_check* check, size_t index) {
  return check->outcome.findings[index].error ? QUELB_ERROR : QUELB_WARNING;
}

const char* quelb_check_finding_text(const quelb_check* check, size_t index) {
  return check->outcome.findings[index].text.c_str();
}

void quelb_check_free(quelb_check* check) {
  delete check;
}

}  // extern "C"

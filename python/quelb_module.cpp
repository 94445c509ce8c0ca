// The Python module quelb: the library's C interface for Python. Every call releases
// the interpreter's lock while the job runs, so Python threads cut side by side as far
// as the library lets them.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "quelb/quelb.h"

namespace py = pybind11;

namespace {

// A bytes-like object's bytes, held for the time of the call; anything else is a
// TypeError (a str among them: a drawing is bytes, its line ends are part of it).
class Bytes {
 public:
  // PyBUF_SIMPLE asks for one contiguous run of bytes. When the request fails, the constructor
  // throws with Python's error already set, and since the destructor of an unfinished object does
  // not run, no view is released that was never taken.
  explicit Bytes(const py::object& data) {
    if (PyObject_GetBuffer(data.ptr(), &view_, PyBUF_SIMPLE) != 0) throw py::error_already_set();
  }
  // Needs the interpreter's lock, so a Bytes has to outlive the scope that gives the lock up.
  ~Bytes() { PyBuffer_Release(&view_); }
  // A copy would release the same view twice.
  Bytes(const Bytes&) = delete;
  Bytes& operator=(const Bytes&) = delete;
  const void* data() const { return view_.buf; }
  std::size_t size() const { return static_cast<std::size_t>(view_.len); }

 private:
  // While the view is held, its pointer stays valid without the interpreter's lock; a bytearray,
  // for one, refuses to be resized until the release.
  Py_buffer view_{};
};

// A run that ended before its cut completed, where a result needs the cut.
struct QuelbFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Lets unique_ptr give the handle back through the library's own function, also when building a
// Python object throws halfway.
struct ResultFree {
  void operator()(quelb_result* result) const { quelb_result_free(result); }
};
using Result = std::unique_ptr<quelb_result, ResultFree>;

struct CheckFree {
  void operator()(quelb_check* check) const { quelb_check_free(check); }
};

// Chooses between two fixed arithmetics; the third choice, the environment's, is made only in
// run_folder.
quelb_arithmetic ArithmeticOf(bool software) {
  return software ? QUELB_ARITHMETIC_SOFTWARE : QUELB_ARITHMETIC_HARDWARE;
}

// The in-memory run shared by cut and pieces. A null result becomes MemoryError in Python; a run
// that failed still comes back as a result, for the caller to judge by its status.
Result Cut(const py::object& data, quelb_arithmetic arithmetic) {
  const Bytes bytes(data);
  quelb_result* result;
  {
    // The inner block ends before the null test, so the lock is held again when an exception is
    // thrown and when the view is released.
    py::gil_scoped_release release;
    result = quelb_cut(bytes.data(), bytes.size(), arithmetic);
  }
  if (result == nullptr) throw std::bad_alloc();
  return Result(result);
}

}  // namespace

PYBIND11_MODULE(quelb, module) {
  module.doc() =
      "quelb cuts line drawings at their crossings: the job of the quelb program on\n"
      "bytes in memory or in a folder, with the program's bytes, reports and statuses.";
  module.attr("__version__") = quelb_version();

  // The result types are made once, at import; the functions below capture them by value and so
  // keep their own references to them.
  const py::object namedtuple = py::module_::import("collections").attr("namedtuple");
  const py::object resultType = namedtuple("Result", "output report status");
  resultType.attr("__doc__") =
      "What a run gave: output, the bytes of TEMP.TXT (None when it wrote none, and for a\n"
      "run in a folder); report, the text quelb prints (None after a normal end); status,\n"
      "0 or 255.";
  // namedtuple works out the module name from its calling Python frame, which is not this module;
  // pickle finds the class by this name.
  resultType.attr("__module__") = "quelb";
  module.attr("Result") = resultType;
  const py::object findingType = namedtuple("Finding", "line kind text");
  findingType.attr("__doc__") =
      "One finding of quelb-check: line as an editor numbers it (0 for the drawing as a\n"
      "whole), kind 'warning' or 'error', and its text.";
  findingType.attr("__module__") = "quelb";
  module.attr("Finding") = findingType;
  // Translates a QuelbFailure thrown in a function below into quelb.QuelbError, with the same
  // message.
  py::register_exception<QuelbFailure>(module, "QuelbError");

  module.def(
      "cut",
      [resultType](const py::object& data, bool software) {
        const Result result = Cut(data, ArithmeticOf(software));
        // Built fresh: the output may be large, and is copied once, here.
        std::size_t outputSize = 0;
        // This pointer and the report's belong to result, so the Python copies are made before it
        // goes out of scope.
        const char* output = quelb_result_output(result.get(), &outputSize);
        const char* report = quelb_result_report(result.get(), nullptr);
        // A null output gives None, but an output of zero bytes gives b"". The report has no such
        // difference: an empty one is None.
        return resultType(
            output != nullptr ? py::object(py::bytes(output, outputSize)) : py::object(py::none()),
            *report != '\0' ? py::object(py::str(report)) : py::object(py::none()),
            quelb_result_status(result.get()));
      },
      py::arg("data"), py::kw_only(), py::arg("software").noconvert() = false,
      "quelb on the drawing data (bytes-like, the bytes of a VKT_TEMP.TXT), in memory:\n"
      "Result(output, report, status). software=True computes in the software arithmetic.");

  module.def(
      "run_folder",
      [resultType](const std::filesystem::path& folder, std::optional<bool> software) {
        const std::string name = folder.string();
        // Three cases: None leaves the choice to the environment, True takes software, False takes
        // hardware. An explicit False is therefore not the same as leaving the argument out.
        const quelb_arithmetic arithmetic =
            software ? ArithmeticOf(*software) : QUELB_ARITHMETIC_ENVIRONMENT;
        quelb_result* raw;
        {
          py::gil_scoped_release release;
          raw = quelb_run_folder(name.c_str(), arithmetic);
        }
        // Tested only after the block above has taken the lock back; result then owns the handle.
        if (raw == nullptr) throw std::bad_alloc();
        const Result result(raw);
        const char* report = quelb_result_report(result.get(), nullptr);
        return resultType(py::none(),
                          *report != '\0' ? py::object(py::str(report)) : py::object(py::none()),
                          quelb_result_status(result.get()));
      },
      py::arg("folder"), py::kw_only(), py::arg("software") = py::none(),
      "quelb in folder (str or path), exactly as the program runs there: VKT_TEMP.TXT\n"
      "read, TEMP.TXT written. Result(None, report, status). software: None decides as\n"
      "quelb does (NO87), True or False chooses.");

  module.def(
      "pieces",
      [](const py::object& data, bool software) {
        const Result result = Cut(data, ArithmeticOf(software));
        // Both conditions are needed. Status 255 with 30 pieces returns the 30, since the cut had
        // produced them; status 255 with none raises; status 0 with none returns an empty list.
        if (quelb_result_status(result.get()) != 0 && quelb_result_piece_count(result.get()) == 0) {
          // Only line ends at the two sides are stripped, so "\r\nA\r\nB\r\n" becomes "A\r\nB" as
          // the exception's message.
          std::string report = quelb_result_report(result.get(), nullptr);
          while (!report.empty() && (report.front() == '\r' || report.front() == '\n')) report.erase(0, 1);
          while (!report.empty() && (report.back() == '\r' || report.back() == '\n')) report.pop_back();
          throw QuelbFailure(report);
        }
        const std::size_t count = quelb_result_piece_count(result.get());
        const float* values = quelb_result_pieces(result.get());
        // Created at its full length, so the loop fills slots by index instead of appending.
        py::list pieces(count);
        for (std::size_t i = 0; i < count; ++i) {
          // Four floats in a row make one piece: piece 2 is values[8] to values[11]. Each widens
          // to a Python float without a change of value.
          pieces[i] = py::make_tuple(values[4 * i], values[4 * i + 1], values[4 * i + 2],
                                     values[4 * i + 3]);
        }
        return pieces;
      },
      py::arg("data"), py::kw_only(), py::arg("software").noconvert() = false,
      "Every piece of the drawing data after the cut, not only the 20 in TEMP.TXT: a list\n"
      "of (x1, y1, x2, y2) in the cut table's order. Raises QuelbError, with the report,\n"
      "when the run fails before the cut completes.");

  module.def(
      "check",
      [findingType](const py::object& data, bool software) {
        // Declared outside the inner block, so the view is taken before the lock is given up and
        // released after it is back.
        const Bytes bytes(data);
        quelb_check* raw;
        {
          py::gil_scoped_release release;
          raw = quelb_check_bytes(bytes.data(), bytes.size(), nullptr, ArithmeticOf(software));
        }
        if (raw == nullptr) throw std::bad_alloc();
        // Takes over raw, which the loop goes on using; the handle is freed when the function
        // returns, after the texts have been copied into Python strings.
        const std::unique_ptr<quelb_check, CheckFree> check(raw);
        py::list findings;
        for (std::size_t i = 0; i < quelb_check_finding_count(raw); ++i) {
          // Any severity other than QUELB_ERROR is shown as "warning".
          findings.append(findingType(
              quelb_check_finding_line(raw, i),
              quelb_check_finding_severity(raw, i) == QUELB_ERROR ? "error" : "warning",
              py::str(quelb_check_finding_text(raw, i))));
        }
        return findings;
      },
      py::arg("data"), py::kw_only(), py::arg("software").noconvert() = false,
      "quelb-check's findings on the drawing data: a list of Finding(line, kind, text),\n"
      "in the order quelb-check prints them.");
}

#include "svg_check.h"

#include <gtest/gtest.h>
#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "support/process.h"

namespace quelb::svg::testing {
namespace {

// Prints one line per finding; a parse error ends it with "error <message>".
constexpr const char* kSummaryScript = R"PY(
import math, re, sys
import xml.etree.ElementTree as ET
NS = '{http://www.w3.org/2000/svg}'
try:
    root = ET.parse(sys.argv[1]).getroot()
except ET.ParseError as e:
    print('error', e); sys.exit(0)
if root.tag != NS + 'svg':
    print('error root is', root.tag); sys.exit(0)
w, h = float(root.get('width')), float(root.get('height'))
print('size', w, h)
inside = True
def offsets(el):
    x = y = 0.0
    t = el.get('transform') or ''
    m = re.fullmatch(r'translate\(([-0-9.]+) ([-0-9.]+)\)', t)
    if m: x, y = float(m.group(1)), float(m.group(2))
    return x, y
def walk(el, ox, oy):
    global inside
    dx, dy = offsets(el); ox += dx; oy += dy
    tag = el.tag[len(NS):] if el.tag.startswith(NS) else el.tag
    pairs = []
    for name in ('x', 'x1', 'x2', 'cx'):
        if el.get(name) is not None: pairs.append((float(el.get(name)), ox, w))
    for name in ('y', 'y1', 'y2', 'cy'):
        if el.get(name) is not None: pairs.append((float(el.get(name)), oy, h))
    if tag == 'path':
        nums = [float(v) for v in re.findall(r'-?[0-9.]+(?:e[-+]?[0-9]+)?', el.get('d'))]
        pairs += [(v, ox if i % 2 == 0 else oy, w if i % 2 == 0 else h) for i, v in enumerate(nums)]
        if len(nums) != 4 or not re.fullmatch(r'M\S+ \S+L\S+ \S+', el.get('d')):
            print('error path is no single line:', el.get('d')); sys.exit(0)
        print('path', el.get('stroke'), nums[0] + ox, nums[1] + oy, nums[2] + ox, nums[3] + oy)
    if tag == 'circle': print('circle')
    if tag == 'text': print('text', el.text or '')
    for v, o, limit in pairs:
        if not math.isfinite(v) or not (-20 <= v + o <= limit + 20): inside = False
    for child in el: walk(child, ox, oy)
walk(root, 0.0, 0.0)
print('inside', 1 if inside else 0)
)PY";

}  // namespace

#if defined(_WIN32)
namespace {
// The build host's name of a file, from wine (the Windows name where that is not
// known).
std::string HostName(const std::filesystem::path& file) {
  using Convert = char* (*)(const wchar_t*);
  const FARPROC found =
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name");
  if (found == nullptr) return file.string();
  char* name = reinterpret_cast<Convert>(reinterpret_cast<void (*)()>(found))(file.c_str());
  if (name == nullptr) return file.string();
  std::string result(name);
  HeapFree(GetProcessHeap(), 0, name);
  return result;
}
}  // namespace

// On Windows the PATH, with the program's own suffix. Under wine a Windows program
// can also start the build host's programs by their host paths, and the helpers the
// tests use (python3) are found among those.
std::optional<std::string> FindProgram(const std::string& name) {
  namespace fs = std::filesystem;
  const bool underWine =
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
  if (underWine) {
    for (const std::string directory : {"/usr/local/bin", "/usr/bin", "/bin"}) {
      const std::string candidate = directory + "/" + name;
      std::error_code ignored;
      if (fs::is_regular_file("Z:" + candidate, ignored)) return candidate;
    }
  }
  const char* path = std::getenv("PATH");
  std::stringstream directories(path ? path : "");
  std::string directory;
  while (std::getline(directories, directory, ';')) {
    const fs::path candidate = fs::path(directory) / (name + ".exe");
    std::error_code ignored;
    if (!directory.empty() && fs::is_regular_file(candidate, ignored)) return candidate.string();
  }
  return std::nullopt;
}
#else
std::optional<std::string> FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream directories(path ? path : "/usr/bin:/bin");
  std::string directory;
  while (std::getline(directories, directory, ':')) {
    const std::string candidate = directory + "/" + name;
    if (!directory.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}
#endif

SvgSummary ParseSvg(const std::string& document) {
  const std::optional<std::string> python = FindProgram("python3");
  if (!python) {
    ADD_FAILURE() << "python3 is needed to parse the SVG";
    return {};
  }
  quelb::testing::TempDir dir;
  quelb::testing::WriteFileBytes(dir / "picture.svg", document);
  quelb::testing::RunOptions options;
#if defined(_WIN32)
  // A build host's program started under wine runs on its own: with the test's own
  // output and current directory, not the pipes and the folder it is given, and
  // nothing waits for it. So it gets host names, writes its findings to a file that
  // appears whole when it ends, and the test waits for that file.
  const std::string script = std::string(
                                 "import sys, os, atexit\n"
                                 "sys.stdout = open(sys.argv[2] + '.part', 'w')\n"
                                 "atexit.register(lambda: (sys.stdout.close(),"
                                 " os.replace(sys.argv[2] + '.part', sys.argv[2])))\n") +
                             kSummaryScript;
  options.arguments = {"-c", script, HostName(dir / "picture.svg"),
                       HostName(dir / "findings.txt")};
  quelb::testing::RunProcess(*python, dir.path(), options);
  for (int waited = 0; waited < 6000 && !std::filesystem::exists(dir / "findings.txt");
       ++waited) {
    Sleep(10);
  }
  const std::string findings = quelb::testing::ReadFileBytes(dir / "findings.txt");
#else
  options.arguments = {"-c", kSummaryScript, (dir / "picture.svg").string()};
  const auto run = quelb::testing::RunProcess(*python, dir.path(), options);
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  const std::string& findings = run.standardOutput;
#endif

  SvgSummary summary;
  summary.wellFormed = true;
  std::istringstream lines(findings);
  std::string line;
  while (std::getline(lines, line)) {
    const std::string kind = line.substr(0, line.find(' '));
    const std::string rest = line.size() > kind.size() ? line.substr(kind.size() + 1) : "";
    if (kind == "error") {
      summary.wellFormed = false;
      summary.parserMessage = rest;
    } else if (kind == "size") {
      std::istringstream(rest) >> summary.width >> summary.height;
    } else if (kind == "path") {
      std::istringstream fields(rest);
      std::string colour;
      PixelSegment ends{};
      fields >> colour >> ends.x1 >> ends.y1 >> ends.x2 >> ends.y2;
      summary.pathColours.push_back(colour);
      summary.paths.push_back(ends);
    } else if (kind == "circle") {
      ++summary.circles;
    } else if (kind == "text") {
      summary.texts.push_back(rest);
    } else if (kind == "inside") {
      summary.geometryInsideCanvas = rest == "1";
    }
  }
  return summary;
}

}  // namespace quelb::svg::testing
